#pragma once

#include "Platform/Values/TextList.h"

#include <QList>
#include <memory>

namespace kiteline {

// The lists a paragraph is an item of, outermost first; the innermost is its own level. Lists
// are compared by identity, level by level. Held as a shared chain from the innermost list
// outward, so the paragraphs of a deep outline share their outer levels: a paragraph at depth d
// costs one link, not d copies.
class TextListNesting {
public:
    TextListNesting() = default;
    explicit TextListNesting(const QList<std::shared_ptr<const TextList>>& outermostFirst);

    // This nesting with one more level inside it.
    TextListNesting nested(std::shared_ptr<const TextList> inner) const;

    qsizetype size() const { return m_innermost ? m_innermost->size : 0; }
    bool isEmpty() const { return !m_innermost; }
    std::shared_ptr<const TextList> outermost() const;
    std::shared_ptr<const TextList> innermost() const;
    // The list of one level, 0 outermost; walks in from the innermost, so it is cheap near it.
    std::shared_ptr<const TextList> at(qsizetype level) const;
    QList<std::shared_ptr<const TextList>> lists() const;

    friend bool operator==(const TextListNesting& a, const TextListNesting& b);
    friend bool operator!=(const TextListNesting& a, const TextListNesting& b) { return !(a == b); }

private:
    struct Link {
        std::shared_ptr<const TextList> list;
        std::shared_ptr<const Link> outer;
        std::shared_ptr<const TextList> outermost;
        qsizetype size = 0;
        Link() = default;
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        // Unlinks the outer levels one by one, so a very deep chain never unwinds recursively.
        ~Link();
    };
    std::shared_ptr<const Link> m_innermost;
};

}
