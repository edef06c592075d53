/*
 * Gives each layout enumeration its stored names and the way back from them. The spellings stand
 * in the name() overloads; the parsers hold none of their own and search the case arrays through
 * fromName, so both directions stay in step.
 */
#include "Model/Layout/LayoutOptions.h"

namespace kiteline {

QString name(LayoutOptions::LayoutType type)
{
    switch (type) {
    case LayoutOptions::LayoutType::horizontal: return QStringLiteral("horizontal");
    case LayoutOptions::LayoutType::vertical: return QStringLiteral("vertical");
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so
    // compilers can warn when a new case is missing above.
    return QStringLiteral("horizontal");
}

QString name(LayoutOptions::LayoutDirection direction)
{
    switch (direction) {
    case LayoutOptions::LayoutDirection::ascending: return QStringLiteral("ascending");
    case LayoutOptions::LayoutDirection::descending: return QStringLiteral("descending");
    case LayoutOptions::LayoutDirection::balanced: return QStringLiteral("balanced");
    }
    return QStringLiteral("ascending");
}

QString name(LayoutOptions::BranchType type)
{
    switch (type) {
    case LayoutOptions::BranchType::rounded: return QStringLiteral("rounded");
    case LayoutOptions::BranchType::angular: return QStringLiteral("angular");
    case LayoutOptions::BranchType::line: return QStringLiteral("line");
    }
    return QStringLiteral("rounded");
}

namespace {

template <typename Enum, std::size_t N>
Enum fromName(const QString& text, const Enum (&cases)[N])
{
    for (Enum c : cases) {
        if (text == name(c))
            return c;
    }
    // The first entry is not always the member's default: an unknown direction gives ascending,
    // while a fresh LayoutOptions holds balanced.
    return cases[0];
}

}

LayoutOptions::LayoutType LayoutOptions::layoutTypeFromName(const QString& name)
{
    return fromName(name, allLayoutTypes);
}

LayoutOptions::LayoutDirection LayoutOptions::layoutDirectionFromName(const QString& name)
{
    return fromName(name, allLayoutDirections);
}

LayoutOptions::BranchType LayoutOptions::branchTypeFromName(const QString& name)
{
    return fromName(name, allBranchTypes);
}

}
