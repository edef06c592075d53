#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kiteline {

class XmlParser;

// What an event-driven XML parse reports, one call per event in document order. Every call does
// nothing by default.
class XmlParserDelegate {
public:
    using Attributes = QList<std::pair<QString, QString>>; // name and value, in document order

    virtual ~XmlParserDelegate() = default;

    // Without namespace processing `elementName` is the qualified name as written ("x:outline")
    // and `namespaceUri` is empty; with it, the local name and its namespace.
    virtual void didStartElement(XmlParser& parser, const QString& elementName, const QString& namespaceUri,
        const QString& qualifiedName, const Attributes& attributes)
    {
        Q_UNUSED(parser);
        Q_UNUSED(elementName);
        Q_UNUSED(namespaceUri);
        Q_UNUSED(qualifiedName);
        Q_UNUSED(attributes);
    }
    virtual void didEndElement(
        XmlParser& parser, const QString& elementName, const QString& namespaceUri, const QString& qualifiedName)
    {
        Q_UNUSED(parser);
        Q_UNUSED(elementName);
        Q_UNUSED(namespaceUri);
        Q_UNUSED(qualifiedName);
    }
    virtual void foundCharacters(XmlParser& parser, const QString& text)
    {
        Q_UNUSED(parser);
        Q_UNUSED(text);
    }
};

// An event-driven XML parser over bytes in memory, made safe for documents from anywhere: nothing
// outside the bytes is ever read (no external entity, DTD or network fetch; an external entity in
// text is passed over, one in an attribute is an error), and entity expansion is bounded twice:
// one reference expands to at most `entityExpansionLimit` characters, and the whole text and
// attribute values delivered stay within a small multiple of the input, so neither nested nor
// repeated entities can blow a small file up. A parse stops at the first error; what was
// reported before it stands.
class XmlParser {
public:
    static constexpr int entityExpansionLimit = 4096;

    explicit XmlParser(QByteArray data);
    // None when the file cannot be read.
    static std::optional<XmlParser> fromFile(const QString& path);

    void setDelegate(XmlParserDelegate* delegate) { m_delegate = delegate; }
    // Off by default: names are reported as written and prefixes need no declaration.
    void setShouldProcessNamespaces(bool on) { m_processNamespaces = on; }
    // Refuses any document type declaration (formats that never carry one).
    void setRefusesDocumentTypeDeclarations(bool on) { m_refusesDtd = on; }

    // Runs the parse to the end, calling the delegate; true when the document was read whole.
    bool parse();
    // Why the last parse failed, with the line and column where the reader met it; empty after a
    // whole one.
    const QString& errorString() const { return m_errorString; }
    // The reader's own message of why the last parse failed, and the line it stopped on (counted
    // from 1); empty and 0 after a whole one.
    const QString& errorReason() const { return m_errorReason; }
    qint64 errorLineNumber() const { return m_errorLine; }

private:
    QByteArray m_data;
    XmlParserDelegate* m_delegate = nullptr;
    bool m_processNamespaces = false;
    bool m_refusesDtd = false;
    QString m_errorString;
    QString m_errorReason;
    qint64 m_errorLine = 0;
};

}
