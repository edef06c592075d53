/*
 * Makes font values from a kind, a name and a point size, with fixed names for the two system
 * kinds; sizes pass through unchecked.
 */
#include "Platform/Values/Font.h"

namespace kiteline {

Font Font::system(double pointSize)
{
    return Font { Kind::system, QStringLiteral(".SystemUIFont"), pointSize };
}

Font Font::monospacedSystem(double pointSize)
{
    return Font { Kind::monospacedSystem, QStringLiteral(".SystemUIFontMonospaced-Regular"), pointSize };
}

Font Font::named(const QString& name, double pointSize)
{
    return Font { Kind::named, name, pointSize };
}

}
