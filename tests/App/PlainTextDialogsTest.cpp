// test-widgets
#include "App/DocumentErrorPresenter.h"
#include "App/DocumentResponder.h"
#include "EditorWindow/EditorWindowTestSupport.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Document/DocumentController.h"
#include "Platform/Widgets/Alert.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace kiteline;

namespace {

// File names that are markup: a link past the link rule, and text that restyles the dialog.
const QString linkName = QStringLiteral("<a href=kl-probe:payload>CLICK HERE");
const QString styledName = QStringLiteral("<b><font size=6 color=red>Big & <i>loud"); // no "/" in a file name

// Catches what a dialog would hand to the desktop to open.
class UrlProbe : public QObject
{
    Q_OBJECT
public:
    UrlProbe()
    {
        // Qt calls the handler by its name, which is why open() is invokable and the class carries
        // Q_OBJECT. Handlers apply to the whole process, one for each scheme, so only one probe
        // should exist at a time.
        QDesktopServices::setUrlHandler(QStringLiteral("kl-probe"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
    }
    ~UrlProbe() override
    {
        // Qt would otherwise keep a handler object that no longer exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("kl-probe"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
    QList<QUrl> opened;
};

// Every label of the box shows its text as written and opens nothing, wherever it is clicked.
void expectShownAsWritten(QMessageBox* box, const QString& name, UrlProbe& probe)
{
    // A failed ASSERT leaves only this function. The caller still goes on to answer the box, so
    // the modal call returns and the test does not hang.
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    QStringList texts;
    const QList<QLabel*> labels = box->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // Labels without text, such as the one holding an icon, have nothing to compare.
        if (label->text().isEmpty())
            continue;
        texts.append(label->text());
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(label->openExternalLinks());
        EXPECT_FALSE(label->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        // Clicks on a grid 6 pixels wide and 5 high, starting at 2: a label 20 high is clicked in
        // rows 2, 7, 12 and 17. A link anywhere in the text would be hit without knowing where it
        // lies.
        for (int y = 2; y < label->height(); y += 5)
            for (int x = 2; x < label->width(); x += 6)
                QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    // The box may split its message over several labels, so the name is looked for in all the
    // texts together.
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(name)) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(probe.opened.isEmpty()) << probe.opened.value(0).toString().toStdString();
}

// Runs `show`, which opens a modal dialog, and checks the dialog once it is up; `answer` then
// closes it.
void checkModalDialog(const std::function<void()>& show, const QString& name,
    const std::function<void(QMessageBox*)>& answer = [](QMessageBox* box) { box->done(0); })
{
    UrlProbe probe;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    // The call to show() does not return while the dialog is open, but the dialog's own event loop
    // keeps timers running. The poll therefore finds the box from inside, checks it and closes it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the clicks and the answer, so the checks run once even if handling those
        // lets timers fire again.
        poll.stop();
        seen = true;
        expectShownAsWritten(box, name, probe);
        answer(box);
    });
    poll.start();
    show();
    // Without this a call that never opened a dialog would pass, since none of the checks would
    // have run.
    EXPECT_TRUE(seen);
}

class PlainTextDialogs : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString& name) const { return folder.filePath(name); }

    // A read-only document file of that name: saving into it fails with its name in the error.
    QString readOnlyDocument(const QString& base)
    {
        const QString file = path(base + QStringLiteral(".kiteline"));
        KLDocument document;
        DocumentError error;
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing.
        // The file is written in full first and loses its write permission afterwards.
        EXPECT_TRUE(document.writeToUrl(file, QString::fromLatin1(KLDocument::nativeType), &error));
        EXPECT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        return file;
    }

    QTemporaryDir folder;
};

TEST_P(PlainTextDialogs, TheOpenErrorShowsTheNameAsWritten)
{
    const QString file = path(GetParam() + QStringLiteral(".kiteline"));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The bytes begin with the signature of a ZIP entry, but no archive follows, so the file
    // exists and can be read and yet opening it as a document has to fail.
    damaged.write("PK\x03\x04 not really an archive");
    damaged.close();

    DocumentController controller;
    controller.setDocumentFactories([] { return new KLDocument; }, [](const QString&) { return new KLDocument; });
    controller.registerType(QString::fromLatin1(KLDocument::nativeType), { QStringLiteral("kiteline") });
    controller.setErrorPresenter(presentDocumentError);
    checkModalDialog([&] { controller.openDocumentsAtLaunch({ file }, true); }, GetParam());
    // A document that could not be read must not stay in the controller's list.
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_P(PlainTextDialogs, TheSaveFailureShowsTheNameAsWritten)
{
    KLDocument document;
    // The document's own file is the read-only one, so a plain save goes straight to the failing
    // write without asking for a name.
    document.setFileUrl(readOnlyDocument(GetParam()));
    QWidget window;
    window.show();
    checkModalDialog([&] { EXPECT_FALSE(DocumentResponder::saveDocument(document, &window)); }, GetParam());
}

TEST_P(PlainTextDialogs, AnAlertShowsItsTextsAsWritten)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    Alert alert;
    alert.setMessageText(QStringLiteral("Can not export file “%1”").arg(GetParam()));
    alert.setInformativeText(QStringLiteral("The file “%1.md” could not be written.").arg(GetParam()));
    int answer = 0;
    // Clicks the first button in place of the default answer, because the value that the alert
    // returns depends on the button pressed.
    checkModalDialog(
        [&] { answer = alert.runModalSheetForWindow(&window); }, GetParam(),
        [](QMessageBox* box) { box->buttons().value(0)->click(); });
    EXPECT_EQ(answer, Alert::firstButtonReturn);
}

// Each parameterised test runs once with the link and once with the styled text.
INSTANTIATE_TEST_SUITE_P(MarkupInNames, PlainTextDialogs, ::testing::Values(linkName, styledName));

class PlainTextEditorWindow : public kiteline::testing::EditorWindowFixture
{
};

TEST_F(PlainTextEditorWindow, ClosingAnUnsavableDocumentAsksWithTheNameAsWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(linkName + QStringLiteral(".kiteline"));
    {
        // A separate document writes the file and is gone after this block; the fixture's document
        // is then pointed at the file once it is read-only.
        KLDocument empty;
        DocumentError error;
        ASSERT_TRUE(empty.writeToUrl(file, QString::fromLatin1(KLDocument::nativeType), &error));
    }
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    document->setFileUrl(file);
    // A committed session leaves the document edited, and only an edited document makes closing
    // the window ask.
    document->beginEditingSession(QStringLiteral("Edit"));
    document->setProjectTitle(QStringLiteral("Changed"));
    document->commitEditingSession();
    // Lets queued work finish before the edited state is read.
    RunLoop::drain();
    ASSERT_TRUE(document->isDocumentEdited());

    // Cancel is pressed in place of the default answer, since it is what must leave the window
    // open.
    checkModalDialog([&] { window()->close(); }, linkName,
        [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(PlainTextEditorWindow, TheWindowTitleShowsTheNameAsWritten)
{
    // The title's "[*]" is Qt's mark of the edited state; one in a name is text.
    document->setFileUrl(QDir::temp().filePath(QStringLiteral("plan [*] <b>draft.kiteline")));
    // The native window holds the title as it is displayed, with Qt's edited mark already
    // resolved, whereas the widget's windowTitle() would return the text as it was set. The handle
    // exists only once the window has been created.
    ASSERT_NE(window()->windowHandle(), nullptr);
    EXPECT_EQ(window()->windowHandle()->title(), QStringLiteral("plan [*] <b>draft"));
}

}

#include "PlainTextDialogsTest.moc"
