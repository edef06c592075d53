#pragma once

#include "Model/Project/KLProject.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kiteline {

class Database;

// The project writers: they fill a fresh document database (Database(path)) from a project, table by
// table, and never change the project. Each throws DatabaseError::databaseNotOpen without a connection,
// the SQL layer's SqlError for a failed INSERT and the JSON writers' errors unchanged.

// Runs the seven writers below in order inside one transaction, so a large map is written in one go.
// The first failure is logged once and thrown on; the partly written database is never archived.
void writeToDatabase(const KLProject& project, Database& database);

void writeMetaInfo(const KLProject& project, Database& database);
void writeProjectInfo(const KLProject& project, Database& database);
void writeProjectStyle(const KLProject& project, Database& database);
void writeGrid(const KLProject& project, Database& database);
void writeBaseLayoutOptions(const KLProject& project, Database& database);
// "nodes" and the eleven per-node tables, each table over all nodes in the graph's order.
void writeNodeGraph(const KLProject& project, Database& database);
void writeSelectedNodes(const KLProject& project, Database& database);

// A node's picture as stored: TIFF with LZW compression; PNG when no TIFF writer is at hand (the
// reader takes any picture format), so a picture is never dropped for want of a plugin. Empty when
// the picture cannot be encoded at all.
QByteArray storedImageData(const QImage& image);

// "[12,7,30]" for children 12, 7 and 30; "[]" without children.
QString childrenOrderJson(const QList<NodeID>& childrenUIDs);

}
