// test-widgets
#include "ExportSheet/ExportWindowController.h"

#include "ExportSheet/Modules/Image/ImageExporterModuleViewController.h"
#include "ExportSheet/Modules/Markdown/MarkdownExporterModuleViewController.h"
#include "ExportSheet/Modules/OPML/OPMLExporterModuleViewController.h"
#include "ExportSheet/Modules/PDF/PDFExporterModuleViewController.h"
#include "ExportSheet/Modules/PlainText/PlainTextExporterModuleViewController.h"
#include "ExportSheet/Modules/RichText/RichTextExporterModuleViewController.h"
#include "ExportSheet/Modules/YAML/YAMLExporterModuleViewController.h"
#include "ExportSheetTestSupport.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exportsheettest;

namespace {

// Drives the export sheet through ExportWindowController: it opens the sheet on a window, picks
// modules from the toolbar, exports to a file or copies to the pasteboard, then checks the shown
// module, the alert and the code sent with sheetDidEnd. The shown module's index is kept in the
// settings, so a test that needs a certain module stores its index before calling openSheet().
// That helper sets the document first and then begins the sheet. File exports go through scripted
// save panels, so no real dialog waits for input.
class ExportSheet : public ExportSheetFixture
{
protected:
    // A controller whose sheet is shown on the document window.
    std::unique_ptr<ExportWindowController> openSheet()
    {
        auto controller = std::make_unique<ExportWindowController>();
        controller->setDoc(&document);
        controller->beginSheet(&documentWindow);
        return controller;
    }
    // Finds the action by its object name and gives null when none matches. Callers use the result
    // directly, so they must pass an identifier the toolbar holds.
    static QAction* toolbarItem(ExportWindowController& controller, const QString& identifier)
    {
        for (QAction* action : controller.toolbar()->actions())
            if (action->objectName() == identifier)
                return action;
        return nullptr;
    }
    // Reads the raw setting, so a test can compare what was stored with what the controller shows.
    qint64 storedIndex()
    {
        return settings.settings().integer(QLatin1String(ExportWindowController::lastShownModuleIndexKey));
    }

    // A fixture member, so it outlives the controllers that tests hold as locals.
    QMainWindow documentWindow;
};

}

TEST_F(ExportSheet, RemembersTheShownModuleByItsIndex)
{
    struct Case
    {
        // No value means the key is removed, which is not the same as storing 0.
        std::optional<qint64> stored;
        const char* identifier;
    };
    // Valid indexes run from 0 to 6. The values 7 and -1 lie just outside either end and fall back
    // to the plain text module, as a missing key does.
    const Case cases[] = {
        { std::nullopt, "plainTextToolbarItem" },
        { 3, "opmlToolbarItem" },
        { 4, "yamlToolbarItem" },
        { 7, "plainTextToolbarItem" },
        { -1, "plainTextToolbarItem" },
    };
    for (const Case& test : cases) {
        if (test.stored)
            settings.settings().setInteger(
                QLatin1String(ExportWindowController::lastShownModuleIndexKey), *test.stored);
        else
            settings.settings().removeValue(QLatin1String(ExportWindowController::lastShownModuleIndexKey));
        const auto controller = openSheet();
        ASSERT_TRUE(controller->currentModule());
        EXPECT_EQ(controller->currentModule()->toolbarItemIdentifier(), QString::fromLatin1(test.identifier));
        EXPECT_EQ(controller->selectedItemIdentifier(), QString::fromLatin1(test.identifier));
        EXPECT_EQ(controller->currentModule()->document(), &document);
        // Opening also writes the index back, so a stored 7 becomes 0 once the plain text module
        // is shown.
        EXPECT_EQ(storedIndex(), *controller->indexOfModule(controller->currentModule()));
    }
}

