/*
 * Checks the Document base class through a small text document: names, print settings, the edited
 * state, saving, autosaving and window controllers. An edit pushes an undo step, which marks the
 * document edited; a save hands writeToUrl a path beside the target, and only a finished write may
 * reach the target. The DocumentSaving fixture gives the document a real file in a temporary
 * folder, so the tests can compare bytes, permissions and leftover files. Autosave tests have to
 * spin an event loop, because the timed write happens there.
 */
#include "Platform/Document/Document.h"

#include "Platform/Document/UndoStack.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// A document whose content is one text, written to its file as it is.
class TextDocument : public Document
{
public:
    QString content;
    bool failWrite = false;
    bool deferAutosave = false;
    // Holds the paths in call order, including those of writes that failed.
    QStringList writtenPaths;

    bool readFromUrl(const QString& path, const QString&, DocumentError* error) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = DocumentError { QStringLiteral("unreadable") };
            return false;
        }
        content = QString::fromUtf8(file.readAll());
        return true;
    }
    bool writeToUrl(const QString& path, const QString&, DocumentError* error) override
    {
        // Noted before the file is opened, so that a failed attempt counts too.
        writtenPaths << path;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            *error = DocumentError { QStringLiteral("Can not create zip file at: ") + path };
            return false;
        }
        // Opening for writing has already emptied the file at this path, so the old content
        // survives a failure only if the path is not the target itself.
        if (failWrite) {
            // Half a file, then the failure: the target must not see any of it.
            file.write(content.left(content.size() / 2).toUtf8());
            *error = DocumentError { QStringLiteral("disk full") };
            return false;
        }
        file.write(content.toUtf8());
        return true;
    }
    QStringList writableTypes() const override { return { QStringLiteral("test.type") }; }
    bool autosavesInPlace() const override { return true; }
    bool isAutosaveDeferred() const override { return deferAutosave; }

    // A change as the document's sessions make them: the value and one undo step.
    void edit(const QString& value)
    {
        // The old value has to be taken before the assignment, since it is what the undo step
        // holds.
        const QString before = content;
        content = value;
        // The step puts the held text in place and returns the text it replaced, which is then
        // held for the opposite direction. After an edit from "" to "a", undo receives "" and
        // returns "a", and redo does the reverse. The lambda captures this document, so it must
        // not run after the document is gone.
        undoManager()->pushSwap<QString>(QStringLiteral("Edit"), before, [this](QString&& held, const QString&) {
            QString replaced = content;
            content = held;
            return replaced;
        });
    }
};

// Runs events for about the given time, then returns. Timers fire only while a loop like this one
// is running.
void spinEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A file that cannot be opened reads as empty, so a comparison with expected text fails instead of
// passing by accident.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The document has a URL and a type but was never read: its content is empty and it is clean,
// while the disk holds "original bytes". Any write that reaches the target therefore shows up in
// its bytes.
class DocumentSaving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        target = folder.filePath(QStringLiteral("map.test"));
        writeFile(target, "original bytes");
        document.setFileUrl(target);
        document.setFileType(QStringLiteral("test.type"));
    }

    // Nothing but the target is left in the folder: no temporary file survives a save.
    QStringList folderEntries() const
    {
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    QString target;
    TextDocument document;
};

}

TEST(DocumentBase, DisplayNames)
{
    TextDocument document;
    EXPECT_EQ(document.displayName(), QStringLiteral("Untitled"));
    document.setUntitledNumber(3);
    EXPECT_EQ(document.displayName(), QStringLiteral("Untitled 3"));
    EXPECT_EQ(document.lastComponentOfFileName(), QStringLiteral("Untitled 3"));
    document.setFileUrl(QStringLiteral("/tmp/Trip plans.kiteline"));
    EXPECT_EQ(document.displayName(), QStringLiteral("Trip plans"));
    EXPECT_EQ(document.lastComponentOfFileName(), QStringLiteral("Trip plans.kiteline"));
    // Only the last suffix is dropped from the display name, so "archive.tar.kiteline" becomes
    // "archive.tar".
    document.setFileUrl(QStringLiteral("/tmp/archive.tar.kiteline"));
    EXPECT_EQ(document.displayName(), QStringLiteral("archive.tar"));
    EXPECT_EQ(document.lastComponentOfFileName(), QStringLiteral("archive.tar.kiteline"));
}

