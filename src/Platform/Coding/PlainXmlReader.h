#pragma once

#include <QByteArrayView>
#include <QUtf8StringView>

#include <span>

namespace kiteline {

// A fast reader for XML in its everyday form: UTF-8 (a declaration, when there is one, says
// version 1.0 and no encoding but UTF-8), no document type declaration, no entity reference but
// the five predefined ones and character references, names in ASCII, and no '&' in an attribute
// value. Such a document reads alike in every conforming reader, so its events are those XmlParser
// reports with namespace processing on. Any other document, and any the underlying parser finds a
// fault in, is declined: the caller then reads it with XmlParser, whose results and messages stand,
// and drops whatever the delegate was told. Nothing outside the bytes is ever read.
class PlainXmlReader
{
public:
    struct Attribute
    {
        QUtf8StringView localName;
        QUtf8StringView value;
    };

    // What a reading reports, one call per event in document order; namespace declarations are
    // no attributes. Every call does nothing by default.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void didStartElement(
            QUtf8StringView localName, QUtf8StringView namespaceUri, std::span<const Attribute> attributes)
        {
            Q_UNUSED(localName);
            Q_UNUSED(namespaceUri);
            Q_UNUSED(attributes);
        }
        virtual void didEndElement(QUtf8StringView localName, QUtf8StringView namespaceUri)
        {
            Q_UNUSED(localName);
            Q_UNUSED(namespaceUri);
        }
        virtual void foundCharacters(QUtf8StringView text) { Q_UNUSED(text); }
    };

    // Reads the whole document, telling the delegate; false when it declines.
    static bool read(QByteArrayView bytes, Delegate& delegate);
};

}
