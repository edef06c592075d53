/*
 * Keeps a stack of open transactions and, when the outermost explicit one or the implicit one
 * commits, lays out the marked layers, then tells changed roots, then runs the completion block if
 * no animation holds it back. A change made with no transaction open starts an implicit one, which
 * a call posted to the run loop commits later. Settings are read from the innermost transaction
 * outwards. All of it shares one unlocked static state, so calls must come from one thread.
 */
#include "Platform/Layers/Transaction.h"

#include "Platform/Document/RunLoop.h"
#include "Platform/Layers/Layer.h"

#include <QCoreApplication>

#include <optional>
#include <vector>

namespace kiteline {

// Shared by a frame and the animations that joined it, so it outlives the frame. The block waits
// for both conditions: with two animations running, the commit leaves it pending and the second
// end runs it.
struct Transaction::CompletionGroup {
    std::function<void()> block;
    int runningAnimations = 0;
    bool committed = false;
};

namespace {

// An unset option defers to the frame outside it, so an inner `false` or 0 still overrides an
// outer value.
struct Frame {
    bool implicit = false;
    std::optional<bool> disableActions;
    std::optional<double> duration;
    std::shared_ptr<Transaction::CompletionGroup> group;
};

// An implicit frame can only be at the bottom, because one is opened only while the stack is
// empty.
struct State {
    std::vector<Frame> frames;
    int explicitDepth = 0;
    bool implicitCommitPosted = false;
    // A layout pass is running: transactions that layouts open and commit leave the marks they
    // make to the pass's next round instead of starting a pass of their own.
    bool layingOut = false;
    std::vector<std::weak_ptr<Layer>> needingLayout;
    std::vector<std::weak_ptr<Layer>> changedRoots;
};

State& state()
{
    static State instance;
    return instance;
}

constexpr double defaultDuration = 0.25;
// Layouts that mark further layers are run again, a bounded number of times.
constexpr int layoutRounds = 8;

void runCompletion(const std::shared_ptr<Transaction::CompletionGroup>& group)
{
    if (group && group->block) {
        // Taken out before the call, so the block runs once even if it reenters this code.
        const std::function<void()> block = std::move(group->block);
        group->block = nullptr;
        block();
    }
}

void layoutAndNotify()
{
    State& s = state();
    if (s.layingOut)
        return;
    s.layingOut = true;
    for (int round = 0; round < layoutRounds && !s.needingLayout.empty(); ++round) {
        // Taken out whole, since layouts may append marks while this loop runs; those go to the
        // next round. Marks left after the last round stay queued for a later pass.
        const std::vector<std::weak_ptr<Layer>> marked = std::move(s.needingLayout);
        s.needingLayout.clear();
        for (const std::weak_ptr<Layer>& weak : marked) {
            if (const std::shared_ptr<Layer> layer = weak.lock())
                Transaction::layOutFromNoted(*layer);
        }
    }
    s.layingOut = false;
    const std::vector<std::weak_ptr<Layer>> roots = std::move(s.changedRoots);
    s.changedRoots.clear();
    for (const std::weak_ptr<Layer>& weak : roots) {
        if (const std::shared_ptr<Layer> root = weak.lock())
            Transaction::treeChangeDelivered(*root);
    }
}

void commitFrame(Frame frame)
{
    if (frame.group) {
        frame.group->committed = true;
        if (frame.group->runningAnimations == 0)
            runCompletion(frame.group);
    }
}

void commitImplicit()
{
    State& s = state();
    // Cleared even when an explicit transaction blocks this commit; the outermost `commit` then
    // posts another.
    s.implicitCommitPosted = false;
    if (s.explicitDepth > 0 || s.frames.empty() || !s.frames.front().implicit)
        return;
    Frame frame = std::move(s.frames.front());
    // Emptied before layout, so changes made by layouts or handlers open a new implicit
    // transaction.
    s.frames.clear();
    layoutAndNotify();
    commitFrame(std::move(frame));
}

template <typename T>
std::optional<T> lookup(std::optional<T> Frame::*field)
{
    const State& s = state();
    for (auto it = s.frames.rbegin(); it != s.frames.rend(); ++it) {
        if ((*it).*field)
            return (*it).*field;
    }
    return std::nullopt;
}

Frame& innermost()
{
    Transaction::noteChange();
    return state().frames.back();
}

}

void Transaction::begin()
{
    State& s = state();
    s.frames.push_back(Frame {});
    ++s.explicitDepth;
}

void Transaction::commit()
{
    State& s = state();
    // Without this an unmatched commit would pop the implicit frame.
    if (s.explicitDepth == 0)
        return;
    Frame frame = std::move(s.frames.back());
    s.frames.pop_back();
    --s.explicitDepth;
    if (s.explicitDepth == 0) {
        layoutAndNotify();
        // An implicit transaction under this one whose commit already came and went.
        if (!s.frames.empty() && !s.implicitCommitPosted && QCoreApplication::instance()) {
            s.implicitCommitPosted = true;
            RunLoop::post([] { commitImplicit(); });
        }
    }
    commitFrame(std::move(frame));
}

void Transaction::flush()
{
    if (state().explicitDepth == 0)
        commitImplicit();
}

bool Transaction::disableActions() { return lookup(&Frame::disableActions).value_or(false); }

void Transaction::setDisableActions(bool disable) { innermost().disableActions = disable; }

double Transaction::animationDuration() { return lookup(&Frame::duration).value_or(defaultDuration); }

void Transaction::setAnimationDuration(double seconds) { innermost().duration = seconds; }

void Transaction::setCompletionBlock(std::function<void()> block)
{
    Frame& frame = innermost();
    // A second block in the same transaction replaces the first but keeps the count of animations
    // already joined.
    if (!frame.group)
        frame.group = std::make_shared<CompletionGroup>();
    frame.group->block = std::move(block);
}

int Transaction::depth() { return state().explicitDepth; }

void Transaction::noteChange()
{
    State& s = state();
    if (!s.frames.empty())
        return;
    s.frames.push_back(Frame { true, std::nullopt, std::nullopt, nullptr });
    // With no application nothing is posted, and the implicit transaction stays open until
    // `flush`.
    if (!s.implicitCommitPosted && QCoreApplication::instance()) {
        s.implicitCommitPosted = true;
        RunLoop::post([] { commitImplicit(); });
    }
}

void Transaction::noteNeedsLayout(Layer& root, Layer& marked)
{
    if (!root.m_layoutRootNoted) {
        // A layer not owned by a shared pointer gives an expired weak reference and cannot be
        // queued.
        if (std::weak_ptr<Layer> weak = root.weak_from_this(); !weak.expired()) {
            root.m_layoutRootNoted = true;
            state().needingLayout.push_back(std::move(weak));
        } else if (std::weak_ptr<Layer> from = marked.weak_from_this(); !from.expired()) {
            // The commit finds the root from the marked layer.
            state().needingLayout.push_back(std::move(from));
        }
    }
    noteChange();
}

void Transaction::layOutFromNoted(Layer& layer)
{
    // Cleared before layout, so a mark made during it can queue the layer again.
    layer.m_layoutRootNoted = false;
    Layer* root = &layer;
    while (root->superlayer())
        root = root->superlayer();
    root->layoutIfNeeded();
}

void Transaction::noteTreeChanged(Layer& root)
{
    const std::weak_ptr<Layer> weak = root.weak_from_this();
    if (!weak.expired())
        state().changedRoots.push_back(weak);
    else
        root.m_treeChangePending = false;
    noteChange();
}

void Transaction::treeChangeDelivered(Layer& root)
{
    root.m_treeChangePending = false;
    if (root.m_rare && root.m_rare->treeChangedHandler)
        (*root.m_rare->treeChangedHandler)();
}

std::shared_ptr<Transaction::CompletionGroup> Transaction::joinCompletionGroup()
{
    State& s = state();
    // The nearest transaction with a completion block counts the animation; each join needs one
    // `animationEnded`.
    for (auto it = s.frames.rbegin(); it != s.frames.rend(); ++it) {
        if (it->group) {
            ++it->group->runningAnimations;
            return it->group;
        }
    }
    return nullptr;
}

void Transaction::animationEnded(const std::shared_ptr<CompletionGroup>& group)
{
    if (!group)
        return;
    --group->runningAnimations;
    if (group->runningAnimations <= 0 && group->committed)
        runCompletion(group);
}

}
