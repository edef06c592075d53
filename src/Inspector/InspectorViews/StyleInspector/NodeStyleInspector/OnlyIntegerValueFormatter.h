#pragma once

#include <QString>
#include <QValidator>

namespace kiteline {

// The font size field's formatter: the text may be empty or a whole signed 64-bit decimal
// integer (one optional sign, ASCII digits, nothing else). A keystroke that would make anything
// else is refused and leaves the text as it was.
class OnlyIntegerValueFormatter : public QValidator
{
    Q_OBJECT
public:
    explicit OnlyIntegerValueFormatter(QObject* parent = nullptr)
        : QValidator(parent)
    {
    }

    static bool isPartialStringValid(const QString& partialString);
    // The field's integer value: the text's number, 0 for empty or refused text.
    static qint64 integerValue(const QString& text);

    // Acceptable or Invalid, never Intermediate, so a refused keystroke never reaches the field.
    State validate(QString& input, int& position) const override;
};

}
