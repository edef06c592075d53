#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Project/ProjectStyles/ProjectStyle.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace kiteline {

// A theme's picture: a root titled with the theme's name and six children "Child #1" to "Child #6",
// three on each side, drawn by an offscreen canvas twice the target's size and scaled down by half.
//
// The sample is computed top-down for a plain (flipped) canvas: the root stands 10 points above the
// centre of the 2W x 2H canvas, odd children 150 points to its right and even ones to its left, in
// rows 75 points above it, level with it and 75 points below it, so Child #1 is at the top right.
struct ThemePreviewSample {
    Graph graph;
    // The theme with only the three node fonts of `current` changed: root 16 pt, main and sub 14 pt.
    ProjectStyle style;
    // The offscreen canvas's size, twice the target's.
    QSizeF canvasSize;
};

// Every call takes seven ids from the process-wide node-id counter. A theme without palette
// entries gives children the main-node colours.
ThemePreviewSample makeThemePreviewSample(const ProjectStyle& theme, QSizeF targetSize);

// The sample drawn by an offscreen canvas: a picture of 2W x 2H pixels with a device pixel ratio
// of 2, so it covers W x H points. Null for a size below one point or too large to draw.
QImage renderThemePreview(const ProjectStyle& theme, QSizeF targetSize);

// Draws the theme's picture into `rect` of the painter, filling it exactly. Nothing is kept.
void drawThemePreview(const ProjectStyle& theme, QPainter& painter, const QRectF& rect);

// The picture of `renderThemePreview`, drawn once per theme and size and kept for the process's
// life (a theme that changed under its name is drawn again). Main thread only.
QImage cachedThemePreview(const ProjectStyle& theme, QSizeF targetSize);
// Forgets every kept picture.
void clearThemePreviewCache();

}
