#pragma once

#include <QString>

namespace kiteline {

// A font as documents store it: a face and a point size. One model point is one
// device-independent pixel, so a 20 pt font draws and measures at 20 pixels.
// Resolve to a QFont through the FontCatalog; equality never looks at the machine's fonts.
struct Font {
    enum class Kind { named, system, monospacedSystem };

    Kind kind = Kind::system;
    QString name;           // PostScript-style face name for named fonts ("Helvetica-Bold", "Menlo-Regular")
    double pointSize = 12.0;

    static Font system(double pointSize);
    static Font monospacedSystem(double pointSize);
    // Unchecked: a font of the given face. FontCatalog::fontWithName checks the face is installed.
    static Font named(const QString& name, double pointSize);

    Font withSize(double size) const
    {
        Font f = *this;
        f.pointSize = size;
        return f;
    }

    friend bool operator==(const Font& a, const Font& b)
    {
        return a.kind == b.kind && a.name == b.name && a.pointSize == b.pointSize;
    }
    friend bool operator!=(const Font& a, const Font& b) { return !(a == b); }
};

}
