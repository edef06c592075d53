#pragma once

#include "Model/Graph/Affinity.h"
#include "Model/Graph/Node.h"
#include "Model/Graph/NodeAttributedText.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextOption>

#include <optional>

namespace kiteline {

// Node titles are measured with QTextLayout in the font the FontCatalog resolves, one model
// point to one device-independent pixel. Hard line breaks (LF, CR, CR LF, U+2029) break lines
// as they do in the text system the documents began on, and a break at the very end of a text
// starts no line of its own.

// Measures of an attributed text broken into lines at a width; each gives 0 for an empty text.
// A text ending in CR or LF is measured with "-" appended, so its empty last line counts.
// The widest line, capped at maxWidth, rounded up.
double attributedStringWidth(const NodeAttributedText& text, double maxWidth);
// The lines' heights, each rounded up, summed, rounded up, plus 1.
double attributedStringHeight(const NodeAttributedText& text, double width);
// The tallest line's height, rounded up.
double attributedStringLineHeight(const NodeAttributedText& text, double width);
// The lines' heights summed as they are, unrounded: the height a label of that width draws.
double attributedStringLinesHeight(const NodeAttributedText& text, double width);
// Each line's natural width and height, unrounded; one line of zero size for an empty text.
QList<QSizeF> attributedStringLines(const NodeAttributedText& text, double width);

// The node with its size fitted to its title (and picture); the centre's x moves so that the
// left edge stays for anchor right, the right edge for anchor left, and the centre stays for
// none. Every other field comes back unchanged; the node's autoSize flag is not consulted.
Node autosize(const Node& node, std::optional<HorizontalAffinity> anchor = std::nullopt);
QList<Node> autosize(const QList<Node>& nodes, std::optional<HorizontalAffinity> anchor = std::nullopt);

// The smallest size the node may be given, measured at its current width.
QSizeF minimumSize(const Node& node);

// Where a node shows its picture and its title, in its own coordinates (origin at the top-left
// corner of its box, y downwards).
struct ContentFrames {
    QRectF imageFrame;
    QRectF titleFrame;

    friend bool operator==(const ContentFrames&, const ContentFrames&) = default;
};
// For a node without a picture: the zero image frame and the title centred vertically.
ContentFrames contentFrames(const Node& node);
// For a node with a picture: the title at the top of the text box, the picture below it.
ContentFrames contentFramesWithImage(const Node& node);

// The fit search for ellipse and cloud nodes: `start` moved in by 1 on every side until its
// lower-right corner lies inside the ellipse inscribed in (0, 0, ellipseSize); the zero
// rectangle when the rectangle runs out or the depth passes width + height.
QRectF largestTextRect(QSizeF ellipseSize, const QRectF& start, qint64 depth);

// The text drawn in the system font of `fontSize` on a transparent picture as large as the text;
// none when there is nothing to draw or the picture would be too large to make.
std::optional<QImage> imageFromString(const QString& string, double fontSize);

// The lines of a text (split at LF) that hold more than white space, untrimmed, joined with LF.
QString removingBlankLines(const QString& text);

// The canvas names some of these by what it asks of them.
inline ContentFrames titleLineLayout(const Node& node) { return contentFrames(node); }
inline ContentFrames titleFrame(const Node& node) { return contentFramesWithImage(node); }
// The search started on the whole of `ellipse`, moved to where `ellipse` lies.
QRectF largestTextRect(const QRectF& ellipse);
inline QString trimmingLines(const QString& text) { return removingBlankLines(text); }

// How titles are laid out, so that what is drawn breaks where it was measured: the text with its
// hard line breaks as Qt line separators, and the wrapping and metrics options.
QString textLayoutString(const QString& text);
QTextOption textLayoutOption(const NodeAttributedText& text);

}
