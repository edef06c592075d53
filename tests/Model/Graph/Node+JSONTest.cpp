/*
 * Checks that nodes survive being written and read as JSON text and as binary property lists, and
 * that malformed input fails with the expected error. Two sample nodes feed the tests, a root with
 * no parent and a node with values set away from the defaults; a test encodes one, often alters
 * the tree, and decodes it again. Comparisons go through helpers that set pictures aside and check
 * them pixel by pixel. Later tests embed foreign and damaged pictures, then hold the direct list
 * writer and reader to the results of the route through a JsonValue tree.
 */
#include "Platform/Runtime/MessageError.h"
#include "Model/Graph/Node+JSON.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/PropertyList.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

using namespace kiteline;

namespace {

// Makes an opaque picture in which neighbouring pixels differ, so a shift, a swapped axis or a
// swapped channel shows up in a comparison. Values wrap at 256: pixel (300, 10) becomes (44, 10,
// 54).
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256, 255));
    }
    return image;
}

// Encodes through an in-memory buffer that writes straight into `bytes`. A failed write is
// recorded with EXPECT_TRUE, because the ASSERT macros return void and cannot be used in a
// function that returns a value.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A parentless node without picture or layout options, used where null and absent keys matter. Its
// modifiedTimestamp is left at the default of -1.
Node rootNode()
{
    Node node(12, std::nullopt, NodeStyle());
    node.title = QStringLiteral("Plan");
    node.url = QStringLiteral("https://example.org/plan");
    node.note = QStringLiteral("first line\nsecond line");
    node.center = QPointF(320, 240);
    node.size = QSizeF(120, 48);
    node.childrenUIDs = { 13, 14 };
    node.shape = NodeShape::roundedRect;
    // The constructor stamps the current time, so it is replaced by a fixed one; otherwise two
    // calls would give nodes that differ in content. The quarter second is exact in binary and
    // prints as 1700000000.25.
    node.createdTimestamp = 1700000000.25;
    return node;
}

// Sets values unlike the constructor's defaults, so that a key dropped on writing or ignored on
// reading leaves a visible difference. The test of optional keys relies on this: when isFolded is
// absent, a result of false can only come from the decoder, as the node starts with true.
Node everyFieldChanged()
{
    Node node(77, 76, NodeStyle());
    // Out of numeric order, so a round trip that sorted the children would be noticed.
    node.childrenUIDs = { 3, 1, 2 };
    node.center = QPointF(-10.5, 1e6);
    node.size = QSizeF(300, 0.125);
    node.autoSize = false;
    node.isFolded = true;
    node.horizontalAffinity = HorizontalAffinity::left;
    node.verticalAffinity = VerticalAffinity::above;
    // Accents, quotes, a slash and a character outside the basic plane exercise escaping in text
    // and surrogate pairs in UTF-16.
    node.title = QStringLiteral("Ünïcødé \"quoted\" / slash \U0001F600");
    node.url = QStringLiteral("mailto:someone@example.org");
    node.note = QStringLiteral("note");
    node.shape = NodeShape::octagon;
    node.layoutOptions = LayoutOptions(LayoutOptions::LayoutType::vertical, LayoutOptions::LayoutDirection::descending,
        LayoutOptions::BranchType::angular, true);
    node.createdTimestamp = 1234.5678;
    node.modifiedTimestamp = 98765.4321;
    // At 40 x 30 the picture lies under the limit of 1024 that setImage applies, so it is stored
    // at its own size.
    node.setImage(gradient(40, 30));
    node.childrenShouldInheritShape = true;
    node.style.fillColor = Color::calibratedRGB(0.25, 0.5, 0.75, 1);
    node.style.font = Font::named(QStringLiteral("Helvetica"), 18);
    node.style.imagePosition = ImagePosition::below;
    return node;
}

// Passes when both pictures are absent or both show the same pixels. The ASSERT macros leave only
// this helper, so the caller continues after a mismatch, and the first differing pixel ends the
// loops instead of reporting thousands.
void expectSameImage(const std::optional<QImage>& a, const std::optional<QImage>& b)
{
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a)
        return;
    // Equal sizes must be settled first, because the loops take their bounds from `a` and index
    // `b` with them.
    ASSERT_EQ(a->size(), b->size());
    for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x)
            ASSERT_EQ(a->pixelColor(x, y), b->pixelColor(x, y)) << x << "," << y;
    }
}

