#include "Platform/Document/DocumentController.h"

#include "Platform/Document/RunLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Reads files whose text is not "damaged"; remembers how it was made.
class SimpleDocument : public Document
{
public:
    // Set only by the factory that takes a type name, so a test can tell which of the two
    // factories made a document.
    bool untitled = false;
    QString readType;
    int windowsMade = 0;
    int windowsShown = 0;

    bool readFromUrl(const QString& path, const QString& typeName, DocumentError* error) override
    {
        // Recorded before the file is opened, so the type is known even when the read fails.
        readType = typeName;
        QFile file(path);
        // A file that cannot be opened takes the same path as a damaged one; the short circuit
        // then skips readAll.
        if (!file.open(QIODevice::ReadOnly) || file.readAll() == "damaged") {
            *error = DocumentError { QStringLiteral("The file is damaged.") };
            return false;
        }
        return true;
    }
    bool writeToUrl(const QString&, const QString&, DocumentError*) override { return true; }
    QStringList writableTypes() const override { return { QStringLiteral("native") }; }
    void makeWindowControllers() override
    {
        ++windowsMade;
        auto* controller = new Shower(this);
        addWindowController(controller);
    }

private:
    // A window controller without a window: it turns each show into a count on its document. The
    // owner pointer is plain and owns nothing, so the document has to be alive whenever showWindow
    // runs.
    struct Shower : WindowController
    {
        SimpleDocument* owner;
        explicit Shower(SimpleDocument* d)
            : owner(d)
        {
        }
        void showWindow() override { ++owner->windowsShown; }
    };
};

class Controller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its folder.
        ASSERT_TRUE(folder.isValid());
        // The default answers for extensions that no registered type claims.
        controller.setDefaultType(QStringLiteral("native"));
        controller.registerType(QStringLiteral("native"), { QStringLiteral("kiteline") });
        controller.registerType(QStringLiteral("public.text"), { QStringLiteral("txt") });
        controller.setDocumentFactories([] { return new SimpleDocument; },
            [](const QString&) {
                auto* document = new SimpleDocument;
                document->untitled = true;
                return document;
            });
        controller.setErrorPresenter([this](const QString& message, const DocumentError& error) {
            presented << message + " " + error.description;
        });
    }

    // The file object closes as the function returns, so the bytes are on disk before the
    // controller reads them.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    // The cast holds because both factories make a SimpleDocument. The index must be in range,
    // which is why tests assert the size first.
    SimpleDocument* document(int index) const { return static_cast<SimpleDocument*>(controller.documents().at(index)); }

    QTemporaryDir folder;
    DocumentController controller;
    QStringList presented;
};

}

TEST_F(Controller, LaunchWithoutFilesOpensOneUntitledDocument)
{
    controller.openDocumentsAtLaunch({}, false);
    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_TRUE(document(0)->untitled);
    EXPECT_EQ(document(0)->windowsMade, 1);
    EXPECT_EQ(document(0)->windowsShown, 1);
    EXPECT_EQ(document(0)->displayName(), QStringLiteral("Untitled"));
    EXPECT_FALSE(document(0)->fileUrl().has_value());

    // With display off the document still joins the list and takes the next number, but no window
    // controllers are made for it.
    ASSERT_NE(controller.openUntitledDocumentAndDisplay(false, nullptr), nullptr);
    EXPECT_EQ(document(1)->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_EQ(document(1)->windowsMade, 0);
}

TEST_F(Controller, ThePreferenceForAnOpenPanelKeepsTheUntitledDocumentAway)
{
    controller.openDocumentsAtLaunch({}, true);
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(Controller, LaunchOpensOneDocumentPerNamedFile)
{
    const QString first = file(QStringLiteral("first.kiteline"), "ok");
    // The upper-case suffix must still match the registered "txt".
    const QString second = file(QStringLiteral("notes.TXT"), "ok");
    controller.openDocumentsAtLaunch({ first, second }, false);
    ASSERT_EQ(controller.documents().size(), 2);
    EXPECT_EQ(*document(0)->fileUrl(), first);
    EXPECT_EQ(document(0)->readType, QStringLiteral("native"));
    EXPECT_EQ(document(1)->readType, QStringLiteral("public.text"));
    EXPECT_EQ(document(0)->displayName(), QStringLiteral("first"));
    EXPECT_EQ(document(1)->windowsShown, 1);
    EXPECT_TRUE(presented.isEmpty());
}

TEST_F(Controller, ADocumentThatFailsToReadIsDiscardedAndReported)
{
    const QString damaged = file(QStringLiteral("damaged.kiteline"), "damaged");
    // This file is never created, so here the opening fails and not the content.
    const QString missing = folder.filePath(QStringLiteral("missing.kiteline"));
    controller.openDocumentsAtLaunch({ damaged, missing }, false);
    ASSERT_EQ(presented.size(), 2);
    EXPECT_EQ(
        presented[0], QStringLiteral("The document “damaged.kiteline” could not be opened. The file is damaged."));
    EXPECT_TRUE(presented[1].startsWith(QStringLiteral("The document “missing.kiteline” could not be opened.")));
    // Nothing opened, so the application still gets its untitled document.
    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_TRUE(document(0)->untitled);
}

TEST_F(Controller, OpeningAnOpenFileAgainBringsItsDocumentForward)
{
    const QString path = file(QStringLiteral("map.kiteline"), "ok");
    Document* first = controller.openDocumentWithContentsOfUrl(path, true, nullptr);
    // The extra "/./" makes the two strings differ while naming the same file, so comparing raw
    // strings would open a second document.
    Document* again
        = controller.openDocumentWithContentsOfUrl(folder.path() + QStringLiteral("/./map.kiteline"), true, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(controller.documents().size(), 1);
    // One show from the first opening and one from the second, which reuses the document.
    EXPECT_EQ(static_cast<SimpleDocument*>(first)->windowsShown, 2);
    EXPECT_EQ(controller.documentForUrl(path), first);
}

TEST_F(Controller, AClosedDocumentLeavesTheController)
{
    Document* document = controller.openUntitledDocumentAndDisplay(true, nullptr);
    QPointer<Document> watched = document;
    document->close();
    EXPECT_TRUE(controller.documents().isEmpty());
    // Tasks are drained first, since one of them may be what schedules the deletion. Deferred
    // deletes then need to be sent by hand, because no event loop is running to deliver them.
    RunLoop::drain();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(Controller, TypesComeFromExtensionsWithoutCase)
{
    EXPECT_EQ(controller.typeForContentsOfUrl(QStringLiteral("/a/b.KiteLine")), QStringLiteral("native"));
    EXPECT_EQ(controller.typeForContentsOfUrl(QStringLiteral("/a/b.txt")), QStringLiteral("public.text"));
    // An unknown extension and a missing one both fall back to the default type.
    EXPECT_EQ(controller.typeForContentsOfUrl(QStringLiteral("/a/b.revizera")), QStringLiteral("native"));
    EXPECT_EQ(controller.typeForContentsOfUrl(QStringLiteral("/a/noextension")), QStringLiteral("native"));
}
