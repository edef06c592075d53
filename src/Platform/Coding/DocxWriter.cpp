/*
 * Builds a .docx by writing its XML parts as files into a temporary folder, zipping the folder and
 * reading the archive back. The text is first split into paragraphs, spans and lists by
 * RichTextParagraphs, and both the document and the numbering part are written from that one
 * object, so the list numbers in them agree. Part wraps an XML writer and adds the “w:” prefix;
 * the functions after it append elements in a strict order, because Word's schema fixes the order
 * of children. File names, content types and relationships refer to one another and have to be
 * changed together.
 */
#include "Platform/Coding/DocxWriter.h"

#include "Platform/Coding/RichTextParagraphs.h"
#include "Platform/Coding/XmlText.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Storage/TemporaryFolder.h"
#include "Platform/Storage/Zip.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>

#include <cmath>

namespace kiteline {

namespace {

const QString wordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString relationshipTypes = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString packageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// Word measures in twentieths of a point: 12.5 points become “250”.
QString twips(double points)
{
    return QString::number(std::lround(points * 20));
}

// One XML part under construction. The writer works on m_bytes through a pointer, so m_bytes is
// declared first and the object stays in place.
class Part {
public:
    Part()
        : m_xml(&m_bytes)
    {
        m_xml.setAutoFormatting(false);
        m_xml.writeStartDocument(QStringLiteral("1.0"), true);
    }

    QXmlStreamWriter& xml() { return m_xml; }

    // A Word element: "w:" prefixed, its attributes too.
    void start(const char* name) { m_xml.writeStartElement(QStringLiteral("w:") + QLatin1String(name)); }
    void end() { m_xml.writeEndElement(); }
    // Attributes belong to the element opened last by start() or empty(), so they have to follow
    // it before any text or child is written.
    void attribute(const char* name, const QString& value)
    {
        m_xml.writeAttribute(QStringLiteral("w:") + QLatin1String(name), withoutXmlForbiddenCharacters(value));
    }
    void empty(const char* name, const char* attributeName = nullptr, const QString& value = {})
    {
        m_xml.writeEmptyElement(QStringLiteral("w:") + QLatin1String(name));
        if (attributeName)
            attribute(attributeName, value);
    }