// Compares in three parts: the content without pictures, the modification time, and the pictures
// themselves. The nodes are copied because clearing a picture changes them.
void expectSameContent(const Node& read, const Node& written)
{
    // contentDiffers compares pictures by their pixels' storage; compare them pixel by pixel instead.
    Node withoutImages = read;
    withoutImages.setImage(std::nullopt);
    Node expected = written;
    expected.setImage(std::nullopt);
    EXPECT_FALSE(withoutImages.contentDiffers(expected));
    // contentDiffers leaves modifiedTimestamp out, so it needs a check of its own.
    EXPECT_EQ(read.modifiedTimestamp, written.modifiedTimestamp);
    expectSameImage(read.image(), written.image());
}

// Lists the keys in iteration order. The order expected by the caller is not alphabetical, so this
// depends on JsonValue keeping the order of insertion.
QStringList keysOf(const JsonValue& json)
{
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

}

// A root writes its missing parent and layout options as explicit nulls, whereas a missing picture
// has no key at all. The key order is part of the expectation, and so is the exact text: whole
// coordinates appear without a fraction, as in [320,240].
TEST(NodeJSON, RootNodeWritesNullsAndNoImageKey)
{
    const JsonValue json = encodeNode(rootNode());
    EXPECT_EQ(keysOf(json),
        QStringList({ "UID", "parentUID", "title", "url", "note", "center", "size", "style", "children", "shape",
            "autoSize", "isFolded", "layoutOptions", "createdTimestamp", "modifiedTimestamp",
            "childrenShouldInheritShape", "verticalAffinity", "horizontalAffinity" }));
    EXPECT_EQ(json["UID"], 12);
    EXPECT_TRUE(json["parentUID"].is_null());
    EXPECT_TRUE(json["layoutOptions"].is_null());
    EXPECT_FALSE(json.contains("image"));
    EXPECT_EQ(json["style"], encodeNodeStyle(NodeStyle()));

    const QString text = QString::fromUtf8(encodeJson(json));
    for (const char* fragment : { "\"UID\":12", "\"parentUID\":null", "\"center\":[320,240]", "\"size\":[120,48]",
             "\"children\":[13,14]", "\"shape\":{\"roundedRect\":{}}", "\"autoSize\":true", "\"isFolded\":false",
             "\"layoutOptions\":null", "\"createdTimestamp\":1700000000.25", "\"modifiedTimestamp\":-1",
             "\"verticalAffinity\":{\"below\":{}}", "\"horizontalAffinity\":{\"right\":{}}" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(fragment))) << fragment << " in " << text.toStdString();

    // Back from text, null has to become an empty optional rather than an id of 0 or a default set
    // of layout options.
    const Node read = decodeNode(decodeJson(text));
    EXPECT_FALSE(read.parentUID.has_value());
    EXPECT_FALSE(read.layoutOptions.has_value());
    expectSameContent(read, rootNode());
}

// Runs one fully populated node through JSON text and through a property list. In the list it
// stands beside a root, so null and filled optionals are read back from the same data.
TEST(NodeJSON, EveryFieldRoundTripsThroughTextAndPropertyList)
{
    const Node node = everyFieldChanged();
    ASSERT_TRUE(node.image().has_value());
    const JsonValue json = encodeNode(node);
    ASSERT_TRUE(json.contains("image"));
    // Pictures are stored as TIFF bytes, whose first characters give the byte order: II for
    // little-endian, MM for big-endian. Either is accepted.
    const QByteArray tiff = decodeData(json["image"], {});
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM")) << "TIFF data";

    const Node fromText = decodeNode(decodeJson(encodeJson(json)));
    expectSameContent(fromText, node);
    EXPECT_TRUE(fromText.childrenShouldInheritShape) << "kept through copy and paste";

    const QByteArray plist = nodesPropertyList({ rootNode(), node });
    // The magic of the binary property list format; an XML list would fail here.
    EXPECT_TRUE(plist.startsWith("bplist00"));
    const QList<Node> fromPlist = nodesFromPropertyList(plist);
    ASSERT_EQ(fromPlist.size(), 2);
    expectSameContent(fromPlist[0], rootNode());
    EXPECT_FALSE(fromPlist[0].parentUID.has_value()) << "null marker reads back as no parent";
    EXPECT_FALSE(fromPlist[0].layoutOptions.has_value());
    expectSameContent(fromPlist[1], node);
}

