#pragma once

#include <QString>
#include <QtGlobal>

namespace kiteline {

// How a tree is laid out and how its connectors are drawn. A node without options of its own
// uses the project's base set.
struct LayoutOptions {
    enum class LayoutType : quint8 { horizontal, vertical };
    enum class LayoutDirection : quint8 { ascending, descending, balanced };
    enum class BranchType : quint8 { rounded, angular, line };

    LayoutType layoutType = LayoutType::horizontal;
    LayoutDirection layoutDirection = LayoutDirection::balanced;
    BranchType branchType = BranchType::rounded;
    bool isManual = false;

    LayoutOptions() = default;
    LayoutOptions(LayoutType type, LayoutDirection direction, BranchType branch, bool manual)
        : layoutType(type)
        , layoutDirection(direction)
        , branchType(branch)
        , isManual(manual)
    {
    }

    // The name parsers compare exactly and fall back to the first case.
    static LayoutType layoutTypeFromName(const QString& name);
    static LayoutDirection layoutDirectionFromName(const QString& name);
    static BranchType branchTypeFromName(const QString& name);

    friend bool operator==(const LayoutOptions& a, const LayoutOptions& b)
    {
        return a.layoutType == b.layoutType && a.layoutDirection == b.layoutDirection && a.branchType == b.branchType
            && a.isManual == b.isManual;
    }
    friend bool operator!=(const LayoutOptions& a, const LayoutOptions& b) { return !(a == b); }
};

inline constexpr LayoutOptions::LayoutType allLayoutTypes[] = { LayoutOptions::LayoutType::horizontal,
    LayoutOptions::LayoutType::vertical };
inline constexpr LayoutOptions::LayoutDirection allLayoutDirections[] = { LayoutOptions::LayoutDirection::ascending,
    LayoutOptions::LayoutDirection::descending, LayoutOptions::LayoutDirection::balanced };
inline constexpr LayoutOptions::BranchType allBranchTypes[] = { LayoutOptions::BranchType::rounded,
    LayoutOptions::BranchType::angular, LayoutOptions::BranchType::line };

// The case's identifier written out; the document database stores the options by these names.
QString name(LayoutOptions::LayoutType type);
QString name(LayoutOptions::LayoutDirection direction);
QString name(LayoutOptions::BranchType type);

}
