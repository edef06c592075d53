/*
 * Turns the stored theme name into a freshly built theme, or Omaha when there is no match.
 */
#include "Themes/DefaultTheme.h"

#include "Model/Foundation/Settings.h"
#include "Themes/BuiltInThemes.h"

namespace kiteline {

namespace {

QString comparable(const QString& name)
{
    // toLower applies the full Unicode mappings; composing afterwards makes equivalent texts equal.
    return name.toLower().normalized(QString::NormalizationForm_C);
}

ProjectStyle builtInStyleNamed(const std::optional<QString>& storedName)
{
    if (storedName) {
        const QString wanted = comparable(*storedName);
        // builtInStyles() builds every theme for the search, which is skipped when no name is
        // stored. The first match is returned as a copy.
        for (const ProjectStyle& style : builtInStyles()) {
            if (comparable(style.name) == wanted)
                return style;
        }
    }
    return omahaTheme();
}

}

ProjectStyle currentDefaultProjectStyle()
{
    return builtInStyleNamed(Settings::standard().string(settingsKey::defaultProjectStyle));
}

}
