#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace kiteline {

// An error that is one text and nothing else; presentations read the text as both the
// description and the recovery suggestion.
class MessageError : public std::exception {
public:
    explicit MessageError(QString text)
        : m_text(std::move(text))
        , m_utf8(m_text.toUtf8())
    {
    }

    const QString& text() const { return m_text; }
    QString errorDescription() const { return m_text; }
    QString recoverySuggestion() const { return m_text; }
    std::optional<QString> failureReason() const { return std::nullopt; }
    std::optional<QString> helpAnchor() const { return std::nullopt; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

}
