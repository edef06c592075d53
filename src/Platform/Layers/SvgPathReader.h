#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QTransform>

#include <optional>
#include <vector>

namespace kiteline {

// One `<path>` of an SVG document: its outline, its tight bounding box and an in-place transform.
struct SvgPath {
    QPainterPath path;

    QRectF boundingBox() const { return path.boundingRect(); }
    void apply(const QTransform& transform) { path = transform.map(path); }
};

// Reads the `d` data of every `<path>` element of an SVG document, in document order, as outlines
// in the document's own coordinates (element transforms and styles are not read). The XML is read
// without network access and without loading anything outside the bytes; documents that declare
// entities, larger than `largestDocument`, or with more than `largestPathElementCount` path
// commands are refused.
class SvgPathReader
{
public:
    static constexpr qsizetype largestDocument = 4 * 1024 * 1024;
    static constexpr qsizetype largestPathElementCount = 1'000'000;

    // The paths, or none with `error` set when the document cannot be read. A path whose data is
    // malformed keeps what was read before the fault, as SVG renderers do.
    static std::optional<std::vector<SvgPath>> read(const QByteArray& document, QString* error = nullptr);
    static std::optional<std::vector<SvgPath>> readFile(const QString& fileName, QString* error = nullptr);

    // SVG path data (M, L, H, V, C, S, Q, T, A, Z, absolute and relative) as an outline.
    static QPainterPath parsePathData(QStringView data, qsizetype* commandBudget = nullptr);
};

}
