// test-label: exchange
#include "Model/Graph/PasteboardNodeList.h"

#include "Model/Graph/Node+JSON.h"
#include "Platform/Coding/KeyedCoding.h"
#include "Platform/Coding/PropertyList.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

struct Links
{
    NodeID uid;
    std::optional<NodeID> parent;
    QList<NodeID> children;
};

// Passes the links on as given, so the refusal tests can feed rings and repeated ids to the
// reader.
QByteArray listOf(const QList<Links>& links)
{
    QList<Node> nodes;
    for (const Links& l : links) {
        Node node(l.uid, l.parent, NodeStyle());
        node.title = QStringLiteral("n%1").arg(l.uid);
        node.childrenUIDs = l.children;
        nodes.append(node);
    }
    return nodesPropertyList(nodes);
}

// Keyed by id, so comparisons do not depend on list order. A repeated id would keep just its last
// entry, because QMap::insert replaces; use this on lists with unique ids.
QMap<NodeID, QPair<std::optional<NodeID>, QList<NodeID>>> linksOf(const QList<Node>& nodes)
{
    QMap<NodeID, QPair<std::optional<NodeID>, QList<NodeID>>> links;
    for (const Node& node : nodes)
        links.insert(node.uid, { node.parentUID, node.childrenUIDs });
    return links;
}

}

TEST(PasteboardNodeListTest, aCopiedListReadsBackAsWritten)
{
    const QList<Node> nodes
        = readPasteboardNodeList(listOf({ { 1, {}, { 2, 3 } }, { 2, 1, { 4 } }, { 4, 2, {} }, { 3, 1, {} } }));
    ASSERT_EQ(nodes.size(), 4);
    // Written as 1, 2, 4, 3: index 2 holds n4, where sorting by id would give n3.
    EXPECT_EQ(nodes.at(2).title, QStringLiteral("n4")) << "the list keeps its order";
    EXPECT_EQ(linksOf(nodes).value(2), qMakePair(std::optional<NodeID>(1), QList<NodeID> { 4 }));
    // An encoded empty list is valid and reads as no nodes, unlike the zero bytes refused further
    // down.
    EXPECT_TRUE(readPasteboardNodeList(nodesPropertyList({})).isEmpty());
}

TEST(PasteboardNodeListTest, linksToNodesOutsideTheListAreCleared)
{
    // 99, 98 and 97 are not in the list. Node 5 must lose its parent and keep child 6 alone; node
    // 6 keeps parent 5 and loses its one child.
    const QList<Node> nodes = readPasteboardNodeList(listOf({ { 5, 99, { 6, 98 } }, { 6, 5, { 97 } } }));
    const auto links = linksOf(nodes);
    EXPECT_EQ(links.value(5), qMakePair(std::optional<NodeID>(), QList<NodeID> { 6 }));
    EXPECT_EQ(links.value(6), qMakePair(std::optional<NodeID>(5), QList<NodeID> {}));
}

TEST(PasteboardNodeListTest, listsNoCopyWritesAreRefused)
{
    struct Case
    {
        const char* what;
        QList<Links> links;
    };
    // The links name listed ids only, so clearing outside links cannot remove the fault. In the
    // last case neither kind of link loops alone: children lead from 1 to 2 to 3, and the parent
    // link of 1 names 3, which closes the ring. A check has to follow both kinds together.
    const Case cases[] = {
        { "an id twice", { { 1, {}, {} }, { 2, {}, {} }, { 1, {}, {} } } },
        { "a node its own parent", { { 1, 1, {} } } },
        { "a node its own child", { { 1, {}, { 1 } } } },
        { "parents in a ring", { { 1, 3, {} }, { 2, 1, {} }, { 3, 2, {} } } },
        { "children in a ring", { { 1, {}, { 2 } }, { 2, {}, { 1 } } } },
        { "a child that is its own parent's parent", { { 1, 2, { 2 } }, { 2, {}, {} } } },
        { "child links down, a parent link back up", { { 1, 3, { 2 } }, { 2, {}, { 3 } }, { 3, {}, {} } } },
    };
    for (const Case& c : cases)
        EXPECT_THROW(readPasteboardNodeList(listOf(c.links)), DecodingError) << c.what;
}

TEST(PasteboardNodeListTest, aLongChainReadsWithoutRecursion)
{
    QList<Links> chain;
    for (NodeID uid = 1; uid <= 1000; ++uid)
        chain.append({ uid, uid > 1 ? std::optional<NodeID>(uid - 1) : std::nullopt,
            uid < 1000 ? QList<NodeID> { uid + 1 } : QList<NodeID> {} });
    EXPECT_EQ(readPasteboardNodeList(listOf(chain)).size(), 1000);
}

TEST(PasteboardNodeListTest, bytesThatAreNoNodeListAreRefused)
{
    const QByteArray list = listOf({ { 1, {}, { 2 } }, { 2, 1, {} } });

    // A top array that claims far more elements than the bytes could hold.
    QByteArray huge("bplist00");
    // 0xAF marks an array whose count follows as an integer, and 0x13 an integer of eight bytes,
    // here 4294967295.
    huge += char(0xAF);
    huge += char(0x13);
    huge += QByteArray::fromHex("00000000FFFFFFFF");
    // Eight header bytes, two markers and eight count bytes put the table at 18, which fits the
    // single char that ends the trailer.
    const int tableOffset = huge.size();
    huge += char(8);
    huge += QByteArray(6, '\0');
    huge += char(1);
    huge += char(1);
    huge += QByteArray::fromHex("0000000000000001");
    huge += QByteArray::fromHex("0000000000000000");
    huge += QByteArray::fromHex("00000000000000") + char(tableOffset);

    JsonValue notAList = JsonValue::object();
    // One dictionary serves two cases: encoded bare it is no list, and inside an array it is a
    // node with nothing but its UID.
    notAList["UID"] = 1;
    JsonValue missingKeys = JsonValue::array();
    missingKeys.push_back(notAList);

    const QList<QPair<const char*, QByteArray>> cases = {
        { "nothing", QByteArray() },
        { "text", QByteArray("[{\"UID\":1}]") },
        { "cut short", list.left(list.size() - 20) },
        { "cut in the middle", list.left(list.size() / 2) },
        { "a huge count", huge },
        { "a dictionary, not a list", encodePropertyList(notAList) },
        { "a node without its keys", encodePropertyList(missingKeys) },
    };
    for (const auto& c : cases)
        EXPECT_THROW(readPasteboardNodeList(c.second), DecodingError) << c.first;
}
