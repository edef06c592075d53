// test-label: exchange
// The final centres of imported outlines of several shapes under every base layout, to the last
// bit: each case's fingerprint folds the bits of every node's centre, its two sides, its size and
// its border and fill colours, tree by tree in creation order, depth first in children order. The figures were taken from the
// insertion that placed every new child among all its siblings and searched the whole map for each
// root's free place, with the fonts scripts/deps installs; the faster insertion must give the same.
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Model/ExportImport/Importer/OPMLImporter.h"
#include "Model/ExportImport/Importer/PlainTextImporter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

using namespace kiteline;
using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;

namespace {

// Titles of a few lengths, so siblings differ in size.
QString title(int i)
{
    static const char* const words[] = { "A", "Item", "A longer title", "", "Wider and wider title here", "Mid" };
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(words[i % 6])).arg(i);
}

QString wideText()
{
    QString text = QStringLiteral("Root\n");
    for (int i = 0; i < 23; ++i)
        text += u'\t' + title(i) + u'\n';
    return text;
}

QString deepText()
{
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QString(i, u'\t') + title(i) + u'\n';
    return text;
}

QString manyRootsText()
{
    QString text;
    for (int i = 0; i < 14; ++i)
        text += QStringLiteral("Word%1\n").arg(i);
    return text;
}

// One root, four children a node, three levels below the root.
QString balancedText()
{
    QString text;
    int n = 0;
    const auto add = [&](auto&& self, int depth) -> void {
        text += QString(depth, u'\t') + title(n++) + u'\n';
        if (depth < 3) {
            for (int c = 0; c < 4; ++c)
                self(self, depth + 1);
        }
    };
    add(add, 0);
    return text;
}

// Trees of different shapes side by side: a bush, a lone word, a comb with grandchildren, a chain.
QString mixedText()
{
    QString text = QStringLiteral("Bush\n");
    for (int i = 0; i < 7; ++i) {
        text += u'\t' + title(i) + u'\n';
        for (int j = 0; j < i % 3; ++j)
            text += QStringLiteral("\t\t") + title(i + j) + u'\n';
    }
    text += QStringLiteral("Alone\n");
    text += QStringLiteral("Comb\n");
    for (int i = 0; i < 9; ++i) {
        text += u'\t' + title(i + 2) + u'\n';
        if (i % 2 == 0)
            text += QStringLiteral("\t\t") + title(i + 3) + u'\n';
    }
    for (int i = 0; i < 6; ++i)
        text += QString(i, u'\t') + title(i + 4) + u'\n';
    text += QStringLiteral("Last\n\tOnly child\n");
    return text;
}

// The same outline as OPML, one outline per line, each with a note.
QByteArray opmlOf(const QString& text)
{
    QByteArray opml = "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><head><title>Map</title></head><body>\n";
    int open = 0;
    int n = 0;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        int depth = 0;
        while (depth < line.size() && line.at(depth) == u'\t')
            ++depth;
        for (; open > depth; --open)
            opml += "</outline>\n";
        opml += "<outline text=\"" + line.mid(depth).toHtmlEscaped().toUtf8() + "\" _note=\"Note "
            + QByteArray::number(n++) + "\">\n";
        ++open;
    }
    for (; open > 0; --open)
        opml += "</outline>\n";
    return opml + "</body></opml>\n";
}

struct Layout {
    Type type;
    Direction direction;
    bool manual;
    const char* name;
};

constexpr Layout layouts[] = {
    { Type::horizontal, Direction::balanced, false, "horizontal balanced" },
    { Type::horizontal, Direction::ascending, false, "horizontal ascending" },
    { Type::horizontal, Direction::descending, false, "horizontal descending" },
    { Type::vertical, Direction::balanced, false, "vertical balanced" },
    { Type::vertical, Direction::ascending, false, "vertical ascending" },
    { Type::vertical, Direction::descending, false, "vertical descending" },
    { Type::horizontal, Direction::balanced, true, "horizontal manual" },
    { Type::vertical, Direction::descending, true, "vertical manual" },
};

struct Shape {
    const char* name;
    QString text;
    bool asOPML;
    // Nodes of an earlier map at the spot where new roots are placed first.
    bool ontoMap;
};