    QByteArray finish()
    {
        m_xml.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// Six hexadecimal digits without “#”, each channel padded to two: red 255, green 128, blue 0 gives
// “FF8000”. Transparency is dropped.
QString hexColor(const Color& color)
{
    const QRgb rgb = color.toQColor().toRgb().rgb();
    return QStringLiteral("%1%2%3")
        .arg(qRed(rgb), 2, 16, QLatin1Char('0'))
        .arg(qGreen(rgb), 2, 16, QLatin1Char('0'))
        .arg(qBlue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void writeFont(Part& part, const TextFont& font)
{
    part.empty("rFonts");
    for (const char* slot : { "ascii", "hAnsi", "eastAsia", "cs" })
        part.attribute(slot, font.family);
}

// Sizes are in half points: 10.5 points become “21”. The lower bound of 1 keeps a zero or tiny
// size from being written as 0. `szCs` is the size for complex scripts.
void writeSize(Part& part, double pointSize)
{
    const QString halfPoints = QString::number(std::max(1L, std::lround(pointSize * 2)));
    part.empty("sz", "val", halfPoints);
    part.empty("szCs", "val", halfPoints);
}

// Run properties in the order the schema gives them.
void writeRunProperties(Part& part, const TextAttributes& attributes)
{
    part.start("rPr");
    // Without a font the run takes the face and size from the document defaults in stylesPart().
    if (attributes.font)
        writeFont(part, *attributes.font);
    if (attributes.font && attributes.font->isBold)
        part.empty("b");
    if (attributes.font && attributes.font->isItalic)
        part.empty("i");
    if (attributes.isStrikeThrough)
        part.empty("strike");
    if (attributes.foregroundColor)
        part.empty("color", "val", hexColor(*attributes.foregroundColor));
    if (attributes.font)
        writeSize(part, attributes.font->pointSize);
    if (attributes.isUnderlined) {
        part.empty("u", "val", QStringLiteral("single"));
        if (attributes.underlineColor)
            part.attribute("color", hexColor(*attributes.underlineColor));
    }
    part.end();
}

void writeIndent(Part& part, double firstLineHeadIndent, double headIndent)
{
    part.empty("ind", "left", twips(headIndent));
    const double first = firstLineHeadIndent - headIndent;
    if (first < 0)
        part.attribute("hanging", twips(-first));
    else
        part.attribute("firstLine", twips(first));
}

// The children follow the schema order: numbering, tabs, spacing, indent, alignment.
void writeParagraphProperties(Part& part, const RichTextParagraphs& content, const RichTextParagraphs::Paragraph& paragraph)
{
    const ParagraphStyle& style = paragraph.style;
    part.start("pPr");
    if (paragraph.list >= 0) {
        part.start("numPr");
        part.empty("ilvl", "val", QString::number(paragraph.level));
        // Ids are one higher than the list index, as numberingPart() writes them; 0 would mean no
        // numbering.
        part.empty("numId", "val", QString::number(paragraph.list + 1));
        part.end();
    }
    // Default stops are left out, and the interval in settingsPart() takes their place.
    if (style.tabStops != ParagraphStyle::defaultTabStops()) {
        part.start("tabs");
        for (const ParagraphStyle::TabStop& stop : style.tabStops) {
            // Indexed by the alignment's enum value, so the order has to match ParagraphStyle's.
            static const char* const names[] = { "left", "right", "center", "decimal" };
            part.empty("tab", "val", QLatin1String(names[int(stop.alignment)]));
            part.attribute("pos", twips(stop.location));
        }
        part.end();
    }
    // One positive value writes both attributes: 6 before and -2 after become 120 and 0.
    if (style.paragraphSpacingBefore > 0 || style.paragraphSpacing > 0) {
        part.empty("spacing", "before", twips(std::max(0.0, style.paragraphSpacingBefore)));
        part.attribute("after", twips(std::max(0.0, style.paragraphSpacing)));
    }
    // A list item indented as its level is takes the level's indent: readers take an indent of
    // its own for a quotation inside the item.
    bool levelIndent = false;
    if (paragraph.list >= 0) {
        const RichTextParagraphs::Level& level = content.lists.at(paragraph.list).levels[paragraph.level];
        levelIndent = level.headIndent == style.headIndent && level.firstLineHeadIndent == style.firstLineHeadIndent;
    }
    if (!levelIndent)
        writeIndent(part, style.firstLineHeadIndent, style.headIndent);
    static const char* const justification[] = { "left", "right", "center", "both" };
    // Values outside 0 to 3 write no alignment and leave the reader's default; 3 is justified
    // text, which Word calls “both”.
    if (style.alignment >= 0 && style.alignment < 4)
        part.empty("jc", "val", QLatin1String(justification[style.alignment]));
    part.end();
}

// The run's text with tabs and line breaks as their own elements.
void writeRunText(Part& part, const QString& text)
{
    const QString clean = withoutXmlForbiddenCharacters(text);
    qsizetype start = 0;
    // Writes the pending characters from `start` up to `end`, and nothing when two separators
    // touch. Without xml:space, leading and trailing spaces could be lost. For “a”, tab, “b” the
    // loop writes “a” and a tab element, and the last flush writes “b”.
    auto flush = [&](qsizetype end) {
        if (end > start) {
            part.start("t");
            part.xml().writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            part.xml().writeCharacters(clean.mid(start, end - start));
            part.end();
        }
    };
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const QChar c = clean.at(i);
        if (c == u'\t' || c == QChar(0x2028) || c == u'\r') {
            flush(i);
            part.empty(c == u'\t' ? "tab" : "br");
            start = i + 1;
        }
    }
    flush(clean.size());
}

// Nests document, body, paragraphs and runs. Properties open each paragraph and run, as the schema
// wants them ahead of the content.
QByteArray documentPart(const RichTextParagraphs& content)
{
    Part part;
    part.start("document");
    part.xml().writeNamespace(wordNamespace, QStringLiteral("w"));
    part.start("body");
    for (const RichTextParagraphs::Paragraph& paragraph : content.paragraphs) {
        part.start("p");
        writeParagraphProperties(part, content, paragraph);
        for (const RichTextParagraphs::Span& span : paragraph.spans) {
            part.start("r");
            writeRunProperties(part, span.attributes);
            writeRunText(part, span.text);
            part.end();
        }
        part.end();
    }
    if (content.paragraphs.isEmpty())
        part.empty("p"); // a body holds at least one paragraph
    part.end();
    part.end();
    return part.finish();
}

// Each list gets an abstract definition and a `num` that points to it. The schema wants all
// definitions ahead of all `num` elements, hence two loops. With two lists the definitions are 0
// and 1, the numbers 1 and 2.
QByteArray numberingPart(const RichTextParagraphs& content)
{
    Part part;
    part.start("numbering");
    part.xml().writeNamespace(wordNamespace, QStringLiteral("w"));
    for (qsizetype n = 0; n < content.lists.size(); ++n) {
        part.start("abstractNum");
        part.attribute("abstractNumId", QString::number(n));
        part.empty("multiLevelType", "val", QStringLiteral("hybridMultilevel"));
        for (int k = 0; k < RichTextParagraphs::levelCount; ++k) {
            const RichTextParagraphs::Level& level = content.lists.at(n).levels[k];
            part.start("lvl");
            part.attribute("ilvl", QString::number(k));
            part.empty("start", "val", QStringLiteral("1"));
            part.empty("numFmt", "val", QStringLiteral("bullet"));
            part.empty("lvlText", "val", level.marker);
            part.empty("lvlJc", "val", QStringLiteral("left"));
            part.start("pPr");
            // writeParagraphProperties() leaves out an indent equal to this one, so the two have
            // to come from the same Level values.
            writeIndent(part, level.firstLineHeadIndent, level.headIndent);
            part.end();
            part.end();
        }
        part.end();
    }
    for (qsizetype n = 0; n < content.lists.size(); ++n) {
        part.start("num");
        part.attribute("numId", QString::number(n + 1));
        part.empty("abstractNumId", "val", QString::number(n));
        part.end();
    }
    part.end();
    return part.finish();
}

QByteArray settingsPart()
{
    Part part;
    part.start("settings");
    part.xml().writeNamespace(wordNamespace, QStringLiteral("w"));
    part.empty("defaultTabStop", "val", twips(ParagraphStyle::defaultTabInterval));
    part.end();
    return part.finish();
}

QByteArray stylesPart(const TextFont& defaultFont)
{
    Part part;
    part.start("styles");
    part.xml().writeNamespace(wordNamespace, QStringLiteral("w"));
    part.start("docDefaults");
    part.start("rPrDefault");
    part.start("rPr");
    writeFont(part, defaultFont);
    writeSize(part, defaultFont.pointSize);
    part.end();
    part.end();
    part.end();
    part.end();
    return part.finish();
}

// The two Default entries go by file extension; the overrides name a part by its path with a
// leading slash. A new part with a type of its own needs an entry here, or it counts as plain XML.
QByteArray contentTypesPart()
{
    const QString types = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
    const QString word = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    Part part;
    QXmlStreamWriter& xml = part.xml();
    // Declared ahead of the element, the namespace is held back and written into the next start
    // tag.
    xml.writeDefaultNamespace(types);
    xml.writeStartElement(types, QStringLiteral("Types"));
    auto entry = [&](const QString& element, const QString& key, const QString& value, const QString& type) {
        xml.writeEmptyElement(types, element);
        xml.writeAttribute(key, value);
        xml.writeAttribute(QStringLiteral("ContentType"), type);
    };
    entry(QStringLiteral("Default"), QStringLiteral("Extension"), QStringLiteral("rels"),
        QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    entry(QStringLiteral("Default"), QStringLiteral("Extension"), QStringLiteral("xml"), QStringLiteral("application/xml"));
    entry(QStringLiteral("Override"), QStringLiteral("PartName"), QStringLiteral("/word/document.xml"),
        word + QStringLiteral("document.main+xml"));
    entry(QStringLiteral("Override"), QStringLiteral("PartName"), QStringLiteral("/word/numbering.xml"),
        word + QStringLiteral("numbering+xml"));
    entry(QStringLiteral("Override"), QStringLiteral("PartName"), QStringLiteral("/word/settings.xml"),
        word + QStringLiteral("settings+xml"));
    entry(QStringLiteral("Override"), QStringLiteral("PartName"), QStringLiteral("/word/styles.xml"),
        word + QStringLiteral("styles+xml"));
    xml.writeEndElement();
    return part.finish();
}

// Ids are numbered from rId1 within one part, where they have to be unique. Targets are relative
// to the folder of the part they belong to, which is why docxData() passes “word/document.xml” for
// the package but “numbering.xml” for the document.
QByteArray relationshipsPart(const QList<std::pair<QString, QString>>& typeAndTarget)
{
    Part part;
    QXmlStreamWriter& xml = part.xml();
    xml.writeDefaultNamespace(packageRelationships);
    xml.writeStartElement(packageRelationships, QStringLiteral("Relationships"));
    for (qsizetype i = 0; i < typeAndTarget.size(); ++i) {
        xml.writeEmptyElement(packageRelationships, QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(i + 1));
        xml.writeAttribute(QStringLiteral("Type"), relationshipTypes + u'/' + typeAndTarget.at(i).first);
        xml.writeAttribute(QStringLiteral("Target"), typeAndTarget.at(i).second);
    }
    xml.writeEndElement();
    return part.finish();
}

// Parent folders are made on the way. The flush is part of the check: a full disk may show up when
// the buffer is written out, after write() has reported success.
void writePart(const QString& root, const QString& name, const QByteArray& bytes)
{
    const QString path = root + u'/' + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw MessageError(QStringLiteral("The Word document could not be written: %1").arg(file.errorString()));
}

}

QByteArray docxData(const AttributedText& text, const TextFont& defaultFont)
{
    const RichTextParagraphs content(text);

    TemporaryFolder folder;
    const QString root = folder.filePath(QStringLiteral("package"));
    writePart(root, QStringLiteral("[Content_Types].xml"), contentTypesPart());
    writePart(root, QStringLiteral("_rels/.rels"),
        relationshipsPart({ { QStringLiteral("officeDocument"), QStringLiteral("word/document.xml") } }));
    writePart(root, QStringLiteral("word/_rels/document.xml.rels"),
        relationshipsPart({ { QStringLiteral("numbering"), QStringLiteral("numbering.xml") },
            { QStringLiteral("settings"), QStringLiteral("settings.xml") },
            { QStringLiteral("styles"), QStringLiteral("styles.xml") } }));
    writePart(root, QStringLiteral("word/document.xml"), documentPart(content));
    writePart(root, QStringLiteral("word/numbering.xml"), numberingPart(content));
    writePart(root, QStringLiteral("word/settings.xml"), settingsPart());
    writePart(root, QStringLiteral("word/styles.xml"), stylesPart(defaultFont));

    // The archive lies beside the packed folder, so it cannot end up inside itself.
    const QString archive = folder.filePath(QStringLiteral("document.docx"));
    if (!zipFolder(root, archive, 6))
        throw MessageError(QStringLiteral("The Word document could not be packed."));
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        throw MessageError(QStringLiteral("The Word document could not be read back: %1").arg(file.errorString()));
    return file.readAll();
}

}