TEST(DocumentBase, PrintSettingsStartOnARealPageAndStayWithTheirDocument)
{
    TextDocument document;
    // The second document is there to show that changing one document's settings leaves another's
    // alone.
    TextDocument other;
    // A default-constructed QPageLayout is invalid, so the document has to supply a real page
    // itself.
    ASSERT_TRUE(document.printInfo().pageLayout.isValid());
    EXPECT_GT(document.printInfo().pageLayout.fullRect(QPageLayout::Point).width(), 0.0);

    // The change is made through what printInfo returns and read back by a later call, so it must
    // return a reference to stored settings and not a copy.
    document.printInfo().pageLayout.setOrientation(QPageLayout::Landscape);
    document.printInfo().horizontalPagination = PrintInfo::Pagination::fit;
    EXPECT_EQ(document.printInfo().pageLayout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(document.printInfo().horizontalPagination, PrintInfo::Pagination::fit);
    EXPECT_EQ(other.printInfo().pageLayout.orientation(), QPageLayout::Portrait);
}

TEST(DocumentBase, TheEditedStateFollowsTheUndoStack)
{
    TextDocument document;
    QList<bool> changes;
    QObject::connect(&document, &Document::editedChanged, [&](bool edited) { changes << edited; });
    EXPECT_FALSE(document.isDocumentEdited());
    document.edit(QStringLiteral("a"));
    EXPECT_TRUE(document.isDocumentEdited());
    document.undoManager()->undo();
    EXPECT_FALSE(document.isDocumentEdited());
    // Exactly one signal for each change of state: true from the edit, false from the undo.
    EXPECT_EQ(changes, (QList<bool> { true, false }));
}

TEST_F(DocumentSaving, ASaveReplacesTheFileWholeAndMakesTheDocumentClean)
{
    document.edit(QStringLiteral("new content"));
    DocumentError error;
    ASSERT_TRUE(document.save(&error)) << error.description.toStdString();
    EXPECT_EQ(fileBytes(target), "new content");
    EXPECT_FALSE(document.isDocumentEdited());
    ASSERT_EQ(document.writtenPaths.size(), 1);
    EXPECT_NE(document.writtenPaths.first(), target); // the write goes to a file beside the target
    // Sharing a folder keeps both files on one file system, where a rename can replace the target
    // in one step.
    EXPECT_EQ(QFileInfo(document.writtenPaths.first()).absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_EQ(folderEntries(), QStringList { QStringLiteral("map.test") });
}

TEST_F(DocumentSaving, AFailedSaveLeavesTheOldFileByteForByte)
{
    document.edit(QStringLiteral("a long new content"));
    // The text has 18 characters, so the failing write leaves the 9 characters "a long ne" in its
    // file. Neither they nor the file itself may remain afterwards.
    document.failWrite = true;
    DocumentError error;
    EXPECT_FALSE(document.save(&error));
    EXPECT_EQ(error.description, QStringLiteral("disk full"));
    EXPECT_EQ(fileBytes(target), "original bytes");
    // The changes are not on disk, so the document must still count as edited.
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_EQ(folderEntries(), QStringList { QStringLiteral("map.test") });
}

TEST_F(DocumentSaving, AFolderThatCannotBeWrittenFailsTheSave)
{
    const QString locked = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString inside = locked + QStringLiteral("/map.test");
    writeFile(inside, "kept");
    // Without write permission no file can be created in the folder, while the execute permission
    // keeps the existing file reachable. That file is itself still writable, so the check below
    // also rules out falling back to writing it directly.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running with rights that ignore folder permissions";

    DocumentError error;
    EXPECT_FALSE(document.saveToUrl(inside, QStringLiteral("test.type"), Document::SaveOperation::saveAs, &error));
    // This text comes from writeToUrl above, which shows that the failure was in opening the file.
    // The path after it is not compared.
    EXPECT_TRUE(error.description.startsWith(QStringLiteral("Can not create zip file at: ")));
    EXPECT_EQ(fileBytes(inside), "kept");
    // A failed save-as must not move the document to the new file.
    EXPECT_EQ(*document.fileUrl(), target);
    // Write permission is given back so that the temporary folder can be removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(DocumentSaving, SaveAsTakesTheNewFileAndSaveToTakesNothing)
{
    document.edit(QStringLiteral("content"));
    const QString copy = folder.filePath(QStringLiteral("copy.test"));
    // The copy is written, but the document keeps its URL and stays edited, because its own file
    // is still out of date.
    ASSERT_TRUE(document.saveToUrl(copy, QStringLiteral("test.type"), Document::SaveOperation::saveTo, nullptr));
    EXPECT_EQ(fileBytes(copy), "content");
    EXPECT_EQ(*document.fileUrl(), target);
    EXPECT_TRUE(document.isDocumentEdited());

    const QString moved = folder.filePath(QStringLiteral("moved.test"));
    ASSERT_TRUE(document.saveToUrl(moved, QStringLiteral("test.type"), Document::SaveOperation::saveAs, nullptr));
    EXPECT_EQ(*document.fileUrl(), moved);
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(fileBytes(target), "original bytes");
}

TEST_F(DocumentSaving, ASaveKeepsTheFilesPermissions)
{
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Read back from disk because the flags reported can differ from those that were set.
    const QFile::Permissions before = QFile::permissions(target);
    document.edit(QStringLiteral("x"));
    ASSERT_TRUE(document.save(nullptr));
    EXPECT_EQ(QFile::permissions(target), before);
}

TEST_F(DocumentSaving, AutosaveWritesInPlaceAfterAChangeButNeverDuringAnUnfinishedOne)
{
    document.setAutosaveDelay(0);
    document.deferAutosave = true;
    document.edit(QStringLiteral("half typed"));
    EXPECT_TRUE(document.hasPendingAutosave());
    spinEventLoop(20);
    EXPECT_EQ(fileBytes(target), "original bytes");
    EXPECT_TRUE(document.hasPendingAutosave()); // it waits and tries again

    // No further edit follows, so the write can only come from the autosave that was left waiting.
    document.deferAutosave = false;
    spinEventLoop(20);
    EXPECT_EQ(fileBytes(target), "half typed");
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.hasPendingAutosave());
}

TEST(DocumentBase, UntitledOrCleanDocumentsAreNotAutosaved)
{
    TextDocument document;
    document.setAutosaveDelay(0);
    document.edit(QStringLiteral("x"));
    // Without a file URL there is nowhere to autosave to, so nothing is scheduled even though the
    // document is edited.
    EXPECT_FALSE(document.hasPendingAutosave());
    // Having nothing to autosave counts as success, whereas the explicit save below has to fail
    // with a reason.
    EXPECT_TRUE(document.autosaveIfNeeded(nullptr));
    EXPECT_TRUE(document.writtenPaths.isEmpty());
    DocumentError error;
    EXPECT_FALSE(document.save(&error));
    EXPECT_FALSE(error.description.isEmpty());
}

TEST(DocumentBase, WindowControllersBelongToTheirDocument)
{
    // Logs each call into a list owned by the test. The list is declared before the document and
    // so outlives the controllers that write to it.
    struct Recording : WindowController
    {
        QStringList* calls;
        explicit Recording(QStringList* c)
            : calls(c)
        {
        }
        void showWindow() override { *calls << "show"; }
        void closeWindow() override { *calls << "close"; }
        void setDocumentEdited(bool edited) override { *calls << (edited ? "edited" : "clean"); }
    };
    QStringList calls;
    auto document = std::make_unique<TextDocument>();
    // The document takes ownership of the raw pointer; the QPointer only watches and turns null on
    // deletion.
    QPointer<Recording> controller = new Recording(&calls);
    document->addWindowController(controller);
    // Adding the same controller twice must change nothing: there is one entry, and the expected
    // calls hold only one "clean".
    document->addWindowController(controller);
    EXPECT_EQ(document->windowControllers().size(), 1);
    EXPECT_EQ(controller->document(), document.get());
    document->showWindows();
    document->edit(QStringLiteral("x"));
    bool closed = false;
    QObject::connect(document.get(), &Document::closed, [&] { closed = true; });
    document->close();
    EXPECT_TRUE(closed);
    // The leading "clean" is sent on adding, so a new controller learns the current edited state
    // before it is shown.
    EXPECT_EQ(calls, (QStringList { "clean", "show", "edited", "close" }));
    document.reset();
    EXPECT_TRUE(controller.isNull());
}
