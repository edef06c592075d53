/*
 * Turns XML bytes held in memory into delegate calls by pulling tokens from a QXmlStreamReader.
 * parse() builds a new reader over the stored bytes each time, so it can run again, and the error
 * fields describe the latest run. As tokens arrive, a running total of attribute value and text
 * characters is checked against a limit derived from the input size, before the delegate sees
 * them. The delegate and the namespace and document type settings should be in place before
 * parse() starts.
 */
#include "Platform/Coding/XmlParser.h"

#include <QFile>
#include <QXmlStreamReader>

namespace kiteline {

namespace {

// Entities legitimately shorten text (&amp;) or lengthen it a little; anything far beyond the
// input's own size is an expansion attack.
qint64 deliveredCharacterLimit(qsizetype inputSize)
{
    // An input of 1000 bytes may deliver 4000 + 1048576 = 1052576 characters; the fixed part
    // leaves small documents room for ordinary entities.
    return qint64(inputSize) * 4 + 1024 * 1024;
}

}

XmlParser::XmlParser(QByteArray data)
    : m_data(std::move(data))
{
}

std::optional<XmlParser> XmlParser::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // readAll() may hand back only what it got before a read failed, so a partial file is told
    // from a whole one here.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return XmlParser(std::move(data));
}

bool XmlParser::parse()
{
    m_errorString.clear();
    m_errorReason.clear();
    m_errorLine = 0;

    QXmlStreamReader reader(m_data);
    reader.setNamespaceProcessing(m_processNamespaces);
    reader.setEntityExpansionLimit(entityExpansionLimit);
    // No resolver is set: undeclared and external entities are never looked up anywhere.
    reader.setEntityResolver(nullptr);

    // Records the reason and the reader's position and returns false, so that a caller can return
    // its result directly.
    auto fail = [&](const QString& reason) {
        m_errorReason = reason;
        m_errorLine = reader.lineNumber();
        m_errorString = QStringLiteral("%1 (line %2, column %3)")
                            .arg(reason, QString::number(m_errorLine), QString::number(reader.columnNumber()));
        return false;
    };
    const qint64 limit = deliveredCharacterLimit(m_data.size());
    qint64 delivered = 0;
    // Adds first and compares after, so a total of exactly the limit still passes.
    auto withinLimit = [&](qsizetype more) {
        delivered += more;
        if (delivered <= limit)
            return true;
        return fail(QStringLiteral("Entity references expand to more text than the document can hold."));
    };

    // One list serves all start tags and is cleared for the next, so a delegate that needs the
    // attributes after its call must copy them.
    XmlParserDelegate::Attributes attributes;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (m_refusesDtd)
                return fail(QStringLiteral("The document has a document type declaration."));
            break;
        case QXmlStreamReader::StartElement: {
            attributes.clear();
            qsizetype size = 0;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const QString name = m_processNamespaces ? attribute.name().toString()
                                                         : attribute.qualifiedName().toString();
                attributes.append({ name, attribute.value().toString() });
                // Only values count towards the limit, not attribute names.
                size += attribute.value().size();
            }
            if (!withinLimit(size))
                return false;
            const QString qualifiedName = reader.qualifiedName().toString();
            if (m_delegate) {
                if (m_processNamespaces)
                    m_delegate->didStartElement(*this, reader.name().toString(), reader.namespaceUri().toString(),
                        qualifiedName, attributes);
                else
                    m_delegate->didStartElement(*this, qualifiedName, QString(), qualifiedName, attributes);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (m_delegate) {
                const QString qualifiedName = reader.qualifiedName().toString();
                if (m_processNamespaces)
                    m_delegate->didEndElement(
                        *this, reader.name().toString(), reader.namespaceUri().toString(), qualifiedName);
                else
                    m_delegate->didEndElement(*this, qualifiedName, QString(), qualifiedName);
            }
            break;
        case QXmlStreamReader::Characters:
            if (!withinLimit(reader.text().size()))
                return false;
            if (m_delegate)
                m_delegate->foundCharacters(*this, reader.text().toString());
            break;
        default:
            break;
        }
    }
    // atEnd() also becomes true on a reader error, so leaving the loop does not yet mean the
    // document was read whole.
    if (reader.hasError())
        return fail(reader.errorString());
    return true;
}

}
