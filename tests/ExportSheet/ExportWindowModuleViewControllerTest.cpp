// test-widgets
#include "ExportSheet/ExportWindowModuleViewController.h"

#include "ExportSheet/ExportWindowController.h"
#include "ExportSheet/Modules/Image/ImageExporterModuleViewController.h"
#include "ExportSheet/Modules/Markdown/MarkdownExporterModuleViewController.h"
#include "ExportSheet/Modules/OPML/OPMLExporterModuleViewController.h"
#include "ExportSheet/Modules/PDF/PDFExporterModuleViewController.h"
#include "ExportSheet/Modules/PlainText/PlainTextExporterModuleViewController.h"
#include "ExportSheet/Modules/RichText/RichTextExporterModuleViewController.h"
#include "ExportSheet/Modules/YAML/YAMLExporterModuleViewController.h"
#include "ExportSheetTestSupport.h"
#include "Graphics/NSImageExtensionError.h"
#include "Platform/Runtime/MessageError.h"

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exportsheettest;

namespace {

// Checks the export modules that one ExportWindowController holds, and the save panel they ask for
// a path. ScriptedSavePanels stands in for the user: it records each request in `asked` and
// replies with `answer`, where no answer means cancelled. A module gets its view loaded and its
// document set before exportToFile(), which returns true when the panel was cancelled and false
// once the file is written. Failures travel as exceptions, which thrownText() turns into
// comparable text.
class ExportModules : public ExportSheetFixture
{
protected:
    ExportWindowController sheet;
};

// A module that claims pasteboard export, or not, without carrying it out.
class BareModule final : public ExportWindowModuleViewController
{
public:
    // The flag selects which of the base class's two errors exportToPaseboard() throws: false
    // gives the "not supported" text, true gets past that check and ends at "Implement in
    // subclass!".
    explicit BareModule(bool claimsPasteboard)
        : ExportWindowModuleViewController(QStringLiteral("BareModule"))
        , m_claims(claimsPasteboard)
    {
    }
    QString exportTypeName() const override { return QStringLiteral("Bare"); }
    bool exportToFile() override { return true; }
    QString toolbarItemIdentifier() const override { return QStringLiteral("bareToolbarItem"); }
    bool canExportToPasteboard() const override { return m_claims; }

protected:
    QWidget* loadView() override { return new QWidget; }

private:
    bool m_claims;
};

// Runs the action and returns the user-visible text of whatever it throws. The fixed text for the
// normal path makes a missing exception fail the comparison with a readable message.
QString thrownText(const std::function<void()>& action)
{
    try {
        // Everything is caught because the modules also throw plain enum values such as
        // NSImageExtensionError, which a handler for std::exception would let through.
        action();
    } catch (...) {
        // std::current_exception() has to be called inside the handler; after it, the pointer
        // would be null.
        return ExportWindowModuleViewController::localizedDescription(std::current_exception());
    }
    return QStringLiteral("<nothing thrown>");
}

}

TEST_F(ExportModules, FixedAnswersAndFileTypes)
{
    ScriptedSavePanels panels;
    struct Case
    {
        ExportWindowModuleViewController* module;
        const char* name;
        const char* nib;
        QStringList types;
    };
    // These are the answers with nothing stored in the settings, so rich text allows docx alone.
    // The order of the types counts: the first one is added to a name that has no allowed
    // extension.
    const Case cases[] = {
        { sheet.plainTextModule(), "Plain Text", "PlainTextExporterModule", { "txt" } },
        { sheet.richTextModule(), "Rich Text", "RichTextExporterModule", { "docx" } },
        { sheet.markdownModule(), "Markdown Document", "MarkdownExporterModule", { "md", "markdown" } },
        { sheet.yamlModule(), "YAML Document", "YAMLExporterModule", { "yml", "yaml" } },
        { sheet.opmlModule(), "OPML Document", "OPMLExporterModule", { "opml" } },
        { sheet.pdfModule(), "PDF Document", "PDFExporterModule", { "pdf" } },
        { sheet.imageModule(), "PNG Image", "ImageExporterModule", { "png" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.module->exportTypeName(), QString::fromLatin1(test.name));
        EXPECT_EQ(test.module->nibName(), QString::fromLatin1(test.nib));
        EXPECT_TRUE(test.module->canExportToPasteboard());
        test.module->view();
        test.module->setDocument(&document);
        // Emptied on each pass so that the size of 1 and first() below belong to this module;
        // otherwise the second module would find two requests.
        panels.asked.clear();
        EXPECT_TRUE(test.module->exportToFile()); // cancelled
        // An assertion that stops the test, because first() must not be called on an empty list.
        ASSERT_EQ(panels.asked.size(), 1);
        EXPECT_EQ(panels.asked.first().allowedFileTypes, test.types);
        EXPECT_FALSE(panels.asked.first().allowsOtherFileTypes);
    }
}

TEST_F(ExportModules, EveryModuleWritesItsFormat)
{
    ScriptedSavePanels panels;
    struct Case
    {
        ExportWindowModuleViewController* module;
        const char* file;
        QByteArray start;
    };
    // Only the opening bytes are compared. A docx file is a ZIP archive and so starts with "PK";
    // in the PNG entry the hex escape ends after 89 because P is not a hex digit.
    const Case cases[] = {
        { sheet.plainTextModule(), "map.txt", "Root\n" },
        { sheet.richTextModule(), "map.docx", "PK" },
        { sheet.markdownModule(), "map.md", "# Root" },
        { sheet.yamlModule(), "map.yml", "Root:\n" },
        { sheet.opmlModule(), "map.opml", "<?xml" },
        { sheet.pdfModule(), "map.pdf", "%PDF" },
        { sheet.imageModule(), "map.png", "\x89PNG" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        test.module->view();
        test.module->setDocument(&document);
        panels.answer = path(QString::fromLatin1(test.file));
        // False means the file was written; a cancelled panel would give true and leave nothing to
        // read.
        EXPECT_FALSE(test.module->exportToFile());
        EXPECT_TRUE(readAll(*panels.answer).startsWith(test.start)) << readAll(*panels.answer).left(20).toStdString();
    }
    // A name without an allowed extension gets the first one.
    panels.answer = path(QStringLiteral("notes.doc"));
    // The module still has the view and the document it was given in the loop, so only the answer
    // changes.
    EXPECT_FALSE(sheet.markdownModule()->exportToFile());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("notes.doc.md"))));
}

