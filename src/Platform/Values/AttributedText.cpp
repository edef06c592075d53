/*
 * Builds up a string and its attribute runs together. Both ways of adding text end in the string
 * overload of append, which skips empty text and merges equal neighbours, keeping the run lengths
 * equal to the string's length.
 */
#include "Platform/Values/AttributedText.h"

namespace kiteline {

AttributedText::AttributedText(const QString& string, const TextAttributes& attributes)
{
    append(string, attributes);
}

TextAttributes AttributedText::attributes(qsizetype position) const
{
    if (position < 0)
        return {};
    qsizetype start = 0;
    for (const Run& run : m_runs) {
        // Runs of 3 and 2 units: position 3 fails 3 < 3, start becomes 3, and the second run
        // matches.
        if (position < start + run.length)
            return run.attributes;
        start += run.length;
    }
    return {};
}

void AttributedText::append(const QString& string, const TextAttributes& attributes)
{
    if (string.isEmpty())
        return;
    m_string.append(string);
    if (!m_runs.isEmpty() && m_runs.last().attributes == attributes)
        m_runs.last().length += string.size();
    else
        m_runs.append(Run { string.size(), attributes });
}

void AttributedText::append(const AttributedText& other)
{
    qsizetype start = 0;
    for (const Run& run : other.m_runs) {
        append(other.m_string.mid(start, run.length), run.attributes);
        start += run.length;
    }
}

void AttributedText::clear()
{
    m_string.clear();
    m_runs.clear();
}

}