// One flat colour repeats throughout, which LZW collapses, so the limit of 20000 bytes tells
// compressed output from raw without fixing an exact size. A null image has to give no data at
// all.
TEST(NodeJSON, TiffIsLzwCompressed)
{
    const QImage flat = QImage(200, 200, QImage::Format_ARGB32);
    QImage image = flat;
    // A new QImage holds uninitialised pixels; filling it makes the compressed size predictable.
    image.fill(QColor(20, 40, 60));
    const auto tiff = tiffRepresentation(image);
    ASSERT_TRUE(tiff.has_value());
    // 160000 bytes of raw pixels shrink to a small fraction under LZW.
    EXPECT_LT(tiff->size(), 20000);
    EXPECT_FALSE(tiffRepresentation(QImage()).has_value());
}

// Decoding keeps the ids it reads and leaves the counter untouched, unlike the constructor that
// takes a known uid, which can raise it.
TEST(NodeJSON, ReadingLeavesTheIdCounterAlone)
{
    JsonValue json = encodeNode(rootNode());
    // Read only after rootNode() has run, since building a node with uid 12 can itself raise the
    // counter, to 13 in a fresh process.
    const NodeID before = nodeUIDCounter();
    // Far above the counter, so a raise caused by reading would show.
    json["UID"] = before + 1000000;
    json["parentUID"] = before + 2000000;
    const Node read = decodeNode(json);
    EXPECT_EQ(read.uid, before + 1000000);
    EXPECT_EQ(read.parentUID, before + 2000000);
    EXPECT_EQ(nodeUIDCounter(), before);
}

// Each case edits the tree of a fully populated node, sends it through text and checks the part of
// the result it affects. Covered are absent and null optional keys, unknown keys, surplus array
// elements and whole numbers in place of fractional ones.
TEST(NodeJSON, OptionalKeysTakeTheirDefaults)
{
    // Lower bound for timestamps filled in at reading time. The checks take the upper bound when
    // they run, after the node has been decoded.
    const double before = currentTimestamp();
    const struct {
        const char* what;
        std::function<void(JsonValue&)> change;
        std::function<bool(const Node&)> check;
    } cases[] = {
        { "parentUID absent", [](JsonValue& j) { j.erase("parentUID"); },
            [](const Node& n) { return !n.parentUID.has_value(); } },
        { "parentUID null", [](JsonValue& j) { j["parentUID"] = nullptr; },
            [](const Node& n) { return !n.parentUID.has_value(); } },
        { "isFolded absent", [](JsonValue& j) { j.erase("isFolded"); }, [](const Node& n) { return !n.isFolded; } },
        { "isFolded null", [](JsonValue& j) { j["isFolded"] = nullptr; }, [](const Node& n) { return !n.isFolded; } },
        { "layoutOptions absent", [](JsonValue& j) { j.erase("layoutOptions"); },
            [](const Node& n) { return !n.layoutOptions.has_value(); } },
        { "image absent", [](JsonValue& j) { j.erase("image"); }, [](const Node& n) { return !n.image(); } },
        { "image null", [](JsonValue& j) { j["image"] = nullptr; }, [](const Node& n) { return !n.image(); } },
        { "modifiedTimestamp -1 kept", [](JsonValue& j) { j["modifiedTimestamp"] = -1; },
            [](const Node& n) { return n.modifiedTimestamp == -1.0; } },
        { "modifiedTimestamp absent", [](JsonValue& j) { j.erase("modifiedTimestamp"); },
            [before](const Node& n) { return n.modifiedTimestamp >= before && n.modifiedTimestamp <= currentTimestamp(); } },
        { "createdTimestamp null", [](JsonValue& j) { j["createdTimestamp"] = nullptr; },
            [before](const Node& n) { return n.createdTimestamp >= before && n.createdTimestamp <= currentTimestamp(); } },
        { "childrenShouldInheritShape absent", [](JsonValue& j) { j.erase("childrenShouldInheritShape"); },
            [](const Node& n) { return !n.childrenShouldInheritShape; } },
        { "extra key", [](JsonValue& j) { j["unknown"] = { { "a", 1 } }; },
            [](const Node& n) {
                // Pictures are stripped from both sides before contentDiffers, and the presence of
                // the decoded one is tested separately.
                Node read = n;
                read.setImage(std::nullopt);
                Node expected = everyFieldChanged();
                expected.setImage(std::nullopt);
                return !read.contentDiffers(expected) && n.image().has_value();
            } },
        { "affinities in the declared order",
            [](JsonValue& j) {
                // The encoder writes verticalAffinity before horizontalAffinity. Erasing it and
                // adding it again moves it to the end, so the two arrive the other way round; the
                // value has to be copied out before the erase.
                JsonValue v = j["verticalAffinity"];
                j.erase("verticalAffinity");
                j["verticalAffinity"] = v;
            },
            [](const Node& n) {
                return n.horizontalAffinity == HorizontalAffinity::left && n.verticalAffinity == VerticalAffinity::above;
            } },
        { "affinity with a further key", [](JsonValue& j) { j["horizontalAffinity"] = { { "right", JsonValue::object() }, { "extra", 1 } }; },
            [](const Node& n) { return n.horizontalAffinity == HorizontalAffinity::right; } },
        { "center with more than two numbers", [](JsonValue& j) { j["center"] = { 1, 2, 3 }; },
            [](const Node& n) { return n.center == QPointF(1, 2); } },
        { "size followed by something that is no number", [](JsonValue& j) { j["size"] = { 10, 20, "x" }; },
            [](const Node& n) { return n.size == QSizeF(10, 20); } },
        { "integers where numbers belong", [](JsonValue& j) { j["size"] = { 10, 20 }; j["createdTimestamp"] = 5; },
            [](const Node& n) { return n.size == QSizeF(10, 20) && n.createdTimestamp == 5.0; } },
    };
    for (const auto& c : cases) {
        // A fresh tree for each case keeps one edit from leaking into the next.
        JsonValue json = encodeNode(everyFieldChanged());
        c.change(json);
        const Node read = decodeNode(decodeJson(encodeJson(json)));
        EXPECT_TRUE(c.check(read)) << c.what;
    }
}

