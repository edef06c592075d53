#pragma once

#include <QString>
#include <QtGlobal>

namespace kiteline {

// What kind of change an update of node records was. The whole record is replaced whatever the
// code says; listeners choose by it what to refresh. The value is the case's position.
enum class ProjectUpdateOperation : quint8 {
    nodeResize,
    nodeMove,
    nodeSetStyle,
    nodeSetShape,
    nodeSetFillColor,
    nodeSetShapeInheritance,
    nodeSetBorderStyle,
    nodeSetBorderColor,
    nodeSetBorderWidth,
    nodeSetBranchStyle,
    nodeSetBranchColor,
    nodeSetBranchWidth,
    nodeSetFontFace,
    nodeSetFontStyle,
    nodeSetTextColor,
    nodeSetFontSize,
    nodeSetTextAlignment,
    nodeUpdateTitle,
    nodeUpdateNote,
    nodeUpdateImage,
    nodeClearImage,
    nodeUpdateLink,
    nodeDetachFromParent,
    nodeAttachToNewParent,
};

inline constexpr ProjectUpdateOperation allProjectUpdateOperations[] = {
    ProjectUpdateOperation::nodeResize,
    ProjectUpdateOperation::nodeMove,
    ProjectUpdateOperation::nodeSetStyle,
    ProjectUpdateOperation::nodeSetShape,
    ProjectUpdateOperation::nodeSetFillColor,
    ProjectUpdateOperation::nodeSetShapeInheritance,
    ProjectUpdateOperation::nodeSetBorderStyle,
    ProjectUpdateOperation::nodeSetBorderColor,
    ProjectUpdateOperation::nodeSetBorderWidth,
    ProjectUpdateOperation::nodeSetBranchStyle,
    ProjectUpdateOperation::nodeSetBranchColor,
    ProjectUpdateOperation::nodeSetBranchWidth,
    ProjectUpdateOperation::nodeSetFontFace,
    ProjectUpdateOperation::nodeSetFontStyle,
    ProjectUpdateOperation::nodeSetTextColor,
    ProjectUpdateOperation::nodeSetFontSize,
    ProjectUpdateOperation::nodeSetTextAlignment,
    ProjectUpdateOperation::nodeUpdateTitle,
    ProjectUpdateOperation::nodeUpdateNote,
    ProjectUpdateOperation::nodeUpdateImage,
    ProjectUpdateOperation::nodeClearImage,
    ProjectUpdateOperation::nodeUpdateLink,
    ProjectUpdateOperation::nodeDetachFromParent,
    ProjectUpdateOperation::nodeAttachToNewParent,
};

inline constexpr quint8 rawValue(ProjectUpdateOperation operation) { return static_cast<quint8>(operation); }

// Title and image changes give the records a new modifiedTimestamp; nothing else does.
inline constexpr bool stampsModifiedTimestamp(ProjectUpdateOperation operation)
{
    return operation == ProjectUpdateOperation::nodeUpdateTitle || operation == ProjectUpdateOperation::nodeUpdateImage
        || operation == ProjectUpdateOperation::nodeClearImage;
}

// The case name ("nodeResize", ...).
QString name(ProjectUpdateOperation operation);

}
