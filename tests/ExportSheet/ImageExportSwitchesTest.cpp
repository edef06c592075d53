// test-widgets
#include "ExportSheet/ImageExportSwitches.h"

#include "ExportSheet/Modules/Image/ImageExporterModuleViewController.h"
#include "ExportSheet/Modules/PDF/PDFExporterModuleViewController.h"
#include "ExportSheetTestSupport.h"

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exportsheettest;

namespace {

// Checks the linked transparent-background and grid switches of the PDF and image modules,
// together with the settings behind them. Turning one switch on disables the other, and each click
// stores the values under keys built from a prefix for the module, so the two modules keep
// separate choices. Loading a view reads the stored pair and settles a conflict in favour of
// transparency.
class ImageSwitches : public ExportSheetFixture
{
protected:
    // The second argument chooses the key, not an expected value: true reads the transparency
    // setting, false the grid setting.
    bool stored(const QString& prefix, bool transparent)
    {
        return settings.settings().boolValue(transparent ? ImageExportSwitches::transparentBackgroundKey(prefix)
                                                         : ImageExportSwitches::renderGridKey(prefix));
    }
};

// The two switches of either module, as a test drives them.
struct Switches
{
    // Both pointers are borrowed from the module, which has to outlive this struct.
    QCheckBox* transparent;
    QCheckBox* grid;
    QString prefix;
};

// Loads the view before fetching the switches, so values a test stored earlier are already shown
// in them.
template <typename Module> Switches switchesOf(Module& module, const char* prefix)
{
    module.view();
    return { module.transparentBackgroundSwitch(), module.renderGridSwitch(), QString::fromLatin1(prefix) };
}

}

TEST_F(ImageSwitches, AtMostOneIsOnAndBothAreStoredAtEveryChange)
{
    PDFExporterModuleViewController pdf;
    ImageExporterModuleViewController image;
    for (const Switches& s : { switchesOf(pdf, "PDFExporterModuleViewController"),
             switchesOf(image, "ImageExporterModuleViewController") }) {
        SCOPED_TRACE(qPrintable(s.prefix));
        EXPECT_FALSE(s.transparent->isChecked());
        EXPECT_FALSE(s.grid->isChecked());
        EXPECT_TRUE(s.transparent->isEnabled());
        EXPECT_TRUE(s.grid->isEnabled());

        // click() acts as a user does: it toggles the box and emits clicked, which setChecked()
        // would not emit.
        s.grid->click();
        EXPECT_FALSE(s.transparent->isEnabled());
        EXPECT_TRUE(stored(s.prefix, false));
        s.grid->click();
        EXPECT_TRUE(s.transparent->isEnabled());

        s.transparent->click();
        EXPECT_FALSE(s.grid->isChecked());
        EXPECT_FALSE(s.grid->isEnabled());
        EXPECT_TRUE(stored(s.prefix, true));
        EXPECT_FALSE(stored(s.prefix, false));
        s.transparent->click();
        EXPECT_TRUE(s.grid->isEnabled());
        EXPECT_FALSE(s.grid->isChecked()); // enabled again, not turned on
        EXPECT_FALSE(stored(s.prefix, true));
    }
}

TEST_F(ImageSwitches, BothStoredOnShowTransparentAndStoreGridOff)
{
    for (const char* prefix : { "PDFExporterModuleViewController", "ImageExporterModuleViewController" }) {
        // Clicking cannot turn both switches on, so this state is written straight into the
        // settings, before the modules are created.
        settings.settings().setBool(ImageExportSwitches::transparentBackgroundKey(QString::fromLatin1(prefix)), true);
        settings.settings().setBool(ImageExportSwitches::renderGridKey(QString::fromLatin1(prefix)), true);
    }
    PDFExporterModuleViewController pdf;
    ImageExporterModuleViewController image;
    for (const Switches& s : { switchesOf(pdf, "PDFExporterModuleViewController"),
             switchesOf(image, "ImageExporterModuleViewController") }) {
        EXPECT_TRUE(s.transparent->isChecked());
        EXPECT_TRUE(s.transparent->isEnabled());
        EXPECT_FALSE(s.grid->isChecked());
        EXPECT_FALSE(s.grid->isEnabled());
        // No switch was clicked here: loading the view alone has written the corrected grid value
        // back.
        EXPECT_FALSE(stored(s.prefix, false));
    }
}
