/*
 * Drives the pasteboard from both sides: a helper plays another application by putting a QMimeData
 * on the Qt clipboard, and a second helper reads back what other applications would see. The
 * general board is that clipboard, so what is written to it is checked through both the board and
 * the clipboard, while named boards hold their own contents and must leave the clipboard alone.
 * The boards and the clipboard are shared by the whole process and outlive a test, so a test first
 * empties its board or fills the clipboard before relying on what is there.
 */
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Pasteboard/NamedPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// What another application puts on the clipboard.
void putForeign(const QList<QPair<QString, QByteArray>>& formats)
{
    // The clipboard takes ownership of this object in setMimeData, so it is neither deleted nor
    // given a parent here.
    auto* mime = new QMimeData;
    for (const auto& format : formats)
        mime->setData(format.first, format.second);
    // One call replaces the whole clipboard, so formats that belong together have to go into the
    // same object.
    QGuiApplication::clipboard()->setMimeData(mime);
}

// The object belongs to the clipboard and may go when its contents change, so the tests call this
// again for each check and keep no reference across a write.
const QMimeData& clipboardContents() { return *QGuiApplication::clipboard()->mimeData(); }

}

TEST(GeneralPasteboardTest, writesReachTheClipboardAsOneSetInTheOrderWritten)
{
    // Starts from a filled clipboard, so the emptiness check below shows that clearContents
    // removed something.
    putForeign({ { QStringLiteral("text/html"), "<b>old</b>" } });
    Pasteboard& board = Pasteboard::general();
    board.clearContents();
    EXPECT_TRUE(clipboardContents().formats().isEmpty()) << "emptying drops what was there";
    // A type of the application's own keeps its name as the clipboard format, while the standard
    // string and RTF types come out as text/plain and text/rtf.
    EXPECT_TRUE(board.setData("list", QStringLiteral("io.example.list")));
    EXPECT_TRUE(board.setString(QStringLiteral("Täxt"), pasteboardType::string));
    EXPECT_TRUE(board.setData("{\\rtf1 x}", pasteboardType::rtf));

    EXPECT_EQ(clipboardContents().formats(),
        QStringList({ QStringLiteral("io.example.list"), QStringLiteral("text/plain"), QStringLiteral("text/rtf") }));
    EXPECT_EQ(clipboardContents().text(), QStringLiteral("Täxt")) << "other applications read the text as text";
    EXPECT_EQ(board.types(), clipboardContents().formats());
    EXPECT_EQ(board.dataForType(QStringLiteral("io.example.list")), QByteArray("list"));
    EXPECT_EQ(board.stringForType(pasteboardType::string), QStringLiteral("Täxt"));
    // The order of the question decides, not the order of the board: png is not held, so rtf wins
    // although the string was written before it.
    EXPECT_EQ(board.availableTypeFromArray({ pasteboardType::png, pasteboardType::rtf, pasteboardType::string }),
        QString(pasteboardType::rtf))
        << "the first of the asked types that the board holds";
    EXPECT_FALSE(board.availableTypeFromArray({ pasteboardType::png }));
    EXPECT_FALSE(board.dataForType(pasteboardType::png));
}

TEST(GeneralPasteboardTest, aBoardFilledByAnotherApplicationIsNotOursToAddTo)
{
    Pasteboard& board = Pasteboard::general();
    board.clearContents();
    // The board has to be ours first, so that the refusal below comes from the other application's
    // write and from nothing else.
    ASSERT_TRUE(board.setData("a", QStringLiteral("io.example.a")));
    putForeign({ { QStringLiteral("text/plain"), "theirs" } });

    // A refused write returns false and changes nothing; adding to the foreign set would mix two
    // applications' forms of different content.
    EXPECT_FALSE(board.setData("b", QStringLiteral("io.example.b")));
    EXPECT_EQ(clipboardContents().formats(), QStringList { QStringLiteral("text/plain") }) << "theirs is left whole";

    // Declaring types starts a new set: text/plain is gone, and the type declared here and then
    // written is listed once, not twice.
    board.declareTypes({ QStringLiteral("io.example.b") });
    EXPECT_TRUE(board.setData("b", QStringLiteral("io.example.b"))) << "emptying it makes it ours again";
    EXPECT_EQ(board.types(), QStringList { QStringLiteral("io.example.b") });
}