// Each case breaks the tree and names the error kind, and where it is compared the coding path,
// that decoding must report. The last case breaks note, shape and verticalAffinity at once and
// expects note, the first of the three in reading order. An affinity object must hold exactly one
// known case name: none or two fail, while an unknown key beside a known one is accepted by the
// optional-key test above.
TEST(NodeJSON, MalformedContainersFailWithTheFirstErrorInReadingOrder)
{
    using K = DecodingError::Kind;
    const QString invalidKeys = QStringLiteral("Invalid number of keys found, expected one.");
    const struct {
        const char* what;
        std::function<void(JsonValue&)> change;
        K kind;
        // Left empty where the path is not compared.
        QStringList codingPath;
        // Set where the error must also carry the message about the number of keys.
        bool invalidKeyCount = false;
    } cases[] = {
        { "UID missing", [](JsonValue& j) { j.erase("UID"); }, K::keyNotFound, { "UID" } },
        { "UID as text", [](JsonValue& j) { j["UID"] = "12"; }, K::typeMismatch, { "UID" } },
        { "UID fraction", [](JsonValue& j) { j["UID"] = 1.5; }, K::dataCorrupted, { "UID" } },
        { "parentUID as text", [](JsonValue& j) { j["parentUID"] = "1"; }, K::typeMismatch, { "parentUID" } },
        { "title missing", [](JsonValue& j) { j.erase("title"); }, K::keyNotFound, { "title" } },
        { "url missing", [](JsonValue& j) { j.erase("url"); }, K::keyNotFound, { "url" } },
        { "note as number", [](JsonValue& j) { j["note"] = 3; }, K::typeMismatch, { "note" } },
        { "center short", [](JsonValue& j) { j["center"] = { 1 }; }, K::valueNotFound, { "center" } },
        { "center of texts", [](JsonValue& j) { j["center"] = { "a", "b" }; }, K::typeMismatch, {} },
        { "size missing", [](JsonValue& j) { j.erase("size"); }, K::keyNotFound, { "size" } },
        { "style missing", [](JsonValue& j) { j.erase("style"); }, K::keyNotFound, { "style" } },
        { "style borderStyle 4", [](JsonValue& j) { j["style"]["borderStyle"] = 4; }, K::dataCorrupted,
            { "style", "borderStyle" } },
        { "image as number", [](JsonValue& j) { j["image"] = 5; }, K::typeMismatch, { "image" } },
        { "image not base64", [](JsonValue& j) { j["image"] = "@@@@"; }, K::dataCorrupted, { "image" } },
        { "children missing", [](JsonValue& j) { j.erase("children"); }, K::keyNotFound, { "children" } },
        { "children of texts", [](JsonValue& j) { j["children"] = { "1" }; }, K::typeMismatch, {} },
        { "shape missing", [](JsonValue& j) { j.erase("shape"); }, K::keyNotFound, { "shape" } },
        { "shape by name", [](JsonValue& j) { j["shape"] = "rect"; }, K::typeMismatch, {} },
        { "autoSize missing", [](JsonValue& j) { j.erase("autoSize"); }, K::keyNotFound, { "autoSize" } },
        { "isFolded as text", [](JsonValue& j) { j["isFolded"] = "no"; }, K::typeMismatch, { "isFolded" } },
        { "layoutOptions without isManual", [](JsonValue& j) { j["layoutOptions"].erase("isManual"); },
            K::keyNotFound, { "layoutOptions", "isManual" } },
        { "createdTimestamp as text", [](JsonValue& j) { j["createdTimestamp"] = "now"; }, K::typeMismatch,
            { "createdTimestamp" } },
        { "childrenShouldInheritShape as number", [](JsonValue& j) { j["childrenShouldInheritShape"] = 1; },
            K::typeMismatch, { "childrenShouldInheritShape" } },
        { "horizontalAffinity missing", [](JsonValue& j) { j.erase("horizontalAffinity"); }, K::keyNotFound,
            { "horizontalAffinity" } },
        { "verticalAffinity missing", [](JsonValue& j) { j.erase("verticalAffinity"); }, K::keyNotFound,
            { "verticalAffinity" } },
        { "affinity empty", [](JsonValue& j) { j["horizontalAffinity"] = JsonValue::object(); }, K::typeMismatch,
            { "horizontalAffinity" }, true },
        { "affinity only other keys", [](JsonValue& j) { j["horizontalAffinity"] = { { "extra", JsonValue::object() } }; },
            K::typeMismatch, { "horizontalAffinity" }, true },
        { "affinity both cases",
            [](JsonValue& j) { j["horizontalAffinity"] = { { "left", JsonValue::object() }, { "right", JsonValue::object() } }; },
            K::typeMismatch, { "horizontalAffinity" }, true },
        { "vertical affinity with horizontal names", [](JsonValue& j) { j["verticalAffinity"] = { { "left", JsonValue::object() } }; },
            K::typeMismatch, { "verticalAffinity" }, true },
        { "affinity case holds a Bool", [](JsonValue& j) { j["horizontalAffinity"] = { { "left", true } }; },
            K::typeMismatch, {} },
        { "first bad key wins", [](JsonValue& j) { j.erase("verticalAffinity"); j.erase("shape"); j["note"] = 1; },
            K::typeMismatch, { "note" } },
    };
    for (const auto& c : cases) {
        JsonValue json = encodeNode(everyFieldChanged());
        c.change(json);
        try {
            decodeNode(decodeJson(encodeJson(json)));
            // Reached only if decoding succeeded, which is a failure for a damaged tree. An
            // exception of another type escapes the handler and fails the test as well.
            ADD_FAILURE() << "read without error: " << c.what;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.what << ": " << error.what();
            if (!c.codingPath.isEmpty()) {
                EXPECT_EQ(error.codingPath(), c.codingPath) << c.what;
            }
            if (c.invalidKeyCount) {
                EXPECT_EQ(error.debugDescription(), invalidKeys) << c.what;
            }
        }
    }
}

