/*
 * Gathers the built-in themes, each built anew, and sorts them by name.
 */
#include "Themes/BuiltInThemes.h"

#include <algorithm>

namespace kiteline {

QList<ProjectStyle> builtInStyles()
{
    QList<ProjectStyle> styles = { seaweedTheme(), caligraphyTheme(), caligraphyMonoTheme(), cyberTheme(),
        espressoTheme(), slimeTheme(), atlantisTheme(), sandboxTheme(), outrunTheme(), casualTheme(), spectralTheme(),
        midnightTheme(), patagoniaTheme(), patagoniaLightTheme(), monochromeTheme(), brightTheme(), darkTheme(),
        naturalTheme(), sunsetTheme(), lcdTheme(), tastyTheme(), omahaTheme(), omahaLightTheme(), omahaXLTheme() };
    // Canonically equivalent names compare equal, so compare their composed forms by code point.
    std::stable_sort(styles.begin(), styles.end(), [](const ProjectStyle& a, const ProjectStyle& b) {
        // Whole code points are compared because QString's own order goes by UTF-16 units, where
        // U+1F600 (first unit 0xD83D) would come before U+FF21. A prefix sorts first: "Omaha",
        // "Omaha Light", "Omaha XL".
        return a.name.normalized(QString::NormalizationForm_C).toUcs4()
            < b.name.normalized(QString::NormalizationForm_C).toUcs4();
    });
    return styles;
}

}
