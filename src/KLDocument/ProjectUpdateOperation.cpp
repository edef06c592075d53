/*
 * Maps each update operation to its case name as text, through one switch over the enum.
 */
#include "KLDocument/ProjectUpdateOperation.h"

namespace kiteline {

// The strings are written out by hand, not derived from the enum, so renaming or adding a case
// means changing the switch here as well as the enum and allProjectUpdateOperations.
QString name(ProjectUpdateOperation operation)
{
    // There is no default label, which lets a compiler that checks enum switches warn about a case
    // left out.
    switch (operation) {
    case ProjectUpdateOperation::nodeResize:
        return QStringLiteral("nodeResize");
    case ProjectUpdateOperation::nodeMove:
        return QStringLiteral("nodeMove");
    case ProjectUpdateOperation::nodeSetStyle:
        return QStringLiteral("nodeSetStyle");
    case ProjectUpdateOperation::nodeSetShape:
        return QStringLiteral("nodeSetShape");
    case ProjectUpdateOperation::nodeSetFillColor:
        return QStringLiteral("nodeSetFillColor");
    case ProjectUpdateOperation::nodeSetShapeInheritance:
        return QStringLiteral("nodeSetShapeInheritance");
    case ProjectUpdateOperation::nodeSetBorderStyle:
        return QStringLiteral("nodeSetBorderStyle");
    case ProjectUpdateOperation::nodeSetBorderColor:
        return QStringLiteral("nodeSetBorderColor");
    case ProjectUpdateOperation::nodeSetBorderWidth:
        return QStringLiteral("nodeSetBorderWidth");
    case ProjectUpdateOperation::nodeSetBranchStyle:
        return QStringLiteral("nodeSetBranchStyle");
    case ProjectUpdateOperation::nodeSetBranchColor:
        return QStringLiteral("nodeSetBranchColor");
    case ProjectUpdateOperation::nodeSetBranchWidth:
        return QStringLiteral("nodeSetBranchWidth");
    case ProjectUpdateOperation::nodeSetFontFace:
        return QStringLiteral("nodeSetFontFace");
    case ProjectUpdateOperation::nodeSetFontStyle:
        return QStringLiteral("nodeSetFontStyle");
    case ProjectUpdateOperation::nodeSetTextColor:
        return QStringLiteral("nodeSetTextColor");
    case ProjectUpdateOperation::nodeSetFontSize:
        return QStringLiteral("nodeSetFontSize");
    case ProjectUpdateOperation::nodeSetTextAlignment:
        return QStringLiteral("nodeSetTextAlignment");
    // The name says nothing about timestamps: of the content changes from here to nodeUpdateLink,
    // stampsModifiedTimestamp picks title, image and cleared image, but not note or link.
    case ProjectUpdateOperation::nodeUpdateTitle:
        return QStringLiteral("nodeUpdateTitle");
    case ProjectUpdateOperation::nodeUpdateNote:
        return QStringLiteral("nodeUpdateNote");
    case ProjectUpdateOperation::nodeUpdateImage:
        return QStringLiteral("nodeUpdateImage");
    case ProjectUpdateOperation::nodeClearImage:
        return QStringLiteral("nodeClearImage");
    case ProjectUpdateOperation::nodeUpdateLink:
        return QStringLiteral("nodeUpdateLink");
    case ProjectUpdateOperation::nodeDetachFromParent:
        return QStringLiteral("nodeDetachFromParent");
    case ProjectUpdateOperation::nodeAttachToNewParent:
        return QStringLiteral("nodeAttachToNewParent");
    }
    // Reached only by a value outside the enum's cases, such as 24 cast to the type when the last
    // case, nodeAttachToNewParent, is 23. The result is then a null string.
    return QString();
}

}