// An affinity is written as an object whose single key is the case name and whose value is an
// empty object. The loops run over the lists of cases, so a case added to those lists is covered
// without changing the test.
TEST(NodeJSON, AffinityForms)
{
    EXPECT_EQ(QString::fromUtf8(encodeJson(encodeHorizontalAffinity(HorizontalAffinity::right))), QStringLiteral("{\"right\":{}}"));
    EXPECT_EQ(QString::fromUtf8(encodeJson(encodeVerticalAffinity(VerticalAffinity::below))), QStringLiteral("{\"below\":{}}"));
    for (HorizontalAffinity a : allHorizontalAffinities)
        EXPECT_EQ(decodeHorizontalAffinity(encodeHorizontalAffinity(a)), a);
    for (VerticalAffinity a : allVerticalAffinities)
        EXPECT_EQ(decodeVerticalAffinity(encodeVerticalAffinity(a)), a);
    // The extra key holds a number, yet reading still finds the one known case.
    EXPECT_EQ(decodeHorizontalAffinity(decodeJson(QStringLiteral("{\"left\":{},\"extra\":1}"))), HorizontalAffinity::left);
}

// Pictures need not be in the format the encoder writes: PNG bytes take the place of the TIFF and
// must be decoded, and scaled down to 1024 on the longer side where larger. Bytes that give no
// picture leave the node readable without one.
TEST(NodeJSON, PicturesFromOutsideAreFittedAndBadOnesDropped)
{
    // Puts a picture into an otherwise good root and goes through JSON text, so the bytes also
    // pass through the text form of binary data.
    auto readWithImage = [](const QByteArray& bytes) {
        JsonValue json = encodeNode(rootNode());
        json["image"] = binaryValue(bytes);
        return decodeNode(decodeJson(encodeJson(json)));
    };
    const Node small = readWithImage(png(gradient(500, 300)));
    ASSERT_TRUE(small.image().has_value());
    EXPECT_EQ(small.image()->size(), QSize(500, 300));
    // From gradient(): red 7, green 9, blue 7 + 9 = 16.
    EXPECT_EQ(small.image()->pixelColor(7, 9), QColor(7, 9, 16));

    // Fitted in single precision and truncated, as the node's own rule does it: the longer side
    // becomes 1024 exactly, and a side that comes to nothing leaves no picture.
    const struct {
        QSize source;
        // Empty where the shorter side truncates to 0: 5000 x 2 gives 2 * 1024 / 5000 = 0.41,
        // whereas 20000 x 60 gives 3.07 and keeps 3 rows.
        std::optional<QSize> stored;
    } fitted[] = {
        { QSize(4000, 3000), QSize(1024, 768) },
        { QSize(1500, 1000), QSize(1024, 682) },
        { QSize(1122, 800), QSize(1024, 730) },
        { QSize(800, 1122), QSize(730, 1024) },
        { QSize(2048, 2048), QSize(1024, 1024) },
        { QSize(20000, 60), QSize(1024, 3) }, // a panorama strip, wider than any screen
        { QSize(5000, 2), std::nullopt },
        { QSize(2, 5000), std::nullopt },
    };
    // Truncation rather than rounding decides the shorter side: 1000 * 1024 / 1500 = 682.67 is
    // stored as 682. It would also cost a pixel on a longer side that came out a hair under 1024,
    // which these sizes would show as 1023.
    for (const auto& c : fitted) {
        SCOPED_TRACE(c.source.width());
        const Node large = readWithImage(png(gradient(c.source.width(), c.source.height())));
        ASSERT_EQ(large.image().has_value(), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(large.image()->size(), *c.stored);
        }
    }

    // The last sample is cut at 40 bytes: the 8-byte signature and the 25-byte IHDR chunk are
    // whole, leaving 7 bytes of what follows. The size can be learned from it, but no pixels.
    for (const QByteArray& junk : { QByteArray("not a picture"), QByteArray(), png(gradient(10, 10)).left(40) }) {
        const Node node = readWithImage(junk);
        EXPECT_FALSE(node.image().has_value());
        // The rest of the node has to survive a bad picture.
        EXPECT_EQ(node.title, QStringLiteral("Plan"));
    }
}

