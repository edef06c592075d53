// test-widgets
#include "App/DocumentExportResponder.h"

#include "ExportSheet/ExportWindowController.h"
#include "ExportSheet/MapPrintOperation.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"

#include <QPrinter>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// A menu item that carries nothing but its selector. Its setters drop what they are given, so the
// tests read only the answer that validation returns.
class Item : public UserInterfaceItem
{
public:
    explicit Item(QString selector)
        : m_selector(std::move(selector))
    {
    }
    Kind itemKind() const override { return Kind::menuItem; }
    QString selector() const override { return m_selector; }
    QString title() const override { return QString(); }
    void setTitle(const QString&) override { }
    bool isHidden() const override { return false; }
    void setHidden(bool) override { }
    State state() const override { return State::off; }
    void setState(State) override { }

private:
    QString m_selector;
};

}

TEST(DocumentExportResponderTest, ExportOpensTheWindowsOneSheetAndPrintAsksFirst)
{
    ScopedSettings settings;
    KLDocument document;
    auto* controller = new WindowController;
    QWidget window;
    // Built while the controller has no document yet, so that the same responder can be asked
    // before and after the document is attached.
    DocumentExportResponder responder(controller, &window);
    Item exportItem(QStringLiteral("showExportWindow:"));
    EXPECT_FALSE(responder.validateMenuItem(exportItem)); // no document yet
    document.addWindowController(controller);
    EXPECT_TRUE(responder.validateMenuItem(exportItem));
    EXPECT_TRUE(responder.respondsToSelector(QStringLiteral("printDocument:")));

    responder.perform(QStringLiteral("showExportWindow:"), Sender::none());
    ExportWindowController* sheet = responder.exportWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->doc(), &document);
    EXPECT_EQ(sheet->sheetParent(), &window);
    // Ending the first sheet lets the command run a second time. It must come back with the same
    // controller, attached to the window again, and not with a new one.
    sheet->cancel();
    responder.perform(QStringLiteral("showExportWindow:"), Sender::none());
    EXPECT_EQ(responder.exportWindowController(), sheet);
    EXPECT_EQ(sheet->sheetParent(), &window);

    // Starts as portrait, so landscape can only have come from the printer that the panel was
    // handed.
    QPageLayout::Orientation asked = QPageLayout::Portrait;
    // Replaces the print panel, so no dialog waits for a user. It holds references to locals of
    // this test, which is why the previous panel is put back at the end.
    const auto previous = MapPrintOperation::setPrintPanel([&](QPrinter& printer, QWidget* parent) {
        EXPECT_EQ(parent, &window);
        asked = printer.pageLayout().orientation();
        return false;
    });
    responder.perform(QStringLiteral("printDocument:"), Sender::none());
    EXPECT_EQ(asked, QPageLayout::Landscape);
    MapPrintOperation::setPrintPanel(previous);
}
