#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"

#include <QList>

namespace kiteline {

// The shared point sizes of the themes' larger (root) and smaller (main and sub) fonts.
inline constexpr double themeFontSizeLarge = 20.0;
inline constexpr double themeFontSizeSmall = 16.0;

// Each builder makes its theme anew on every call; `current` and `defaults` are equal.
ProjectStyle omahaTheme(); // the default theme
ProjectStyle omahaLightTheme();
ProjectStyle omahaXLTheme();

ProjectStyle caligraphyTheme();
ProjectStyle tastyTheme();
ProjectStyle lcdTheme();

ProjectStyle brightTheme();
ProjectStyle darkTheme();
ProjectStyle naturalTheme();
ProjectStyle sunsetTheme();

ProjectStyle atlantisTheme();
ProjectStyle caligraphyMonoTheme();
ProjectStyle casualTheme();
ProjectStyle cyberTheme();
ProjectStyle espressoTheme();
ProjectStyle midnightTheme();
ProjectStyle monochromeTheme();

ProjectStyle outrunTheme();
ProjectStyle patagoniaTheme();
ProjectStyle patagoniaLightTheme();
ProjectStyle sandboxTheme();
ProjectStyle seaweedTheme();
ProjectStyle slimeTheme();
ProjectStyle spectralTheme();

// All 24 built-in themes, built anew and sorted by name (case-sensitive, by code point).
QList<ProjectStyle> builtInStyles();

}
