#pragma once

#include <functional>
#include <memory>

namespace kiteline {

class Layer;

// Groups layer changes. Transactions nest; a nested one reads the settings of the ones around it
// until it sets its own. Changes made outside any explicit transaction join an implicit one that is
// committed at the end of the event-loop turn (on a deferred task of the main loop). When the
// outermost explicit transaction, or the implicit one, commits, the layers marked with
// setNeedsLayout are laid out and the trees that changed tell their hosts (see
// Layer::setTreeChangedHandler). Main thread only.
class Transaction
{
public:
    static void begin();
    static void commit();
    // Commits the implicit transaction now when one is open and no explicit one is.
    static void flush();

    // Whether changes start no implicit animations (false unless set here or around).
    static bool disableActions();
    static void setDisableActions(bool disable);
    // Duration of implicit animations, 0.25 seconds unless set here or around.
    static double animationDuration();
    static void setAnimationDuration(double seconds);
    // Runs once every animation started inside this transaction has ended (at the commit when none
    // was started).
    static void setCompletionBlock(std::function<void()> block);

    // Explicit transactions open at the moment.
    static int depth();

    // For layers: a change happened (opens the implicit transaction when nothing is open).
    static void noteChange();
    // For layers: a mark for layout reached `root`, a layer without superlayer, from `marked`
    // (the commit lays out from `marked` when `root` is not held by a shared pointer).
    static void noteNeedsLayout(Layer& root, Layer& marked);
    // For the commit: lays out the tree of a noted layer from its root.
    static void layOutFromNoted(Layer& layer);
    // For layers: `root` carries a tree-changed handler and changed.
    static void noteTreeChanged(Layer& root);
    // For layers: the tree-changed handler of `root` runs now.
    static void treeChangeDelivered(Layer& root);
    // For layers: an animation starts in the innermost transaction that has a completion block and
    // counts towards it; the group is null when none has.
    struct CompletionGroup;
    static std::shared_ptr<CompletionGroup> joinCompletionGroup();
    static void animationEnded(const std::shared_ptr<CompletionGroup>& group);
};

// Begins a transaction and commits it when it goes out of scope.
class TransactionScope
{
public:
    explicit TransactionScope(bool disableActions = false)
    {
        Transaction::begin();
        if (disableActions)
            Transaction::setDisableActions(true);
    }
    ~TransactionScope() { Transaction::commit(); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

}