// A standard type can be offered under several MIME names, and a lookup has to accept them: both
// application/rtf and text/richtext answer a request for RTF.
TEST(GeneralPasteboardTest, readsTheStandardTypesUnderTheNamesOtherApplicationsUse)
{
    struct Case
    {
        const char* offered;
        QByteArray data;
        QLatin1String type;
        // Empty where the type is listed but a read gives no data.
        std::optional<QByteArray> read;
    };
    const Case cases[] = {
        { "application/rtf", "{\\rtf1 a}", pasteboardType::rtf, QByteArray("{\\rtf1 a}") },
        { "text/richtext", "{\\rtf1 b}", pasteboardType::rtf, QByteArray("{\\rtf1 b}") },
        { "text/plain;charset=utf-8", "plain", pasteboardType::string, QByteArray("plain") },
        { "text/uri-list", "# a comment\r\nhttps://example.org/a\r\nhttps://example.org/b\r\n", pasteboardType::url,
            QByteArray("https://example.org/a") },
        { "text/uri-list", "# only a comment\r\n", pasteboardType::url, std::nullopt },
        { "image/png", "png bytes", pasteboardType::png, QByteArray("png bytes") },
        { "image/tiff", "tiff bytes", pasteboardType::tiff, QByteArray("tiff bytes") },
    };
    for (const Case& c : cases) {
        putForeign({ { QString::fromLatin1(c.offered), c.data } });
        const Pasteboard& board = Pasteboard::general();
        // The type counts as present from the offered format alone, even for the list with just a
        // comment, so a caller still has to check the result of the read.
        EXPECT_TRUE(board.types().contains(c.type)) << c.offered;
        EXPECT_EQ(board.dataForType(c.type), c.read) << c.offered;
    }
}

TEST(GeneralPasteboardTest, urlsAreWrittenAsAListAndTextThatIsNotUtf8ReadsAsNone)
{
    Pasteboard& board = Pasteboard::general();
    board.clearContents();
    board.setString(QStringLiteral("https://example.org/a b"), pasteboardType::url);
    // Comparing QUrl values shows that the address arrives in the form other Qt applications ask
    // for, a list of URLs, and not as plain text.
    EXPECT_EQ(clipboardContents().urls(), QList<QUrl> { QUrl(QStringLiteral("https://example.org/a b")) });
    EXPECT_EQ(board.stringForType(pasteboardType::url), QStringLiteral("https://example.org/a%20b"))
        << "a URI list holds addresses in their encoded form";

    // The bytes FF and FE occur nowhere in valid UTF-8. The raw data stays readable, but the
    // string read gives nothing rather than text with replacement characters.
    putForeign({ { QStringLiteral("text/plain"), QByteArray("\xff\xfe broken") } });
    EXPECT_TRUE(board.dataForType(pasteboardType::string));
    EXPECT_FALSE(board.stringForType(pasteboardType::string));
    // EF BB BF is U+FEFF in UTF-8. A decoder that strips it would return six characters here;
    // seven are expected.
    putForeign({ { QStringLiteral("text/plain"), QByteArray("\xef\xbb\xbfmarked") } });
    EXPECT_EQ(board.stringForType(pasteboardType::string), QString(QChar(0xFEFF)) + QStringLiteral("marked"))
        << "a leading byte-order mark is a character of the text";
}

TEST(NamedPasteboardTest, aNamedBoardIsOnePerNameAndApartFromTheClipboard)
{
    putForeign({ { QStringLiteral("text/plain"), "clipboard" } });
    Pasteboard& board = Pasteboard::withName(QStringLiteral("io.example.private"));
    // The addresses are compared, not the contents: asking for a name again must give the same
    // object, or two users of a board would not see each other's data.
    EXPECT_EQ(&board, &Pasteboard::withName(QStringLiteral("io.example.private")));
    EXPECT_NE(&board, &Pasteboard::withName(QStringLiteral("io.example.other")));
    EXPECT_EQ(board.name(), QStringLiteral("io.example.private"));

    board.clearContents();
    board.setData("one", QStringLiteral("io.example.a"));
    board.setString(QStringLiteral("two"), pasteboardType::string);
    // Writing a type a second time replaces its data but keeps its place: io.example.a stays ahead
    // of text/plain and now reads "three".
    board.setData("three", QStringLiteral("io.example.a"));
    EXPECT_EQ(board.types(), QStringList({ QStringLiteral("io.example.a"), QStringLiteral("text/plain") }));
    EXPECT_EQ(board.dataForType(QStringLiteral("io.example.a")), QByteArray("three"));
    EXPECT_EQ(clipboardContents().text(), QStringLiteral("clipboard"));

    board.clearContents();
    EXPECT_TRUE(board.types().isEmpty());
}

