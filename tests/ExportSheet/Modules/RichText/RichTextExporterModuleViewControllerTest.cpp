// test-widgets
#include "ExportSheet/Modules/RichText/RichTextExporterModuleViewController.h"

#include "ExportSheet/ExportSheetTestSupport.h"

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exportsheettest;

namespace {

// Checks the rich text module's format pop-up and colour switch. The chosen format decides both
// the file type the save panel allows and the kind of file written. Loading the view reads the
// stored choices, and an export that writes a file stores them again.
class RichTextModule : public ExportSheetFixture
{
protected:
    RichTextExporterModuleViewController module;
};

}

TEST_F(RichTextModule, ColorsOnAndWordByDefault)
{
    module.view();
    EXPECT_TRUE(module.colorSwitch()->isChecked()); // the registered default
    EXPECT_EQ(module.formatPopUp()->currentText(), QStringLiteral("Microsoft Word (.docx)"));
    EXPECT_EQ(module.allowedFileTypes(), QStringList { QStringLiteral("docx") });

    // The format is stored as the title of the pop-up item, not as an index, so this text has to
    // match the item exactly.
    settings.settings().setString(QLatin1String(RichTextExporterModuleViewController::exportFormatKey),
        QStringLiteral("Rich Text Format (.rtf)"));
    // False must be stored explicitly, because a missing value falls back to the registered
    // default, which is on.
    settings.settings().setBool(QLatin1String(RichTextExporterModuleViewController::keepColorsKey), false);
    RichTextExporterModuleViewController stored;
    stored.view();
    EXPECT_FALSE(stored.colorSwitch()->isChecked());
    EXPECT_EQ(stored.allowedFileTypes(), QStringList { QStringLiteral("rtf") });
}

TEST_F(RichTextModule, WritesTheChosenFormatAndStoresTheControls)
{
    ScriptedSavePanels panels;
    module.view();
    module.setDocument(&document);
    module.formatPopUp()->setCurrentText(QStringLiteral("Rich Text Format (.rtf)"));
    module.colorSwitch()->setChecked(false);
    panels.answer = path(QStringLiteral("map.rtf"));
    EXPECT_FALSE(module.exportToFile());
    // The allowed type follows the pop-up as it stands at export time, although the new format has
    // not been stored yet.
    EXPECT_EQ(panels.asked.first().allowedFileTypes, QStringList { QStringLiteral("rtf") });
    EXPECT_TRUE(readAll(path(QStringLiteral("map.rtf"))).startsWith("{\\rtf1"));
    EXPECT_EQ(settings.settings().string(QLatin1String(RichTextExporterModuleViewController::exportFormatKey)),
        QStringLiteral("Rich Text Format (.rtf)"));
    EXPECT_FALSE(settings.settings().boolValue(QLatin1String(RichTextExporterModuleViewController::keepColorsKey)));

    // No selected item removes the stored format.
    module.formatPopUp()->setCurrentIndex(-1);
    // With index -1 the pop-up has no current item. The key is then removed instead of being
    // stored with an empty title, so the lookup below finds no object.
    module.generalAction();
    EXPECT_FALSE(settings.settings().object(QLatin1String(RichTextExporterModuleViewController::exportFormatKey)));
}
