#pragma once

#include <QLatin1String>

namespace kiteline {

// The program's own pasteboard types.
// The copied nodes: a binary property list of their keyed forms, in copy order.
inline constexpr QLatin1String nodesPasteboardType("io.orvane.kiteline.pb.nodes.plist");
// The copying document's uniqueHandle as uppercase UUID text.
inline constexpr QLatin1String sourceDocumentPasteboardType("io.orvane.kiteline.sourceDocument");
// One node style, and one node shape, each a binary property list of its keyed form.
inline constexpr QLatin1String nodeStylePasteboardType("io.orvane.kiteline.pb.node_style");
inline constexpr QLatin1String nodeShapePasteboardType("io.orvane.kiteline.pb.node_shape");
// OPML text.
inline constexpr QLatin1String opmlPasteboardType("org.opml.opml");

// The private board duplication copies through, so the clipboard stays as the user left it.
inline constexpr QLatin1String nodeDuplicatorPasteboardName("io.orvane.kiteline.nodeDuplicatorBoard");

}