namespace {

// CRC-32 as PNG chunks carry it, computed bit by bit from the low end, starting from all ones and
// complemented at the end. With a wrong checksum, a changed header could be rejected for that
// reason alone and its size would go untested.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // The cast stops a negative char from being sign-extended into the upper 24 bits.
        crc ^= quint8(ch);
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid small PNG whose header claims a picture of the given size.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = png(gradient(4, 4));
    // Points at the chunk type. The 4-byte width follows at +4, the height at +8, and the checksum
    // after the 13 data bytes at +17.
    const qsizetype ihdr = bytes.indexOf("IHDR");
    // PNG integers are big-endian, so the highest byte goes first.
    auto put32 = [&](qsizetype at, quint32 v) {
        bytes[at] = char(v >> 24);
        bytes[at + 1] = char(v >> 16);
        bytes[at + 2] = char(v >> 8);
        bytes[at + 3] = char(v);
    };
    put32(ihdr + 4, width);
    put32(ihdr + 8, height);
    // Has to come last: the checksum covers the type and the 13 data bytes, 17 in all, including
    // the sizes just written.
    put32(ihdr + 4 + 13, crc32(bytes.mid(ihdr, 4 + 13)));
    return bytes;
}

}

// Small files whose headers announce enormous pictures must yield a node without a picture, while
// the node itself still decodes. At four bytes a pixel, 30000 x 30000 would need 3.6 billion
// bytes.
TEST(NodeJSON, HugeClaimedPicturesAreRefusedBeforeDecoding)
{
    for (auto [w, h] : { std::pair<quint32, quint32> { 100000, 100000 }, { 2000000000u, 1u }, { 30000u, 30000u } }) {
        JsonValue json = encodeNode(rootNode());
        json["image"] = binaryValue(pngClaiming(w, h));
        const Node node = decodeNode(json);
        EXPECT_FALSE(node.image().has_value()) << w << "x" << h;
    }
}