TEST_F(ExportSheet, ToolbarItemsShowTheirModules)
{
    // Nothing is stored yet, so the sheet starts on the plain text module, which the checks below
    // expect to be replaced.
    const auto controller = openSheet();
    toolbarItem(*controller, QStringLiteral("pdfToolbarItem"))->trigger();
    EXPECT_EQ(controller->currentModule(), controller->pdfModule());
    EXPECT_EQ(storedIndex(), 5);
    EXPECT_EQ(controller->plainTextModule()->document(), nullptr); // the replaced module lets go
    EXPECT_EQ(controller->pdfModule()->view()->parentWidget(), controller->moduleHostView());
    EXPECT_FALSE(controller->plainTextModule()->view()->isVisible());
    EXPECT_TRUE(controller->exportToPasteboardButton()->isEnabled());

    // Choosing the shown item again stores its index again.
    settings.settings().setInteger(QLatin1String(ExportWindowController::lastShownModuleIndexKey), 0);
    // The 0 stored just before makes the write visible: if the handler skipped a module that is
    // already shown, the key would still read 0.
    toolbarItem(*controller, QStringLiteral("pdfToolbarItem"))->trigger();
    EXPECT_EQ(controller->currentModule(), controller->pdfModule());
    EXPECT_EQ(storedIndex(), 5);

    // Senders that are no toolbar item, and identifiers of none of the seven, change nothing.
    QPushButton button;
    // The button carries a valid identifier, so only its type can be the reason it is ignored.
    button.setObjectName(QStringLiteral("imageToolbarItem"));
    controller->toolbarActionTrigger(&button);
    QAction stranger(QStringLiteral("Other"));
    stranger.setObjectName(QStringLiteral("otherToolbarItem"));
    // The opposite case: the right type of sender with an unknown identifier.
    controller->toolbarActionTrigger(&stranger);
    controller->toolbarActionTrigger(nullptr);
    EXPECT_EQ(controller->currentModule(), controller->pdfModule());

    // Reopened, the sheet shows the same module without reading the key; a new sheet starts there too.
    controller->cancel();
    settings.settings().setInteger(QLatin1String(ExportWindowController::lastShownModuleIndexKey), 1);
    controller->beginSheet(&documentWindow);
    // The key says 1, yet the PDF module stays, so a reopened controller relies on its own state.
    EXPECT_EQ(controller->currentModule(), controller->pdfModule());
    settings.settings().setInteger(QLatin1String(ExportWindowController::lastShownModuleIndexKey), 5);
    // The temporary controller lives until the end of this statement, long enough for its
    // identifier to be read.
    EXPECT_EQ(openSheet()->currentModule()->toolbarItemIdentifier(), QStringLiteral("pdfToolbarItem"));

    // Every item, in the index table's order.
    const char* identifiers[] = { "plainTextToolbarItem", "richTextToolbarItem", "markdownToolbarItem",
        "opmlToolbarItem", "yamlToolbarItem", "pdfToolbarItem", "imageToolbarItem" };
    // Ties three things together for each index: the toolbar identifier, moduleForIndex() and the
    // stored value. A module moved in one place but not in the others fails here.
    for (int index = 0; index < 7; ++index) {
        toolbarItem(*controller, QString::fromLatin1(identifiers[index]))->trigger();
        EXPECT_EQ(controller->currentModule(), controller->moduleForIndex(index));
        EXPECT_EQ(storedIndex(), index);
    }
}

TEST_F(ExportSheet, ExportEndsTheSheetOnlyWhenTheFileIsWritten)
{
    // Has no answer yet, so the first panel cancels. Its destructor puts the previous panel
    // factory back.
    ScriptedSavePanels panels;
    const auto controller = openSheet();
    QSignalSpy ended(controller.get(), &ExportWindowController::sheetDidEnd);

    // Cancelled: the sheet stays, no alert, no file.
    controller->performExport();
    EXPECT_EQ(panels.asked.size(), 1);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(controller->currentAlert());
    EXPECT_EQ(controller->sheetParent(), &documentWindow);

    // A failed write shows the error and keeps the sheet.
    panels.answer = path(QStringLiteral("missing/map.txt"));
    controller->performExport();
    ASSERT_TRUE(controller->currentAlert());
    EXPECT_EQ(controller->currentAlert()->messageText(), QStringLiteral("Can not export file"));
    EXPECT_TRUE(controller->currentAlert()->informativeText().contains(QStringLiteral("map.txt")));
    EXPECT_EQ(ended.count(), 0);
    controller->currentAlert()->buttons().first()->click();
    // No event loop runs here, so objects waiting for deferred deletion stay alive until these
    // events are sent by hand; only then can the alert be expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(controller->currentAlert());

    // Written: the sheet ends with the OK code.
    panels.answer = path(QStringLiteral("map.txt"));
    controller->performExport();
    // Each level is indented by two spaces, so the child of the root gets one step.
    EXPECT_EQ(readAll(path(QStringLiteral("map.txt"))), QByteArray("Root\n  Child\n"));
    // The count covers all three attempts, so neither the cancelled nor the failed export may have
    // ended the sheet.
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.first().first().toInt(), ExportWindowController::okResponse);
    EXPECT_FALSE(controller->sheetParent());

    // Once the sheet is gone, the end steps do nothing.
    controller->cancel();
    // The count stays at 1, so a late cancel neither sends a second signal nor replaces the OK
    // code.
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(ExportSheet, CancelAndEscapeEndTheSheetWithTheCancelCode)
{
    const auto controller = openSheet();
    QSignalSpy ended(controller.get(), &ExportWindowController::sheetDidEnd);
    controller->cancel();
    ASSERT_EQ(ended.count(), 1);
    // Taking the entry out empties the spy, so the second round can expect a count of 1 again.
    EXPECT_EQ(ended.takeFirst().first().toInt(), ExportWindowController::cancelResponse);
    controller->beginSheet(&documentWindow);
    // QDialog calls reject() when Escape is pressed, so this follows the same path without a key
    // event.
    controller->window()->reject();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.takeFirst().first().toInt(), ExportWindowController::cancelResponse);
}