// FNV-1a over 64-bit words.
struct Fingerprint {
    quint64 value = 14695981039346656037ULL;
    void add(quint64 word)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (word >> (8 * i)) & 0xff;
            value *= 1099511628211ULL;
        }
    }
};

class ImportedTreeCentres : public kiteline::testing::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        beginSession(QStringLiteral("Import"));
    }

    void insert(const Shape& shape)
    {
        setGraph(Graph());
        if (shape.ontoMap) {
            // Two roots where new roots go first (0, 0) and second (0, 72), one child straight below.
            editGraph([](Graph& graph) {
                const Node first = kiteline::testing::insertListed(
                    graph, kiteline::testing::plainNode(QStringLiteral("Old"), std::nullopt, QPointF(0, 0)));
                kiteline::testing::insertListed(
                    graph, kiteline::testing::plainNode(QStringLiteral("Older"), std::nullopt, QPointF(0, 72)));
                kiteline::testing::insertListed(
                    graph, kiteline::testing::plainNode(QStringLiteral("Below"), first.uid, QPointF(0, 144)));
            });
        }
        const QPointF location = shape.ontoMap ? QPointF(40.5, -30.25) : QPointF(0, 0);
        if (shape.asOPML) {
            OPMLImporter importer;
            importer.parse(opmlOf(shape.text));
            document.insertImportedNodeTrees(importer.importedNodes(), location);
        } else {
            document.insertImportedNodeTrees(PlainTextImporter().nodes(shape.text), location);
        }
    }

    // The nodes depth first, trees in creation order, children in their parent's order.
    QList<Node> walk()
    {
        QList<Node> result;
        for (const Node& root : graph().nodeBin()) {
            if (root.parentUID)
                continue;
            QList<NodeID> pending { root.uid };
            while (!pending.isEmpty()) {
                const Node node = stored(pending.takeLast());
                result.append(node);
                for (auto child = node.childrenUIDs.crbegin(); child != node.childrenUIDs.crend(); ++child)
                    pending.append(*child);
            }
        }
        return result;
    }
};

quint64 bits(double value)
{
    return std::bit_cast<quint64>(value);
}

// Exact, and short enough to read: the C99 hexadecimal form.
std::string hex(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

}

