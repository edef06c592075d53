/*
 * Collects styled text piece by piece in a single AttributedText, which the appends extend in
 * place and clear replaces with an empty one.
 */
#pragma once

#include "Platform/Values/AttributedText.h"

namespace kiteline {

// The rich-text accumulator of the rich-text exporter.
class AttributedStringBuilder {
public:
    explicit AttributedStringBuilder(const QString& string = QString());

    const AttributedText& stringValue() const { return m_stringValue; }

    // Returned by value, whereas the reference from stringValue shows later appends and clears.
    AttributedText build() const { return m_stringValue; }
    // In UTF-16 units.
    qsizetype length() const { return m_stringValue.length(); }
    void append(const AttributedText& text) { m_stringValue.append(text); }
    void append(const QString& text, const TextAttributes& attributes) { m_stringValue.append(text, attributes); }
    void clear() { m_stringValue = AttributedText(); }

private:
    AttributedText m_stringValue;
};

}
