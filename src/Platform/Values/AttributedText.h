#pragma once

#include "Platform/Values/TextAttributes.h"

#include <QList>
#include <QString>

namespace kiteline {

// A text with attributes by runs, the value rich-text readers and writers exchange. "\n" (and
// U+2029) ends a paragraph, U+2028 breaks a line inside one; a paragraph takes the paragraph
// style of its first character. Lengths and positions count UTF-16 units, as QString does.
class AttributedText {
public:
    struct Run {
        qsizetype length = 0;
        TextAttributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedText() = default;
    explicit AttributedText(const QString& string, const TextAttributes& attributes = {});

    const QString& string() const { return m_string; }
    qsizetype length() const { return m_string.size(); }
    bool isEmpty() const { return m_string.isEmpty(); }
    // Runs in order, none empty, together exactly as long as the text; neighbours differ.
    const QList<Run>& runs() const { return m_runs; }
    // The attributes at a position; none set past the end.
    TextAttributes attributes(qsizetype position) const;

    void append(const QString& string, const TextAttributes& attributes = {});
    void append(const AttributedText& other);
    void clear();

    friend bool operator==(const AttributedText&, const AttributedText&) = default;

private:
    QString m_string;
    QList<Run> m_runs;
};

}
