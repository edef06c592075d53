/*
 * Turns the bytes of a Word package into plain text. docxPlainText opens the zip in memory, finds
 * the main part through the package relationships and hands its XML to PlainXmlReader; if that
 * reader gives up, the same bytes go through XmlParser from the beginning. Two thin delegates
 * translate the events of either reader into the same Element values, and DocumentText, a small
 * state machine of counters and a stack of open paragraphs, builds the text from them. Start and
 * end events have to arrive in matching pairs, as its counters rely on it.
 */
#include "Platform/Coding/DocxReader.h"

#include "Platform/Coding/PlainXmlReader.h"
#include "Platform/Coding/XmlParser.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Storage/Zip.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kiteline {

namespace {

// Word numbers its nine list levels 0 to 8. Other values are clamped into this range, 12 to 8 for
// instance, so a damaged level cannot produce a huge run of tabs.
constexpr int deepestListLevel = 8;

constexpr QLatin1StringView transitionalWord("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
constexpr QLatin1StringView strictWord("http://purl.oclc.org/ooxml/wordprocessingml/main");
constexpr QLatin1StringView markupCompatibility("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString packageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

[[noreturn]] void fail(const QString& reason)
{
    throw MessageError(QStringLiteral("The Word document cannot be read: %1.").arg(reason));
}

template <typename Name>
QString attribute(const XmlParserDelegate::Attributes& attributes, Name name)
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;
    return QString();
}

// The main part's name from the package relationships, when they name one.
class RelationshipsReader : public XmlParserDelegate {
public:
    void didStartElement(XmlParser&, const QString& elementName, const QString& namespaceUri, const QString&,
        const Attributes& attributes) override
    {
        if (elementName != u"Relationship" || namespaceUri != packageRelationships || !mainPart.isEmpty())
            return;
        // Matching the end of the type covers the transitional and the strict address alike, as
        // both close with “/officeDocument”.
        if (attribute(attributes, QStringLiteral("Type")).endsWith(QStringLiteral("/officeDocument")))
            mainPart = attribute(attributes, QStringLiteral("Target"));
    }

    QString mainPart;
};

// A package-relative name: targets may start with "/" or "./".
QString partName(QString target)
{
    // Zip entries carry no leading slash, so “/word/document.xml” and “./word/document.xml” both
    // have to become “word/document.xml” before the package is asked for them.
    while (target.startsWith(QLatin1Char('/')))
        target.remove(0, 1);
    if (target.startsWith(QStringLiteral("./")))
        target.remove(0, 2);
    return target;
}

// What the text of the main document part depends on: the element, named by its local name, and
// its namespace.
enum class Part { word, markupCompatibility, other };
// Elements that change the text or the state. Containers such as tables, hyperlinks and insertions
// map to `other`, which is no obstacle: their children are still visited. `skipped` and `fallback`
// drop the whole subtree.
enum class Element {
    other,
    fallback, // in the markup-compatibility namespace
    p,
    skipped, // del, delText, instrText, tabs, pPrChange, rPrChange, moveFrom
    numPr,
    ilvl,
    numId,
    r,
    t,
    tab,
    br,
    cr,
    noBreakHyphen,
    sym,
};

bool sameAscii(QStringView name, QLatin1StringView ascii)
{
    return name == ascii;
}

// The size test comes first, so memcmp stays within both strings. Comparing bytes is enough as the
// names looked for are ASCII, which UTF-8 encodes unchanged.
bool sameAscii(QUtf8StringView name, QLatin1StringView ascii)
{
    return name.size() == ascii.size() && std::memcmp(name.data(), ascii.data(), size_t(ascii.size())) == 0;
}

template <typename Name>
Part partOf(Name namespaceUri)
{
    if (sameAscii(namespaceUri, transitionalWord) || sameAscii(namespaceUri, strictWord))
        return Part::word;
    if (sameAscii(namespaceUri, markupCompatibility))
        return Part::markupCompatibility;
    return Part::other;
}

template <typename Name>
Element elementOf(Name localName, Part part)
{
    if (part == Part::markupCompatibility)
        return sameAscii(localName, QLatin1StringView("Fallback")) ? Element::fallback : Element::other;
    if (part != Part::word)
        return Element::other;
    // `tabs` is skipped because its `tab` children define tab stops; inside a text box, which sits
    // in a run, they would otherwise be taken for typed tabs. `pPrChange` and `rPrChange` hold
    // former properties, whose numbering must not reach the current paragraph.
    static const std::pair<QLatin1StringView, Element> names[] = {
        { QLatin1StringView("p"), Element::p },
        { QLatin1StringView("r"), Element::r },
        { QLatin1StringView("t"), Element::t },
        { QLatin1StringView("del"), Element::skipped },
        { QLatin1StringView("delText"), Element::skipped },
        { QLatin1StringView("instrText"), Element::skipped },
        { QLatin1StringView("tabs"), Element::skipped },
        { QLatin1StringView("pPrChange"), Element::skipped },
        { QLatin1StringView("rPrChange"), Element::skipped },
        { QLatin1StringView("moveFrom"), Element::skipped },
        { QLatin1StringView("numPr"), Element::numPr },
        { QLatin1StringView("ilvl"), Element::ilvl },
        { QLatin1StringView("numId"), Element::numId },
        { QLatin1StringView("tab"), Element::tab },
        { QLatin1StringView("br"), Element::br },
        { QLatin1StringView("cr"), Element::cr },
        { QLatin1StringView("noBreakHyphen"), Element::noBreakHyphen },
        { QLatin1StringView("sym"), Element::sym },
    };
    for (const auto& [name, element] : names)
        if (sameAscii(localName, name))
            return element;
    return Element::other;
}

// The text of the main document part, from its events as either reader tells them.
// `attribute(name)` gives the value of the element's first attribute of that local name, or an
// empty string.
class DocumentText {
public:
    template <typename Attribute>
    void start(Element element, const Attribute& attribute)
    {
        // Inside a skipped subtree elements are merely counted. For del > r > delText the depth
        // goes 1, 2, 3, and the end events bring it back to 0, where reading resumes.
        if (m_skipped > 0) {
            ++m_skipped;
            return;
        }
        switch (element) {
        case Element::other:
            break;
        case Element::fallback: // repeats the chosen content for older readers
        case Element::skipped:
            m_skipped = 1;
            break;
        case Element::p:
            // Paragraphs nest, as a text box holds paragraphs inside a run of another one, so each
            // gets its own numbering state on a stack.
            m_paragraphs.append(Paragraph());
            break;
        case Element::numPr:
            if (!m_paragraphs.isEmpty())
                m_paragraphs.last().isNumbered = true;
            break;
        case Element::ilvl:
            if (!m_paragraphs.isEmpty())
                m_paragraphs.last().level = std::clamp(attribute(QLatin1StringView("val")).toInt(), 0, deepestListLevel);
            break;
        case Element::numId:
            // A numbering id of 0 switches numbering off for this paragraph, overriding `numPr`.
            // Both flags are looked at when the first text arrives, so their order does not
            // matter.
            if (!m_paragraphs.isEmpty() && attribute(QLatin1StringView("val")).trimmed() == u"0")
                m_paragraphs.last().isNumberingRemoved = true;
            break;
        case Element::r:
            ++m_runs;
            break;
        case Element::t:
            if (m_runs > 0)
                ++m_texts;
            break;
        case Element::tab:
        case Element::br:
        case Element::cr:
        case Element::noBreakHyphen:
        case Element::sym:
            if (m_runs > 0)
                appendInRun(element, attribute);
            break;
        }
    }

    void end(Element element)
    {
        if (m_skipped > 0) {
            --m_skipped;
            return;
        }
        if (element == Element::p) {
            if (!m_paragraphs.isEmpty())
                m_paragraphs.removeLast();
            text.append(u'\n');
        } else if (element == Element::r) {
            m_runs = std::max(0, m_runs - 1);
        } else if (element == Element::t) {
            // A `t` outside a run was not counted, so its end must not push the counter below
            // zero; at -1 the next real `t` would just reach 0 and lose its text.
            m_texts = std::max(0, m_texts - 1);
        }
    }

    bool takesCharacters() const { return m_skipped == 0 && m_texts > 0; }

    // Indentation waits for the first characters, since `numPr` and `ilvl` arrive after the start
    // of `p`. A numbered paragraph at level 2 with “abc” gives two tabs and “abc”; level 0 gives
    // none, and a list paragraph without text stays an empty line. Later pieces of the paragraph
    // are added as they are.
    void append(const QString& characters)
    {
        if (!m_paragraphs.isEmpty() && !m_paragraphs.last().isStarted) {
            Paragraph& paragraph = m_paragraphs.last();
            paragraph.isStarted = true;
            if (paragraph.isNumbered && !paragraph.isNumberingRemoved)
                text.append(QString(paragraph.level, u'\t'));
        }
        text.append(characters);
    }

    QString text;

private:
    struct Paragraph {
        int level = 0;
        bool isNumbered = false;
        bool isNumberingRemoved = false;
        bool isStarted = false;
    };

    // The characters go through append(), so a list paragraph that opens with a tab or a break
    // still gets its indentation first.
    template <typename Attribute>
    void appendInRun(Element element, const Attribute& attribute)
    {
        switch (element) {
        case Element::tab:
            append(QStringLiteral("\t"));
            break;
        case Element::br: {
            // A line break stays inside its paragraph; a page or column break ends the line as before.
            const QString type = attribute(QLatin1StringView("type"));
            append(type.isEmpty() || type == u"textWrapping" ? QString(QChar(0x2028)) : QStringLiteral("\n"));
            break;
        }
        case Element::cr:
            append(QString(QChar(0x2028)));
            break;
        case Element::noBreakHyphen:
            append(QString(QChar(0x2011)));
            break;
        case Element::sym:
            appendSymbol(attribute(QLatin1StringView("char")));
            break;
        default:
            break;
        }
    }

    // The code is hexadecimal: “2022” gives U+2022. Zero, surrogates, values above ffff and
    // unreadable input add nothing, so half a surrogate pair cannot get into the text from here.
    void appendSymbol(const QString& hex)
    {
        bool ok = false;
        const uint code = hex.toUInt(&ok, 16);
        if (ok && code > 0 && code <= 0xffff && !QChar::isSurrogate(char16_t(code)))
            append(QString(QChar(char16_t(code))));
    }

    // The open paragraphs, innermost last.
    QList<Paragraph> m_paragraphs;
    int m_skipped = 0;
    // Open runs, counted rather than flagged because a text box nests runs in a run.
    int m_runs = 0;
    int m_texts = 0;
};

// The document part as XmlParser reads it, which any part can go through.
class DocumentReader : public XmlParserDelegate {
public:
    void didStartElement(XmlParser&, const QString& elementName, const QString& namespaceUri, const QString&,
        const Attributes& attributes) override
    {
        content.start(elementOf(QStringView(elementName), partOf(QStringView(namespaceUri))),
            [&](QLatin1StringView name) { return attribute(attributes, name); });
    }

    void didEndElement(XmlParser&, const QString& elementName, const QString& namespaceUri, const QString&) override
    {
        content.end(elementOf(QStringView(elementName), partOf(QStringView(namespaceUri))));
    }

    void foundCharacters(XmlParser&, const QString& characters) override
    {
        if (content.takesCharacters())
            content.append(characters);
    }

    DocumentText content;
};

// The document part as PlainXmlReader reads it: most parts, several times faster.
class PlainDocumentReader : public PlainXmlReader::Delegate {
public:
    void didStartElement(QUtf8StringView elementName, QUtf8StringView namespaceUri,
        std::span<const PlainXmlReader::Attribute> attributes) override
    {
        content.start(elementOf(elementName, partOf(namespaceUri)), [&](QLatin1StringView name) {
            for (const PlainXmlReader::Attribute& attribute : attributes)
                if (sameAscii(attribute.localName, name))
                    return attribute.value.toString();
            return QString();
        });
    }

    void didEndElement(QUtf8StringView elementName, QUtf8StringView namespaceUri) override
    {
        content.end(elementOf(elementName, partOf(namespaceUri)));
    }

    void foundCharacters(QUtf8StringView characters) override
    {
        if (content.takesCharacters())
            content.append(characters.toString());
    }

    DocumentText content;
};

// Namespace processing has to be on: the delegates receive local names and namespace addresses and
// compare both. `name` serves the error message.
void parsePart(const QByteArray& bytes, XmlParserDelegate& delegate, const QString& name)
{
    XmlParser parser(bytes);
    parser.setShouldProcessNamespaces(true);
    parser.setRefusesDocumentTypeDeclarations(true);
    parser.setDelegate(&delegate);
    if (!parser.parse())
        fail(QStringLiteral("its part “%1” is damaged: %2").arg(name, parser.errorString()));
}

}

QString docxPlainText(const QByteArray& docx)
{
    UnzipLimits limits;
    limits.maximumTotalSize = docxReadLimit;
    QString reason;
    const std::unique_ptr<ZipArchiveReader> package = ZipArchiveReader::open(docx, limits, &reason);
    if (!package)
        fail(reason);

    // A package without relationships is tolerated, as is one whose target does not exist: both
    // fall back to the usual name below. A relationships part that is present but damaged still
    // ends the read.
    QString mainPart;
    const QString relationships = QStringLiteral("_rels/.rels");
    if (package->contains(relationships)) {
        const std::optional<QByteArray> bytes = package->read(relationships, &reason);
        if (!bytes)
            fail(reason);
        RelationshipsReader reader;
        parsePart(*bytes, reader, relationships);
        mainPart = partName(reader.mainPart);
    }
    if (mainPart.isEmpty() || !package->contains(mainPart))
        mainPart = QStringLiteral("word/document.xml");
    if (!package->contains(mainPart))
        fail(QStringLiteral("it has no main document part"));

    const std::optional<QByteArray> bytes = package->read(mainPart, &reason);
    if (!bytes)
        fail(reason);
    PlainDocumentReader plainReader;
    // On false, whatever text the plain reader has gathered is dropped; a fresh DocumentReader
    // starts at the first byte, so nothing is doubled.
    if (PlainXmlReader::read(*bytes, plainReader))
        return plainReader.content.text;
    DocumentReader reader;
    parsePart(*bytes, reader, mainPart);
    return reader.content.text;
}

}
