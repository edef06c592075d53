/*
 * Builds and reads an immutable chain of list levels linked from the innermost outward. Adding a
 * level makes one new link that points at the existing chain, so several nestings can own the same
 * outer links. Each link also stores its depth and the outermost list, which spares size() and
 * outermost() a walk.
 */
#include "Platform/Values/TextListNesting.h"

namespace kiteline {

TextListNesting::Link::~Link()
{
    std::shared_ptr<const Link> next = std::move(outer);
    // A count of 1 means this loop holds the last reference; at a link still shared by another
    // nesting it stops and leaves the rest alive.
    while (next && next.use_count() == 1) {
        // Every link is made mutable by nested(); only the view through the chain is const.
        std::shared_ptr<const Link> after = std::move(const_cast<Link&>(*next).outer);
        // The link released here has already lost its outer pointer, so its own destructor finds
        // nothing to unwind.
        next = std::move(after);
    }
}

TextListNesting::TextListNesting(const QList<std::shared_ptr<const TextList>>& outermostFirst)
{
    for (const auto& list : outermostFirst)
        *this = nested(list);
}

TextListNesting TextListNesting::nested(std::shared_ptr<const TextList> inner) const
{
    TextListNesting result;
    auto link = std::make_shared<Link>();
    // Must come before the move below, which empties `inner`.
    link->outermost = m_innermost ? m_innermost->outermost : inner;
    link->list = std::move(inner);
    link->outer = m_innermost;
    link->size = size() + 1;
    result.m_innermost = std::move(link);
    return result;
}

std::shared_ptr<const TextList> TextListNesting::outermost() const
{
    return m_innermost ? m_innermost->outermost : nullptr;
}

std::shared_ptr<const TextList> TextListNesting::innermost() const
{
    return m_innermost ? m_innermost->list : nullptr;
}

std::shared_ptr<const TextList> TextListNesting::at(qsizetype level) const
{
    if (level < 0 || level >= size())
        return nullptr;
    const Link* link = m_innermost.get();
    // With size 4, level 1 is 4 - 1 - 1 = 2 steps out from the innermost.
    for (qsizetype steps = size() - 1 - level; steps > 0; --steps)
        link = link->outer.get();
    return link->list;
}

QList<std::shared_ptr<const TextList>> TextListNesting::lists() const
{
    QList<std::shared_ptr<const TextList>> result(size());
    // Filled from the back, because the chain runs innermost first.
    qsizetype index = size();
    for (const Link* link = m_innermost.get(); link; link = link->outer.get())
        result[--index] = link->list;
    return result;
}

bool operator==(const TextListNesting& a, const TextListNesting& b)
{
    if (a.size() != b.size())
        return false;
    const TextListNesting::Link* left = a.m_innermost.get();
    const TextListNesting::Link* right = b.m_innermost.get();
    // Equal sizes make both sides reach null together. Chains that meet in a shared link are equal
    // from there on, so the walk ends early.
    while (left != right) {
        if (left->list != right->list)
            return false;
        left = left->outer.get();
        right = right->outer.get();
    }
    return true;
}

}
