#pragma once

#include <QList>
#include <QtGlobal>
#include <optional>

namespace kiteline {

// A stack of ids, innermost last.
struct Int64Stack {
    QList<qint64> stack;

    void push(qint64 value) { stack.append(value); }
    // Does nothing on an empty stack.
    void pop()
    {
        if (!stack.isEmpty())
            stack.removeLast();
    }
    std::optional<qint64> top() const
    {
        if (stack.isEmpty())
            return std::nullopt;
        return stack.constLast();
    }
};

}
