#pragma once

#include "Model/Project/KLProject.h"
#include "Model/Storage/ProjectLoadingProblem.h"
#include "Platform/Storage/Sql.h"

#include <QList>
#include <QString>

namespace kiteline {

class Database;

// The table readers of a document read. Each fills its fields of a fresh project from one table,
// puts a fixed default in place of what it cannot read and reports a ProjectLoadingProblem; none
// throws. Without an open connection each writes its default and reports the major problem
// "Database is not opened".

// The format-version check: a stored version above the project's dataSchemaVersion (2), or a row
// whose version is NULL or no whole number, gives the catastrophic problem with the version message
// (for a NULL version "Database does not specify a version. ..."; otherwise naming what was found).
QList<ProjectLoadingProblem> loadMetaInfo(KLProject& project, const Database& database);
QList<ProjectLoadingProblem> loadProjectInfo(KLProject& project, const Database& database);
QList<ProjectLoadingProblem> loadProjectStyle(KLProject& project, const Database& database);
// A grid size outside the choices of 8 to 32 points becomes 24 x 24 (the type stays), reported.
QList<ProjectLoadingProblem> loadGrid(KLProject& project, const Database& database);
QList<ProjectLoadingProblem> loadBaseLayoutOptions(KLProject& project, const Database& database);
QList<ProjectLoadingProblem> loadSelectedNodes(KLProject& project, const Database& database);

// Rebuilds the graph from "nodes" and the eleven per-node tables, then completes child lists from
// parent ids, derives affinities, and gives nodes with a font of 1 point or less their theme font.
// Needs the project style loaded first. Damaged links are mended and reported as major problems:
// child-list entries naming no node are dropped, a parent chain that loops is cut (the node where
// the loop closed becomes a root), a child-list entry that would lead back up its own path is
// dropped, and a parent id naming no node is reported (the node keeps it). Sizes and positions that
// are not finite or far out of range are replaced (a side by the fallback of an unreadable one, a
// position as a failed row) and reported as minor problems.
QList<ProjectLoadingProblem> loadNodeGraphFrom(KLProject& project, const Database& database);

// The seven loaders in the reading order: metainfo, project, project style, grid, base layout
// options, node graph, selection. All run; the problems are in that order.
QList<ProjectLoadingProblem> loadProject(KLProject& project, const Database& database);

// "The document format version is v3.0. This app only supports documents up to version v2.0. ..."
QString documentVersionMessage(qint64 storedVersion, qint64 supportedVersion);
// The same with the stored version as given ("v3.0", or what a row holds in its place).
QString documentVersionMessage(const QString& storedVersion, qint64 supportedVersion);

// The column as a nullable value of the default's type; the default for NULL or a failed read.
template <typename T>
T valueOrDefault(const SqlRow& row, const QString& column, const T& defaultValue)
{
    try {
        if (std::optional<T> value = row.optional<T>(column))
            return *std::move(value);
    } catch (const std::exception&) {
    }
    return defaultValue;
}

}
