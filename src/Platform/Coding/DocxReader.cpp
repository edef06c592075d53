#include "Platform/Coding/DocxReader.h"

#include "Platform/Coding/XmlParser.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Storage/Zip.h"

#include <QList>

#include <algorithm>

namespace kiteline {

namespace {

constexpr int deepestListLevel = 8;

const QString transitionalWord = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString strictWord = QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main");
const QString markupCompatibility = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString packageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

[[noreturn]] void fail(const QString& reason)
{
    throw MessageError(QStringLiteral("The Word document cannot be read: %1.").arg(reason));
}

QString attribute(const XmlParserDelegate::Attributes& attributes, const QString& name)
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
        if (attribute(attributes, QStringLiteral("Type")).endsWith(QStringLiteral("/officeDocument")))
            mainPart = attribute(attributes, QStringLiteral("Target"));
    }

    QString mainPart;
};

// A package-relative name: targets may start with "/" or "./".
QString partName(QString target)
{
    while (target.startsWith(QLatin1Char('/')))
        target.remove(0, 1);
    if (target.startsWith(QStringLiteral("./")))
        target.remove(0, 2);
    return target;
}

class DocumentReader : public XmlParserDelegate {
public:
    void didStartElement(XmlParser&, const QString& elementName, const QString& namespaceUri, const QString&,
        const Attributes& attributes) override
    {
        if (m_skipped > 0) {
            ++m_skipped;
            return;
        }
        if (namespaceUri == markupCompatibility) {
            // The fallback repeats the chosen content for older readers.
            if (elementName == u"Fallback")
                m_skipped = 1;
            return;
        }
        if (namespaceUri != transitionalWord && namespaceUri != strictWord)
            return;

        if (elementName == u"p") {
            m_paragraphs.append(Paragraph());
        } else if (elementName == u"del" || elementName == u"delText" || elementName == u"instrText"
            || elementName == u"tabs" || elementName == u"pPrChange" || elementName == u"rPrChange"
            || elementName == u"moveFrom") {
            m_skipped = 1;
        } else if (elementName == u"numPr") {
            if (!m_paragraphs.isEmpty())
                m_paragraphs.last().isNumbered = true;
        } else if (elementName == u"ilvl") {
            if (!m_paragraphs.isEmpty())
                m_paragraphs.last().level
                    = std::clamp(attribute(attributes, QStringLiteral("val")).toInt(), 0, deepestListLevel);
        } else if (elementName == u"numId") {
            if (!m_paragraphs.isEmpty() && attribute(attributes, QStringLiteral("val")).trimmed() == u"0")
                m_paragraphs.last().isNumberingRemoved = true;
        } else if (elementName == u"r") {
            ++m_runs;
        } else if (elementName == u"t") {
            if (m_runs > 0)
                ++m_texts;
        } else if (m_runs > 0) {
            if (elementName == u"tab")
                append(QStringLiteral("\t"));
            else if (elementName == u"br" || elementName == u"cr")
                append(isManualLineBreak(elementName, attributes) ? QString(QChar(0x2028)) : QStringLiteral("\n"));
            else if (elementName == u"noBreakHyphen")
                append(QString(QChar(0x2011)));
            else if (elementName == u"sym")
                appendSymbol(attribute(attributes, QStringLiteral("char")));
        }
    }

    void didEndElement(XmlParser&, const QString& elementName, const QString& namespaceUri, const QString&) override
    {
        if (m_skipped > 0) {
            --m_skipped;
            return;
        }
        if (namespaceUri != transitionalWord && namespaceUri != strictWord)
            return;
        if (elementName == u"p") {
            if (!m_paragraphs.isEmpty())
                m_paragraphs.removeLast();
            text.append(u'\n');
        } else if (elementName == u"r") {
            m_runs = std::max(0, m_runs - 1);
        } else if (elementName == u"t") {
            m_texts = std::max(0, m_texts - 1);
        }
    }

    void foundCharacters(XmlParser&, const QString& characters) override
    {
        if (m_skipped == 0 && m_texts > 0)
            append(characters);
    }

    QString text;

private:
    struct Paragraph {
        int level = 0;
        bool isNumbered = false;
        bool isNumberingRemoved = false;
        bool isStarted = false;
    };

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

    // A line break stays inside its paragraph; a page or column break ends the line as before.
    static bool isManualLineBreak(const QString& elementName, const Attributes& attributes)
    {
        if (elementName == u"cr")
            return true;
        const QString type = attribute(attributes, QStringLiteral("type"));
        return type.isEmpty() || type == u"textWrapping";
    }

    void appendSymbol(const QString& hex)
    {
        bool ok = false;
        const uint code = hex.toUInt(&ok, 16);
        if (ok && code > 0 && code <= 0xffff && !QChar::isSurrogate(char16_t(code)))
            append(QString(QChar(char16_t(code))));
    }

    QList<Paragraph> m_paragraphs;
    int m_skipped = 0;
    int m_runs = 0;
    int m_texts = 0;
};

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
    DocumentReader reader;
    parsePart(*bytes, reader, mainPart);
    return reader.text;
}

}
