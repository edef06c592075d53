// test-widgets
#include "ExportSheet/Modules/PlainText/PlainTextExporterModuleViewController.h"

#include "ExportSheet/ExportSheetTestSupport.h"

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exportsheettest;

namespace {

// Checks how the plain text module's indent pop-up and its hyphen and colon switches relate to the
// settings and to the written file. Loading the view fills the controls from the settings; a
// completed export or generalAction() stores them. The indent is stored as the index of the pop-up
// item, which makes the order of the items part of the stored format.
class PlainTextModule : public ExportSheetFixture
{
protected:
    qint64 storedIndent()
    {
        return settings.settings().integer(QLatin1String(PlainTextExporterModuleViewController::indentModeKey));
    }
    PlainTextExporterModuleViewController module;
};

}

TEST_F(PlainTextModule, ShowsTheStoredOptions)
{
    module.view();
    EXPECT_FALSE(module.hyphenateSwitch()->isChecked());
    EXPECT_FALSE(module.colonSwitch()->isChecked());
    EXPECT_EQ(module.indentPopUp()->currentText(), QStringLiteral("2 Spaces"));
    QStringList titles;
    for (int i = 0; i < module.indentPopUp()->count(); ++i)
        titles << module.indentPopUp()->itemText(i);
    // Moving an item would change the meaning of numbers already stored, so the order is checked
    // as well as the titles.
    EXPECT_EQ(titles, (QStringList { "2 Spaces", "Tab", "1 Space", "4 Spaces" }));

    struct Case
    {
        qint64 stored;
        const char* title;
    };
    // Valid modes run from 0 to 3. Both 7 and -1 fall outside and show the first item, "2 Spaces".
    for (const Case& test : { Case { 1, "Tab" }, Case { 2, "1 Space" }, Case { 3, "4 Spaces" }, Case { 7, "2 Spaces" },
             Case { -1, "2 Spaces" } }) {
        settings.settings().setInteger(
            QLatin1String(PlainTextExporterModuleViewController::indentModeKey), test.stored);
        settings.settings().setBool(QLatin1String(PlainTextExporterModuleViewController::hyphenateKey), true);
        // A new module is needed for each case, since its view has to be loaded after the settings
        // are written.
        PlainTextExporterModuleViewController fresh;
        fresh.view();
        EXPECT_EQ(fresh.indentPopUp()->currentText(), QString::fromLatin1(test.title));
        EXPECT_TRUE(fresh.hyphenateSwitch()->isChecked());
    }
    // An out-of-range mode is stored back as 0 at the next change.
    settings.settings().setInteger(QLatin1String(PlainTextExporterModuleViewController::indentModeKey), 7);
    PlainTextExporterModuleViewController fresh;
    fresh.view();
    // What gets stored is the index now shown, so the 7 that appeared as "2 Spaces" becomes 0.
    fresh.generalAction();
    EXPECT_EQ(storedIndent(), 0);
}

TEST_F(PlainTextModule, ExportUsesTheControlsAndStoresThemOnlyWhenWritten)
{
    ScriptedSavePanels panels;
    module.view();
    module.setDocument(&document);
    module.indentPopUp()->setCurrentText(QStringLiteral("Tab"));
    module.colonSwitch()->setChecked(true);

    EXPECT_TRUE(module.exportToFile()); // cancelled: nothing stored
    // Asks for the object because a number could not tell a missing key from a stored 0.
    EXPECT_FALSE(settings.settings().object(QLatin1String(PlainTextExporterModuleViewController::indentModeKey)));

    panels.answer = path(QStringLiteral("map.txt"));
    EXPECT_FALSE(module.exportToFile());
    // "Tab" puts one tab before the child, which is one level down, and the colon setting adds a
    // colon to both lines.
    EXPECT_EQ(readAll(path(QStringLiteral("map.txt"))), QByteArray("Root:\n\tChild\n"));
    EXPECT_EQ(storedIndent(), 1);
    EXPECT_TRUE(settings.settings().boolValue(QLatin1String(PlainTextExporterModuleViewController::appendColonKey)));
    EXPECT_FALSE(settings.settings().boolValue(QLatin1String(PlainTextExporterModuleViewController::hyphenateKey)));
}