TEST_F(ExportSheet, AModuleWithoutItsDocumentShowsTheErrorAndKeepsTheSheet)
{
    ScriptedSavePanels panels;
    panels.answer = path(QStringLiteral("map.txt"));
    // A document of its own on the heap, so that it can be destroyed while the sheet is still
    // open.
    auto gone = std::make_unique<KLDocument>();
    auto controller = std::make_unique<ExportWindowController>();
    controller->setDoc(gone.get());
    controller->beginSheet(&documentWindow);
    // The controller was given only a raw pointer, and the module has to notice that the document
    // is gone.
    gone.reset();
    QSignalSpy ended(controller.get(), &ExportWindowController::sheetDidEnd);

    controller->performExport();
    ASSERT_TRUE(controller->currentAlert());
    EXPECT_EQ(controller->currentAlert()->messageText(), QStringLiteral("Can not export file"));
    // The text ends with the reason and also names the source file of the module that raised the
    // error.
    EXPECT_TRUE(controller->currentAlert()->informativeText().endsWith(QStringLiteral("no document found")));
    EXPECT_TRUE(controller->currentAlert()->informativeText().contains(
        QStringLiteral("PlainTextExporterModuleViewController.cpp")));
    // The missing document is found before any panel is shown, so the user is not asked for a file
    // that cannot be written.
    EXPECT_TRUE(panels.asked.isEmpty());

    // The first alert has not been dismissed. The changed message shows that the current alert is
    // now the one for the failed copy.
    controller->copyToPasteBoard();
    ASSERT_TRUE(controller->currentAlert());
    EXPECT_EQ(controller->currentAlert()->messageText(), QStringLiteral("Can not export to pasteboard"));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("map.txt"))));
}

TEST_F(ExportSheet, ASuccessfulCopyTellsOfItUntilTheUserSaysNoMore)
{
    // Index 2 is the Markdown module, which explains the "# Root" heading and the format name in
    // the alert.
    settings.settings().setInteger(QLatin1String(ExportWindowController::lastShownModuleIndexKey), 2);
    // The order matters: false first keeps the alert for the second pass, and true last leaves it
    // suppressed for the check after the loop.
    for (const bool suppress : { false, true }) {
        const auto controller = openSheet();
        QSignalSpy ended(controller.get(), &ExportWindowController::sheetDidEnd);
        controller->copyToPasteBoard();
        EXPECT_TRUE(Pasteboard::general()
                        .stringForType(QStringLiteral("text/plain"))
                        .value_or(QString())
                        .startsWith(QStringLiteral("# Root\n")));
        Alert* alert = controller->currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->messageText(), QStringLiteral("Contents copied to pasteboard"));
        EXPECT_EQ(alert->informativeText(),
            QStringLiteral("The contents have been copied to the pasteboard as Markdown Document. You can paste the "
                           "contents into any app that supports Markdown Document."));
        ASSERT_TRUE(alert->suppressionButton());
        // The copy is already done, but the sheet waits until the alert is answered.
        EXPECT_EQ(ended.count(), 0);
        // Set before the click, because the choice is stored when the alert closes.
        alert->suppressionButton()->setChecked(suppress);
        alert->buttons().first()->click();
        EXPECT_EQ(settings.settings().boolValue(QLatin1String(ExportWindowController::copySuccessAlertSuppressionKey)),
            suppress);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended.first().first().toInt(), ExportWindowController::okResponse);
    }
    // Suppressed: the sheet ends at once.
    const auto controller = openSheet();
    QSignalSpy ended(controller.get(), &ExportWindowController::sheetDidEnd);
    controller->copyToPasteBoard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(controller->currentAlert());
    // With no alert to answer, the copy alone ends the sheet, and it does so once.
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(ExportSheet, CopyingRichTextIsRTFWhateverTheFormat)
{
    // Index 1 is the rich text module, so its format menu is the one in use.
    settings.settings().setInteger(QLatin1String(ExportWindowController::lastShownModuleIndexKey), 1);
    // With the success alert suppressed, each copy ends the sheet at once and leaves no alert to
    // dismiss between formats.
    settings.settings().setBool(QLatin1String(ExportWindowController::copySuccessAlertSuppressionKey), true);
    const auto controller = openSheet();
    for (const char* format : { "Microsoft Word (.docx)", "Rich Text Format (.rtf)" }) {
        controller->richTextModule()->formatPopUp()->setCurrentText(QString::fromLatin1(format));
        controller->copyToPasteBoard();
        // Compares the whole list, so an additional type beside RTF would fail too, even with Word
        // chosen.
        EXPECT_EQ(Pasteboard::general().types(), QStringList { QStringLiteral("text/rtf") });
        // The copy has ended the sheet, so it is begun again for the next format; the controller
        // still shows the rich text module.
        controller->beginSheet(&documentWindow);
    }
}
