// test-widgets
#include "App/EmailComposition.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

TEST(EmailCompositionTest, EveryReservedCharacterOfSubjectAndBodyIsEncoded)
{
    struct Case
    {
        const char* name;
        QString subject;
        QString body;
        QString expected;
    };
    // Each case gives the exact address. Characters with a meaning in a query are written as their
    // bytes: "&" becomes %26, "=" becomes %3D and "+" becomes %2B, which keeps a reader from
    // taking it for a blank. Beyond ASCII every UTF-8 byte is written, so "ü" (U+00FC) gives
    // %C3%BC. The "@" of the recipient itself stays as it is.
    const Case cases[] = {
        { "blanks and line feeds", "Kiteline Support", "Line one\nLine two",
            "mailto:help@kiteline.example?subject=Kiteline%20Support&body=Line%20one%0ALine%20two" },
        { "a field separator cannot end the body early", "a&b", "x&cc=evil@example.org",
            "mailto:help@kiteline.example?subject=a%26b&body=x%26cc%3Devil%40example.org" },
        { "plus, hash and question mark", "1+1?", "#tag/path:1",
            "mailto:help@kiteline.example?subject=1%2B1%3F&body=%23tag%2Fpath%3A1" },
        { "text beyond ASCII as UTF-8 bytes", "Grüße", "→",
            "mailto:help@kiteline.example?subject=Gr%C3%BC%C3%9Fe&body=%E2%86%92" },
        { "unreserved characters stay", "a-b.c_d~e", "", "mailto:help@kiteline.example?subject=a-b.c_d~e&body=" },
    };
    for (const Case& c : cases) {
        const QString text = mailtoText(QStringLiteral("help@kiteline.example"), c.subject, c.body);
        EXPECT_EQ(text, c.expected) << c.name;
        // A mail program reading the address gets back exactly the two fields.
        const QUrlQuery query(QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode));
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << c.name;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), c.body) << c.name;
    }
}

TEST(EmailCompositionTest, TextWithoutUtf8FormFailsInTheOrderSubjectBodyRecipient)
{
    // A high surrogate without its low half, which UTF-8 cannot express.
    const QString broken(QChar(0xD800));
    // Turns the thrown error into a value: an empty result means that the address could be
    // written.
    const auto failure = [](const QString& to, const QString& subject, const QString& body) {
        try {
            mailtoText(to, subject, body);
        } catch (EmailCompositionError error) {
            return std::optional<EmailCompositionError>(error);
        }
        return std::optional<EmailCompositionError>();
    };
    // With all three fields broken the subject is reported. Mending one field at a time then
    // uncovers the next error, which fixes the order of the checks.
    EXPECT_EQ(failure(broken, broken, broken), EmailCompositionError::subjectEncodeError);
    EXPECT_EQ(failure(broken, QStringLiteral("s"), broken), EmailCompositionError::bodyEncodeError);
    EXPECT_EQ(failure(broken, QStringLiteral("s"), QStringLiteral("b")), EmailCompositionError::toEncodeError);
    EXPECT_EQ(failure(QStringLiteral("a@b"), QStringLiteral("s"), QStringLiteral("b")), std::nullopt);
}

TEST(EmailCompositionTest, SupportBodyCarriesTheApplicationSystemAndModel)
{
    // The map has no build date, and the mail body has no place for one.
    const ApplicationInfo info(
        { { "CFBundleName", "Kiteline" }, { "CFBundleShortVersionString", "1.2.0" }, { "CFBundleVersion", "42" } });
    EXPECT_EQ(supportMailBody(info, QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                  QStringLiteral("12 (linux 6.1.0)"), QStringLiteral("LENOVO 20XW")),
        QStringLiteral("----\nApplication: Kiteline 1.2.0 (Build 42) (DP)\n"
                       "Debian GNU/Linux 12 (bookworm): 12 (linux 6.1.0)\nMachine model: LENOVO 20XW\n"
                       "----\n\n<Your message here>"));
    // A machine without a known model still gets its line, with "Unknown" in the model's place, so
    // the body keeps its form.
    EXPECT_TRUE(supportMailBody(info, QStringLiteral("Linux"), QStringLiteral("6"), std::nullopt)
                    .contains(QStringLiteral("\nMachine model: Unknown\n")));
}

}