// NaN and infinity reach the decoder through property lists, whose reals can hold them; JSON text
// has no form for them. Reading must throw for either geometry key and for a timestamp, and
// writing such a node as text must throw too.
TEST(NodeJSON, NonFiniteGeometryFromAPropertyListIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const char* key : { "center", "size" }) {
        for (double bad : { nan, inf, -inf }) {
            JsonValue json = encodeNode(rootNode());
            // The first number is good, so the second has to be checked as well.
            json[key] = { 1.0, bad };
            const QByteArray plist = encodePropertyList(JsonValue::array({ json }));
            EXPECT_THROW(nodesFromPropertyList(plist), DecodingError) << key << " " << bad;
        }
    }
    // A single node at the top level instead of a list, with the bad value outside the geometry.
    JsonValue json = encodeNode(rootNode());
    json["createdTimestamp"] = nan;
    EXPECT_THROW(decodeNode(decodePropertyList(encodePropertyList(json))), DecodingError);

    Node node = rootNode();
    node.center = QPointF(nan, 0);
    EXPECT_THROW(encodeJson(encodeNode(node)), EncodingError) << "never written as null";
}

// A list is read whole or not at all. The error path begins with the position counted from 0, so
// the second of three nodes reports Index 1 and then the key.
TEST(NodeJSON, OneBadNodeFailsTheWholeList)
{
    JsonValue list = encodeNodes({ rootNode(), everyFieldChanged(), rootNode() });
    list[1].erase("title");
    try {
        decodeNodes(decodePropertyList(encodePropertyList(list)));
        ADD_FAILURE() << "read";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        EXPECT_EQ(error.codingPath(), QStringList({ "Index 1", "title" }));
    }
    EXPECT_THROW(decodeNodes(encodeNode(rootNode())), DecodingError) << "a node is no list";
    // The right magic with nothing valid behind it must be an error, not an empty list; a real
    // empty list follows and reads as empty.
    EXPECT_THROW(nodesFromPropertyList("bplist00 but nothing else"), DecodingError);
    EXPECT_TRUE(nodesFromPropertyList(nodesPropertyList({})).isEmpty());
}

// Compares the direct writer byte for byte with encoding the full tree, on lists that reach the
// places where a binary property list changes form, and then compares the errors of the two.
TEST(NodeJSON, NodeListsAreWrittenAsTheirKeyedTreesWouldBe)
{
    // The list is written without its tree; it must hold the tree's very bytes.
    Node manyChildren = rootNode();
    // With 13 and 14 this makes 42 children. Counts of 15 and more no longer fit in the marker
    // byte of a binary property list and are written as a separate integer; the 40-character title
    // crosses the same limit.
    for (NodeID child = 100; child < 140; ++child)
        manyChildren.childrenUIDs.append(child);
    manyChildren.title = QString(40, QChar(u'\u00e9'));
    // The other extreme: no children, an empty title, and the largest value a signed 64-bit
    // integer holds.
    Node bare(5, 4, NodeStyle());
    bare.childrenUIDs.clear();
    bare.title.clear();
    bare.style.userOverrides = NodeStyle::UserOverride(std::numeric_limits<qint64>::max());
    // Differs from the root only in uid, so its other values recur in the list. Both writers must
    // treat repeats alike, as sharing a value would change object numbers and offsets.
    Node sameAsRoot = rootNode();
    sameAsRoot.uid = 13;
    const QList<QList<Node>> lists = {
        { rootNode() },
        { rootNode(), everyFieldChanged(), manyChildren, bare, sameAsRoot },
        QList<Node>(300, everyFieldChanged()),
    };
    // The third list holds 300 equal nodes, a length that no longer fits in one byte.
    for (const QList<Node>& nodes : lists)
        EXPECT_EQ(nodesPropertyList(nodes), encodePropertyList(encodeNodes(nodes))) << nodes.size() << " nodes";

    // A node the list cannot hold fails it with the tree's error, at the same place.
    auto failureOf = [](const std::function<QByteArray()>& write) {
        // Reduces a failed write to its path and description. A write that succeeds gives an empty
        // string, which the isEmpty check below rejects.
        try {
            write();
        } catch (const EncodingError& error) {
            return error.codingPath().join(u'/') + u':' + error.debugDescription();
        }
        return QString();
    };
    // QStringLiteral keeps the text beyond the embedded null character, so the note really is
    // three characters long.
    Node withNul = everyFieldChanged();
    withNul.note = QStringLiteral("a\u0000b");
    // Above the largest signed 64-bit value, which the lists above still write.
    Node hugeOverrides = rootNode();
    hugeOverrides.style.userOverrides = NodeStyle::UserOverride(std::numeric_limits<quint64>::max());
    for (const Node& bad : { withNul, hugeOverrides }) {
        // The bad node stands second, so the two writers must also agree on its position.
        const QList<Node> nodes = { rootNode(), bad };
        const QString failure = failureOf([&] { return nodesPropertyList(nodes); });
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_EQ(failure, failureOf([&] { return encodePropertyList(encodeNodes(nodes)); }));
    }
}

