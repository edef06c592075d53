#pragma once

#include "Model/Project/NodeStyle/NodeStyle.h"
#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Platform/Values/Color.h"
#include "Platform/Values/Font.h"

#include <QList>
#include <QString>

#include <optional>

namespace kiteline::themes {

// The face of that name at that size, or the system font of the same size when no installed
// face has the name. Each font of a theme falls back by itself, silently.
Font font(const QString& name, double size);

// Word capitalisation: the first letter of every word upper case, every other letter lower case.
QString capitalized(const QString& text);

// colorWithCalibratedHue:saturation:brightness:alpha:, converted once to calibrated RGB.
Color calibratedHSB(double hue, double saturation, double brightness, double alpha = 1.0);

// The named colours the themes use besides white, black and orange.
Color grayColor();      // calibrated white 0.5
Color darkGrayColor();  // calibrated white 1/3
Color lightGrayColor(); // calibrated white 2/3
Color greenColor();     // calibrated RGB (0, 1, 0)

// The look of one node level; the rest of the style is the same in every built-in theme.
struct Level {
    StrokeThickness borderWidth;
    Color borderColor;
    Color fillColor;
    Color branchColor;
    StrokeStyle branchStyle;
    StrokeThickness branchWidth;
    Color textColor;
    Font font;
};

// A node style with solid borders, centred text, no overrides, no underline or strike-through and
// the image trailing, as every built-in theme sets them.
NodeStyle nodeStyle(const Level& level);

// The theme with `values` as both its current and its default values.
ProjectStyle theme(const QString& name, const ProjectStyle::Values& values);

// The fourteen themes whose palette is a plain colour list: fill equals stroke, main and sub share
// one style, the sub shape is underline and main nodes keep their own fill.
struct PaletteTheme {
    struct Colors {
        Color text;
        Color fill;
        std::optional<Color> border; // none: the stroke of the first palette entry
    };

    QString name;
    QList<Color> palette;
    Color background;
    Colors root;
    Colors main;
    std::optional<Color> rootBranch; // none: the stroke of the first palette entry
    // Named faces with the fallback, or the monospaced system font when `monospaced` is set.
    QString rootFontName;
    QString mainFontName;
    bool monospaced = false;
    NodeShape shape = NodeShape::roundedRect; // root and main
    StrokeThickness borderWidth = StrokeThickness::medium;
    StrokeThickness branchWidth = StrokeThickness::medium;
    StrokeStyle branchStyle = StrokeStyle::solid;
};

ProjectStyle paletteTheme(const PaletteTheme& recipe);

}
