#pragma once

#include "Model/Project/NodeStyle/NodeStyle.h"
#include "Model/Project/ProjectStyles/PaletteEntry.h"
#include "Platform/Values/Color.h"

#include <QList>
#include <QString>

namespace kiteline {

// A theme: the colours, fonts, shapes and palette a document styles its nodes and canvas with.
// `current` is what the document applies and edits; `defaults` keeps the theme as it was built.
struct ProjectStyle {
    struct Values {
        Color backgroundColor;
        NodeStyle rootNodeStyle;
        NodeStyle mainNodeStyle;
        bool dynamicMainNodeColors = false;
        NodeStyle subNodeStyle;
        NodeShape rootNodeShape = NodeShape::roundedRect;
        NodeShape mainNodeShape = NodeShape::roundedRect;
        NodeShape subNodeShape = NodeShape::underline;
        QList<PaletteEntry> palette;

        friend bool operator==(const Values& a, const Values& b);
        friend bool operator!=(const Values& a, const Values& b) { return !(a == b); }
    };

    QString name;
    Values current;
    Values defaults;

    // Seed colours of the colour wells, always taken from `defaults` and made of palette strokes.
    QList<Color> borderColorSwatches() const;
    QList<Color> fillColorSwatches() const;
    QList<Color> backgroundColorSwatches() const;

    friend bool operator==(const ProjectStyle& a, const ProjectStyle& b)
    {
        return a.name == b.name && a.current == b.current && a.defaults == b.defaults;
    }
    friend bool operator!=(const ProjectStyle& a, const ProjectStyle& b) { return !(a == b); }
};

}
