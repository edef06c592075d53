/*
 * Builds a mailto link from separately encoded parts and opens it through the workspace. All parts
 * are encoded before the link is joined, so a failure throws before anything has been opened.
 */
#include "App/EmailComposition.h"

#include "Platform/Widgets/Workspace.h"

#include <QStringEncoder>
#include <QUrl>

namespace kiteline {

namespace {

std::optional<QString> percentEncoded(const QString& text, const QByteArray& keep = {})
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray utf8 = encoder.encode(text);
    // The check must follow encode(), since it reports what that call met. An unpaired surrogate
    // inside the text, for example, has no UTF-8 form.
    if (encoder.hasError())
        return std::nullopt;
    // The escaped result is plain ASCII, so Latin-1 loses nothing. "a&b c" becomes "a%26b%20c",
    // and "é" becomes "%C3%A9".
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(utf8), keep));
}

}

QString mailtoText(const QString& to, const QString& subject, const QString& body)
{
    const std::optional<QString> encodedSubject = percentEncoded(subject);
    if (!encodedSubject)
        throw EmailCompositionError::subjectEncodeError;
    const std::optional<QString> encodedBody = percentEncoded(body);
    if (!encodedBody)
        throw EmailCompositionError::bodyEncodeError;
    const std::optional<QString> encodedTo = percentEncoded(to, "@");
    if (!encodedTo)
        throw EmailCompositionError::toEncodeError;
    // The "?", "&" and "=" written here are the only bare ones, and they separate the fields.
    // Subject "Hi there" and body "A&B" give "?subject=Hi%20there&body=A%26B".
    return QStringLiteral("mailto:") + *encodedTo + QStringLiteral("?subject=") + *encodedSubject
        + QStringLiteral("&body=") + *encodedBody;
}

void composeEmail(const QString& to, const QString& subject, const QString& body)
{
    // The text is already escaped, so it is parsed as encoded and its percent signs are not
    // escaped a second time.
    const QUrl url = QUrl::fromEncoded(mailtoText(to, subject, body).toLatin1(), QUrl::StrictMode);
    if (!url.isValid())
        return;
    Workspace::openURL(url);
}

QString supportMailBody(const ApplicationInfo& info, const QString& systemName, const QString& systemVersionText,
    const std::optional<QString>& machineModel)
{
    return QStringLiteral("----\nApplication: ") + info.applicationName() + QLatin1Char(' ') + info.applicationVersion()
        + QStringLiteral(" (Build ") + info.applicationBuild() + QStringLiteral(")") + QStringLiteral(" (DP)")
        + QLatin1Char('\n') + systemName + QStringLiteral(": ") + systemVersionText
        + QStringLiteral("\nMachine model: ") + machineModel.value_or(QStringLiteral("Unknown"))
        + QStringLiteral("\n----\n\n<Your message here>");
}

}