// Holds the in-place reader to the tree route on good lists, odd variants and 3000 rounds of
// random damage. Each read is turned into a string, either the nodes or the error, and the two
// strings must match.
TEST(NodeJSON, NodeListsReadInPlaceAsThroughTheirTrees)
{
    // Lists as a copy writes them are read without the tree: the nodes, or the error, must be
    // those the tree gives, for good lists and damaged ones.
    auto outcome = [](const std::function<QList<Node>()>& read) {
        try {
            JsonValue nodes = encodeNodes(read());
            // A missing timestamp reads as the time of reading.
            for (JsonValue& node : nodes) {
                for (const char* key : { "createdTimestamp", "modifiedTimestamp" }) {
                    // The two reads happen at different moments, so a filled-in current time would
                    // differ; values above 1e8 become 0 on both sides. The root's fixed
                    // 1700000000.25 is flattened as well, while small ones such as 4321.5 stay
                    // compared.
                    if (node[key].get<double>() > 1e8)
                        node[key] = 0;
                }
            }
            return QString::fromStdString(nodes.dump());
        } catch (const DecodingError& error) {
            // Kind, path and message together, so two errors of the same kind at different keys do
            // not count as equal.
            return QStringLiteral("%1 %2: %3")
                .arg(int(error.kind()))
                .arg(error.codingPath().join(u'/'), error.debugDescription());
        } catch (const std::exception& error) {
            // Without the time of day the message begins with.
            return localizedDescription(error).section(QStringLiteral(": "), 1);
        }
    };
    // The bytes are printed in hex on a mismatch, so a damaged list from the random rounds can be
    // reproduced.
    auto expectAsTree = [&](const QByteArray& bytes) {
        EXPECT_EQ(outcome([&] { return nodesFromPropertyList(bytes); }),
            outcome([&] { return decodeNodes(decodePropertyList(bytes)); }))
            << bytes.toHex().toStdString();
    };

    Node plain = rootNode();
    plain.parentUID = 11;
    // The leading U+FEFF belongs to the title and must not be swallowed as a byte order mark.
    plain.title = QStringLiteral("\uFEFFt\u00eftle \U0001F600");
    plain.modifiedTimestamp = 4321.5;
    plain.style.userOverrides = NodeStyle::UserOverride(5);
    Node root = rootNode();
    root.modifiedTimestamp = 99.0;
    const QList<Node> nodes = { root, plain };
    const QByteArray bytes = nodesPropertyList(nodes);
    expectAsTree(bytes);
    expectAsTree(nodesPropertyList({ root, everyFieldChanged() }));
    // Two readers could agree and both be wrong, so the result is also compared with the nodes
    // that were written.
    EXPECT_EQ(outcome([&] { return nodesFromPropertyList(bytes); }), outcome([&] { return nodes; }));

    // Keyed forms a copy never writes but the tree reads: numbers of the other kind, nulls for
    // optional keys, keys named twice, extra keys, UTF-16 keys.
    JsonValue list = encodeNodes(nodes);
    JsonValue variant = list;
    variant[1]["center"] = JsonValue::array({ 1, 2.5, "more" });
    variant[1]["isFolded"] = nullptr;
    variant[1]["extra"] = "kept out";
    // A real that holds a whole number, where the encoder puts an integer.
    variant[0]["UID"] = 12.0;
    expectAsTree(encodePropertyList(variant));
    variant = list;
    variant[1]["style"]["userOverrides"] = -1;
    variant[0]["shape"] = JsonValue { { "rect", JsonValue::object() }, { "other", 1 } };
    expectAsTree(encodePropertyList(variant));
    variant = list;
    // Combines a missing optional key with a number where a Bool belongs; both readers must settle
    // on the same outcome.
    variant[1].erase("createdTimestamp");
    variant[1]["childrenShouldInheritShape"] = 1;
    expectAsTree(encodePropertyList(variant));

    // A fixed seed gives the same damage on each run.
    QRandomGenerator random(19);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = bytes;
        // bounded(2) gives 0 or 1, so one or two bytes are overwritten. A new byte may equal the
        // old one, so a round can also test an undamaged list.
        const int changes = 1 + int(random.bounded(2));
        for (int c = 0; c < changes; ++c)
            damaged[int(random.bounded(damaged.size()))] = char(random.bounded(256));
        expectAsTree(damaged);
    }
}