TEST_F(ImportedTreeCentres, EveryShapeEndsWhereTheNodeByNodePlacementPutIt)
{
    const Shape shapes[] = {
        { "wide text", wideText(), false, false },
        { "wide OPML", wideText(), true, false },
        { "deep text", deepText(), false, false },
        { "deep OPML", deepText(), true, false },
        { "many roots", manyRootsText(), false, false },
        { "many roots onto a map", manyRootsText(), false, true },
        { "balanced text", balancedText(), false, false },
        { "balanced OPML", balancedText(), true, false },
        { "mixed text", mixedText(), false, false },
        { "mixed OPML onto a map", mixedText(), true, true },
    };
    struct Expected {
        qsizetype nodes;
        quint64 fingerprint;
        const char* lastX;
        const char* lastY;
    };
    // By shape, then by layout in the order of `layouts`.
    const Expected expected[std::size(shapes)][std::size(layouts)] = {
    { // wide text
        { 24, 0x7318752e0ab72a3eULL, "0x1.7cp+7", "0x1.39p+8" }, // horizontal balanced
        { 24, 0x726419eeed30ca7cULL, "0x1.7cp+7", "0x1.52p+9" }, // horizontal ascending
        { 24, 0x7bcab2c0d98cfc96ULL, "-0x1.22p+8", "0x1.52p+9" }, // horizontal descending
        { 24, 0x0cce2dd819e17761ULL, "0x1.c24p+9", "0x1.98p+6" }, // vertical balanced
        { 24, 0x6ec3a123b265f0b7ULL, "0x1.7bap+10", "0x1.98p+6" }, // vertical ascending
        { 24, 0xb256957395a96307ULL, "0x1.7bap+10", "-0x1.94p+7" }, // vertical descending
        { 24, 0xf62d3846981361f6ULL, "0x1.7cp+7", "0x1.39p+8" }, // horizontal manual
        { 24, 0x30096d135804fa46ULL, "-0x1.acp+7", "0x1.52p+9" }, // vertical manual
    },
    { // wide OPML
        { 24, 0x7318752e0ab72a3eULL, "0x1.7cp+7", "0x1.39p+8" }, // horizontal balanced
        { 24, 0x726419eeed30ca7cULL, "0x1.7cp+7", "0x1.52p+9" }, // horizontal ascending
        { 24, 0x7bcab2c0d98cfc96ULL, "-0x1.22p+8", "0x1.52p+9" }, // horizontal descending
        { 24, 0x0cce2dd819e17761ULL, "0x1.c24p+9", "0x1.98p+6" }, // vertical balanced
        { 24, 0x6ec3a123b265f0b7ULL, "0x1.7bap+10", "0x1.98p+6" }, // vertical ascending
        { 24, 0xb256957395a96307ULL, "0x1.7bap+10", "-0x1.94p+7" }, // vertical descending
        { 24, 0xf62d3846981361f6ULL, "0x1.7cp+7", "0x1.39p+8" }, // horizontal manual
        { 24, 0x30096d135804fa46ULL, "-0x1.acp+7", "0x1.52p+9" }, // vertical manual
    },
    { // deep text
        { 30, 0x96bb4bc0aff3f709ULL, "0x1.3d4p+12", "-0x1.1cp+6" }, // horizontal balanced
        { 30, 0x96bb4bc0aff3f709ULL, "0x1.3d4p+12", "-0x1.1cp+6" }, // horizontal ascending
        { 30, 0x65eef36747e366c1ULL, "-0x1.438p+12", "-0x1.1cp+6" }, // horizontal descending
        { 30, 0xc3da94c333c99887ULL, "-0x1.9p+5", "0x1.fep+11" }, // vertical balanced
        { 30, 0xc3da94c333c99887ULL, "-0x1.9p+5", "0x1.fep+11" }, // vertical ascending
        { 30, 0x26c28a09e6979699ULL, "-0x1.9p+5", "-0x1.054p+12" }, // vertical descending
        { 30, 0x96bb4bc0aff3f709ULL, "0x1.3d4p+12", "-0x1.1cp+6" }, // horizontal manual
        { 30, 0x2b27c206fd8aa25eULL, "-0x1.438p+12", "-0x1.1cp+6" }, // vertical manual
    },
    { // deep OPML
        { 30, 0x96bb4bc0aff3f709ULL, "0x1.3d4p+12", "-0x1.1cp+6" }, // horizontal balanced
        { 30, 0x96bb4bc0aff3f709ULL, "0x1.3d4p+12", "-0x1.1cp+6" }, // horizontal ascending
        { 30, 0x65eef36747e366c1ULL, "-0x1.438p+12", "-0x1.1cp+6" }, // horizontal descending
        { 30, 0xc3da94c333c99887ULL, "-0x1.9p+5", "0x1.fep+11" }, // vertical balanced
        { 30, 0xc3da94c333c99887ULL, "-0x1.9p+5", "0x1.fep+11" }, // vertical ascending
        { 30, 0x26c28a09e6979699ULL, "-0x1.9p+5", "-0x1.054p+12" }, // vertical descending
        { 30, 0x96bb4bc0aff3f709ULL, "0x1.3d4p+12", "-0x1.1cp+6" }, // horizontal manual
        { 30, 0x2b27c206fd8aa25eULL, "-0x1.438p+12", "-0x1.1cp+6" }, // vertical manual
    },
    { // many roots
        { 14, 0xf48c9a68a8d388a2ULL, "-0x1.9p+5", "0x1.0ap+8" }, // horizontal balanced
        { 14, 0xf48c9a68a8d388a2ULL, "-0x1.9p+5", "0x1.0ap+8" }, // horizontal ascending
        { 14, 0xf48c9a68a8d388a2ULL, "-0x1.9p+5", "0x1.0ap+8" }, // horizontal descending
        { 14, 0xf48c9a68a8d388a2ULL, "-0x1.9p+5", "0x1.0ap+8" }, // vertical balanced
        { 14, 0xf48c9a68a8d388a2ULL, "-0x1.9p+5", "0x1.0ap+8" }, // vertical ascending
        { 14, 0xf48c9a68a8d388a2ULL, "-0x1.9p+5", "0x1.0ap+8" }, // vertical descending
        { 14, 0xf48c9a68a8d388a2ULL, "-0x1.9p+5", "0x1.0ap+8" }, // horizontal manual
        { 14, 0xf48c9a68a8d388a2ULL, "-0x1.9p+5", "0x1.0ap+8" }, // vertical manual
    },
    { // many roots onto a map
        { 17, 0x2add4c2bbfdb3a6dULL, "-0x1.3p+3", "0x1.d78p+7" }, // horizontal balanced
        { 17, 0x2add4c2bbfdb3a6dULL, "-0x1.3p+3", "0x1.d78p+7" }, // horizontal ascending
        { 17, 0x2add4c2bbfdb3a6dULL, "-0x1.3p+3", "0x1.d78p+7" }, // horizontal descending
        { 17, 0x2add4c2bbfdb3a6dULL, "-0x1.3p+3", "0x1.d78p+7" }, // vertical balanced
        { 17, 0x2add4c2bbfdb3a6dULL, "-0x1.3p+3", "0x1.d78p+7" }, // vertical ascending
        { 17, 0x2add4c2bbfdb3a6dULL, "-0x1.3p+3", "0x1.d78p+7" }, // vertical descending
        { 17, 0x2add4c2bbfdb3a6dULL, "-0x1.3p+3", "0x1.d78p+7" }, // horizontal manual
        { 17, 0x2add4c2bbfdb3a6dULL, "-0x1.3p+3", "0x1.d78p+7" }, // vertical manual
    },
    { // balanced text
        { 85, 0xaeff0a1a0295c804ULL, "-0x1.64p+9", "0x1.bdp+9" }, // horizontal balanced
        { 85, 0x953b8679ace25697ULL, "0x1.32p+9", "0x1.d68p+10" }, // horizontal ascending
        { 85, 0x1b4fc02ac907dc16ULL, "-0x1.64p+9", "0x1.d68p+10" }, // horizontal descending
        { 85, 0x516d0e2a83e5b6e8ULL, "0x1.e6cp+10", "-0x1.e8p+8" }, // vertical balanced
        { 85, 0x5d12f0cec58e0406ULL, "0x1.04d8p+12", "0x1.84p+8" }, // vertical ascending
        { 85, 0x4d1a500825d10e3aULL, "0x1.04d8p+12", "-0x1.e8p+8" }, // vertical descending
        { 85, 0x6f4b7e0ad342c6bcULL, "-0x1.64p+9", "0x1.bdp+9" }, // horizontal manual
        { 85, 0x60bf9e1d142f9dd0ULL, "-0x1.64p+9", "0x1.d68p+10" }, // vertical manual
    },
    { // balanced OPML
        { 85, 0xaeff0a1a0295c804ULL, "-0x1.64p+9", "0x1.bdp+9" }, // horizontal balanced
        { 85, 0x953b8679ace25697ULL, "0x1.32p+9", "0x1.d68p+10" }, // horizontal ascending
        { 85, 0x1b4fc02ac907dc16ULL, "-0x1.64p+9", "0x1.d68p+10" }, // horizontal descending
        { 85, 0x516d0e2a83e5b6e8ULL, "0x1.e6cp+10", "-0x1.e8p+8" }, // vertical balanced
        { 85, 0x5d12f0cec58e0406ULL, "0x1.04d8p+12", "0x1.84p+8" }, // vertical ascending
        { 85, 0x4d1a500825d10e3aULL, "0x1.04d8p+12", "-0x1.e8p+8" }, // vertical descending
        { 85, 0x6f4b7e0ad342c6bcULL, "-0x1.64p+9", "0x1.bdp+9" }, // horizontal manual
        { 85, 0x60bf9e1d142f9dd0ULL, "-0x1.64p+9", "0x1.d68p+10" }, // vertical manual
    },
    { // mixed text
        { 38, 0x0d17ceebafcc9529ULL, "-0x1.904p+9", "0x1.7f8p+8" }, // horizontal balanced
        { 38, 0x1d3653dfda977399ULL, "-0x1.464p+9", "0x1.3bp+9" }, // horizontal ascending
        { 38, 0xcb04b46d62cb3007ULL, "-0x1.f3cp+9", "0x1.3bp+9" }, // horizontal descending
        { 38, 0x4bd423700ee94469ULL, "-0x1.46p+9", "0x1.c48p+9" }, // vertical balanced
        { 38, 0x6bcbb548b114e276ULL, "-0x1.b6p+9", "0x1.7c8p+9" }, // vertical ascending
        { 38, 0x21185840a682373eULL, "-0x1.b6p+9", "0x1.c9p+8" }, // vertical descending
        { 38, 0xa025e93fa1bc2e79ULL, "-0x1.904p+9", "0x1.89p+8" }, // horizontal manual
        { 38, 0x5ceb59f18768fde0ULL, "-0x1.f3cp+9", "0x1.42p+9" }, // vertical manual
    },
    { // mixed OPML onto a map
        { 41, 0x75d009f39805205fULL, "-0x1.7cp+9", "0x1.614p+8" }, // horizontal balanced
        { 41, 0xc898b9683c822ca0ULL, "-0x1.32p+9", "0x1.2bep+9" }, // horizontal ascending
        { 41, 0xd3220ab13cf52cb6ULL, "-0x1.df8p+9", "0x1.2bep+9" }, // horizontal descending
        { 41, 0x5eb95ed6a481701aULL, "-0x1.31cp+9", "0x1.b56p+9" }, // vertical balanced
        { 41, 0xdf7b4ac23cf4997fULL, "-0x1.a1cp+9", "0x1.6d6p+9" }, // vertical ascending
        { 41, 0x9984cfe0694661afULL, "-0x1.a1cp+9", "0x1.aacp+8" }, // vertical descending
        { 41, 0xd56e7dc382b89a42ULL, "-0x1.7cp+9", "0x1.6acp+8" }, // horizontal manual
        { 41, 0xa3d898e061cbb343ULL, "-0x1.df8p+9", "0x1.32ep+9" }, // vertical manual
    },
    };
    const bool print = qEnvironmentVariableIsSet("KITELINE_PRINT_CENTRES");
    for (size_t s = 0; s < std::size(shapes); ++s) {
        if (print)
            std::printf("    { // %s\n", shapes[s].name);
        for (size_t l = 0; l < std::size(layouts); ++l) {
            const Layout& layout = layouts[l];
            setBaseOptions(layout.type, layout.direction, layout.manual);
            insert(shapes[s]);
            Fingerprint fingerprint;
            const QList<Node> nodes = walk();
            for (const Node& node : nodes) {
                fingerprint.add(bits(node.center.x()));
                fingerprint.add(bits(node.center.y()));
                fingerprint.add(quint64(node.horizontalAffinity) << 8 | quint64(node.verticalAffinity));
                fingerprint.add(bits(node.size.width()));
                fingerprint.add(bits(node.size.height()));
                for (const Color* colour : { &node.style.borderColor, &node.style.fillColor }) {
                    for (const double component : colour->components)
                        fingerprint.add(bits(component));
                }
            }
            const Node& last = nodes.constLast();
            if (print) {
                std::printf("        { %lld, 0x%016llxULL, \"%s\", \"%s\" }, // %s\n", (long long)nodes.size(),
                    (unsigned long long)fingerprint.value, hex(last.center.x()).c_str(), hex(last.center.y()).c_str(),
                    layout.name);
                continue;
            }
            const Expected& want = expected[s][l];
            const std::string what = std::string(shapes[s].name) + ", " + layout.name;
            EXPECT_EQ(nodes.size(), want.nodes) << what;
            EXPECT_EQ(hex(last.center.x()), want.lastX) << what;
            EXPECT_EQ(hex(last.center.y()), want.lastY) << what;
            EXPECT_EQ(fingerprint.value, want.fingerprint) << what;
        }
        if (print)
            std::printf("    },\n");
    }
}
