#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/OnlyIntegerValueFormatter.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace kiteline {

namespace {

    std::optional<qint64> parsed(const QString& text)
    {
        const QByteArray bytes = text.toLatin1();
        qsizetype at = 0;
        bool negative = false;
        if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))) {
            negative = text.at(0) == QLatin1Char('-');
            at = 1;
        }
        if (at == text.size())
            return std::nullopt;
        // Checked on the text itself: toLatin1 turns other characters into '?', never a digit.
        for (qsizetype i = at; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        // from_chars takes a minus but no plus, so the sign is put back by hand for a minus only.
        const char* begin = bytes.constData() + (negative ? 0 : at);
        const char* end = bytes.constData() + bytes.size();
        std::int64_t value = 0;
        const auto [ptr, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || ptr != end)
            return std::nullopt;
        return qint64(value);
    }

}

bool OnlyIntegerValueFormatter::isPartialStringValid(const QString& partialString)
{
    return partialString.isEmpty() || parsed(partialString).has_value();
}

qint64 OnlyIntegerValueFormatter::integerValue(const QString& text) { return parsed(text).value_or(0); }

QValidator::State OnlyIntegerValueFormatter::validate(QString& input, int& position) const
{
    Q_UNUSED(position);
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

}