TEST_F(ExportModules, SavePanelSuggestsTheFileNameWithoutItsLastExtension)
{
    ScriptedSavePanels panels;
    BareModule module(false);
    // Unlike exportToFile(), the panel can be shown without a document. No answer is scripted, so
    // the result is std::nullopt, as after a cancel.
    EXPECT_EQ(module.showSavePanel({ QStringLiteral("txt") }), std::nullopt);
    module.setDocument(&document);
    module.showSavePanel({ QStringLiteral("txt") });
    // Two dots in the name show where it is cut: "plan.v2.kiteline" must become "plan.v2", while a
    // cut at the first dot would leave "plan".
    document.setFileUrl(path(QStringLiteral("plan.v2.kiteline")));
    module.showSavePanel({ QStringLiteral("txt") });
    ASSERT_EQ(panels.asked.size(), 3);
    EXPECT_EQ(panels.asked[0].nameFieldStringValue, QString());
    EXPECT_EQ(panels.asked[1].nameFieldStringValue, QString()); // untitled
    EXPECT_EQ(panels.asked[2].nameFieldStringValue, QStringLiteral("plan.v2"));
}

// Needs no fixture, since enforcedFileName() is called directly with a name and a list of types.
TEST(SavePanelExtension, NamesGetAnAllowedExtension)
{
    struct Case
    {
        const char* name;
        QStringList allowed;
        const char* expected;
    };
    // Extensions match without regard to case, so "RTF" stays. A foreign extension is kept and the
    // first allowed one added behind it: "notes.doc" becomes "notes.doc.rtf". The dot in the
    // folder "v1.2" does not count as an extension, and an empty list accepts the name as it is.
    const Case cases[] = {
        { "/t/notes.rtf", { "rtf" }, "/t/notes.rtf" },
        { "/t/notes.RTF", { "rtf" }, "/t/notes.RTF" },
        { "/t/notes.doc", { "rtf" }, "/t/notes.doc.rtf" },
        { "/t/notes", { "md", "markdown" }, "/t/notes.md" },
        { "/t/notes.markdown", { "md", "markdown" }, "/t/notes.markdown" },
        { "/t/v1.2/notes", { "yml", "yaml" }, "/t/v1.2/notes.yml" },
        { "/t/notes.txt", {}, "/t/notes.txt" },
    };
    for (const Case& test : cases)
        EXPECT_EQ(SavePanel::enforcedFileName(QString::fromLatin1(test.name), test.allowed),
            QString::fromLatin1(test.expected));
}

TEST_F(ExportModules, NoDocumentIsAnErrorBeforeAnyPanel)
{
    ScriptedSavePanels panels;
    // The casts give both pointers the same type, without which the braced list could not be
    // deduced for the loop.
    for (ExportWindowModuleViewController* module :
        { static_cast<ExportWindowModuleViewController*>(sheet.plainTextModule()),
            static_cast<ExportWindowModuleViewController*>(sheet.imageModule()) }) {
        // The view is loaded but setDocument() is left out, so the document is the one thing the
        // export lacks.
        module->view();
        const QString text = thrownText([&] { module->exportToFile(); });
        EXPECT_TRUE(text.contains(QStringLiteral(" export() - no document found"))) << qPrintable(text);
    }
    // The missing document has to be noticed first, so that nobody picks a file name for an export
    // that cannot happen.
    EXPECT_TRUE(panels.asked.isEmpty());
}

TEST_F(ExportModules, BasePasteboardErrorsAndErrorTexts)
{
    EXPECT_EQ(thrownText([] { BareModule(false).exportToPaseboard(); }),
        QStringLiteral("Export to Pasteboard is not supported for this content type"));
    EXPECT_TRUE(thrownText([] {
        BareModule(true).exportToPaseboard();
    }).endsWith(QStringLiteral("exportToPaseboard() - Implement in subclass!")));
    // A bare enum value has no text of its own, so the description is put together from the type
    // name and the code, here 0.
    EXPECT_EQ(thrownText([] { throw NSImageExtensionError::unwrappingPNGRepresentationFailed; }),
        QStringLiteral("The operation couldn’t be completed. (Kiteline.NSImageExtensionError error 0.)"));

    // A picture of nothing gives no PNG: the image module says so.
    ScriptedSavePanels panels;
    // With a path scripted, the export gets past the panel and reaches the rendering, where this
    // case is meant to fail.
    panels.answer = path(QStringLiteral("empty.png"));
    // The project is copied, changed and set again; changing the copy alone would not reach the
    // document.
    KLProject project = document.project();
    project.graph = Graph();
    document.setProject(project);
    sheet.imageModule()->view();
    sheet.imageModule()->setDocument(&document);
    EXPECT_EQ(thrownText([&] { sheet.imageModule()->exportToFile(); }),
        QStringLiteral("The operation couldn’t be completed. (Kiteline.NSImageExtensionError error 0.)"));
    // The PNG bytes must exist before the file is created, so the failure leaves no empty file at
    // the chosen path.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("empty.png"))));
}