// On a named board a provider is a promise: its type is listed at once, but the function runs when
// that type is first read.
TEST(NamedPasteboardTest, aProvidedTypeIsBuiltOnItsFirstReadOnly)
{
    Pasteboard& board = Pasteboard::withName(QStringLiteral("io.example.lazy"));
    board.clearContents();
    // The providers hold this local by reference, and the board outlives the test, so none of them
    // may still be pending at the end. The first is used up by a read, the second is overwritten
    // and the third goes with the last clearContents.
    int runs = 0;
    board.setData("list", QStringLiteral("io.example.list"));
    board.setDataProvider(
        [&runs]() -> std::optional<QByteArray> {
            ++runs;
            return QByteArray("built");
        },
        pasteboardType::string);
    // A promise that will give nothing is still listed among the types, because the board cannot
    // know the outcome before running it.
    board.setDataProvider([]() -> std::optional<QByteArray> { return std::nullopt; }, pasteboardType::rtf);

    EXPECT_EQ(board.types(), QStringList({ QStringLiteral("io.example.list"), QStringLiteral("text/plain"),
                                 QStringLiteral("text/rtf") }));
    EXPECT_EQ(board.dataForType(QStringLiteral("io.example.list")), QByteArray("list"));
    EXPECT_EQ(runs, 0) << "listing the types or reading another builds nothing";
    // This read runs the provider and takes runs from 0 to 1; the read of the raw data below gets
    // the kept bytes and leaves it at 1.
    EXPECT_EQ(board.stringForType(pasteboardType::string), QStringLiteral("built"));
    EXPECT_EQ(board.dataForType(pasteboardType::string), QByteArray("built"));
    EXPECT_EQ(runs, 1) << "the built data is kept";
    EXPECT_FALSE(board.dataForType(pasteboardType::rtf)) << "a provider that gives nothing leaves no data";

    // Writing data over a promise, or emptying the board, drops it unrun.
    board.setDataProvider(
        [&runs]() -> std::optional<QByteArray> {
            ++runs;
            return QByteArray("late");
        },
        pasteboardType::string);
    board.setData("eager", pasteboardType::string);
    EXPECT_EQ(board.dataForType(pasteboardType::string), QByteArray("eager"));
    board.setDataProvider(
        [&runs]() -> std::optional<QByteArray> {
            ++runs;
            return QByteArray("late");
        },
        pasteboardType::string);
    board.clearContents();
    EXPECT_FALSE(board.dataForType(pasteboardType::string));
    // Still the one run from the first provider, so neither dropped promise was called.
    EXPECT_EQ(runs, 1);
}

// Unlike a named board, the general board runs a provider as soon as it is set, since the
// clipboard has to hold finished data for other applications.
TEST(GeneralPasteboardTest, aProvidedTypeReachesTheClipboardAtOnce)
{
    Pasteboard& board = Pasteboard::general();
    board.clearContents();
    EXPECT_TRUE(board.setDataProvider([]() -> std::optional<QByteArray> { return QByteArray("now"); },
        pasteboardType::string));
    // True means that the board took the call, not that there is data: the provider gave nothing,
    // so text/rtf is missing from the formats below.
    EXPECT_TRUE(board.setDataProvider([]() -> std::optional<QByteArray> { return std::nullopt; }, pasteboardType::rtf));
    EXPECT_EQ(clipboardContents().formats(), QStringList { QStringLiteral("text/plain") })
        << "other applications see every form, and none that gave nothing";
    EXPECT_EQ(clipboardContents().text(), QStringLiteral("now"));
}
