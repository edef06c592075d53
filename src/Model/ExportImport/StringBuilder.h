#pragma once

#include <QString>

#include <concepts>

namespace kiteline {

// The text accumulator of the outline writers: one builder is passed to every level of a
// walk, which appends to it in place.
class StringBuilder {
public:
    explicit StringBuilder(const QString& string = QString());

    const QString& stringValue() const { return m_stringValue; }
    void setStringValue(const QString& string) { m_stringValue = string; }

    QString build() const { return m_stringValue; }
    // User-perceived characters: an accented letter counts once, precomposed or not.
    qsizetype count() const;

    StringBuilder& append(const QString& text);
    // A number's description.
    template <typename Value>
        requires(std::integral<Value> || std::floating_point<Value>)
    void append(Value value)
    {
        m_stringValue.append(QString::number(value));
    }
    StringBuilder& appendLine(const QString& text);
    template <typename Value>
        requires(std::integral<Value> || std::floating_point<Value>)
    void appendLine(Value value)
    {
        append(value);
        m_stringValue.append(u'\n');
    }
    StringBuilder& clear();

private:
    QString m_stringValue;
};

inline StringBuilder& operator+=(StringBuilder& builder, const QString& text)
{
    return builder.append(text);
}

template <typename Value>
    requires(std::integral<Value> || std::floating_point<Value>)
StringBuilder& operator+=(StringBuilder& builder, Value value)
{
    builder.append(value);
    return builder;
}

// A new builder with the left text followed by the right; neither operand changes.
StringBuilder operator+(const StringBuilder& left, const StringBuilder& right);

}
