/*
 * Runs documents through PlainXmlReader and checks first whether it takes or declines them. For
 * those it takes, XmlParser reads the same bytes, and both delegates write their events as text in
 * one notation, so comparing two strings compares the whole event streams. Declined documents are
 * checked for the refusal alone.
 */
#include "Platform/Coding/PlainXmlReader.h"

#include "Platform/Coding/XmlParser.h"

#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Both readers' events written out alike; runs of characters are joined, as readers may split
// text anywhere.
class XmlParserLog : public XmlParserDelegate
{
public:
    // The log holds the namespace URI and not the prefix. Attributes are written in the order the
    // container yields them, so the logs agree only when both readers give the same order and the
    // same names.
    void didStartElement(XmlParser&, const QString& name, const QString& namespaceUri, const QString&,
        const Attributes& attributes) override
    {
        log += u'<' + namespaceUri + u'|' + name;
        for (const auto& [key, value] : attributes)
            log += u' ' + key + u'=' + value;
        log += u'>';
    }
    void didEndElement(XmlParser&, const QString& name, const QString& namespaceUri, const QString&) override
    {
        log += QStringLiteral("</") + namespaceUri + u'|' + name + u'>';
    }
    void foundCharacters(XmlParser&, const QString& text) override { log += text; }
    QString log;
};

class PlainLog : public PlainXmlReader::Delegate
{
public:
    // The arguments are views, so toString copies their text into the log during the call and
    // nothing depends on the reader's buffers afterwards.
    void didStartElement(QUtf8StringView name, QUtf8StringView namespaceUri,
        std::span<const PlainXmlReader::Attribute> attributes) override
    {
        log += u'<' + namespaceUri.toString() + u'|' + name.toString();
        for (const PlainXmlReader::Attribute& attribute : attributes)
            log += u' ' + attribute.localName.toString() + u'=' + attribute.value.toString();
        log += u'>';
    }
    void didEndElement(QUtf8StringView name, QUtf8StringView namespaceUri) override
    {
        log += QStringLiteral("</") + namespaceUri.toString() + u'|' + name.toString() + u'>';
    }
    void foundCharacters(QUtf8StringView text) override { log += text.toString(); }
    QString log;
};

}

TEST(PlainXmlReader, ReadsPlainDocumentsAsXmlParserAndDeclinesTheRest)
{
    struct Case
    {
        QByteArray xml;
        bool read;
    };
    // In the namespace row the inner p is bound to urn:q, so p:e is logged as urn:q|e and the e
    // after it as urn:d|e. By XML's rules the tab in c becomes a space while the newline from
    // &#10; stays. In an attribute an ampersand is declined in either spelling, though &amp; is
    // read in text. The row with NUL bytes needs its explicit length, and ED A0 80 is a surrogate,
    // which UTF-8 does not allow.
    const QList<Case> cases {
        { "<a/>", true },
        { "\xef\xbb\xbf<a/>", true },
        { "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<a/>\n<!-- after -->\n", true },
        // Namespaces, defaults and prefixes; declarations are no attributes.
        { "<a xmlns=\"urn:d\" xmlns:p=\"urn:p\" p:b=\"1\" c=\"x&#10;y\t z\"><p:e xmlns:p=\"urn:q\"/><e/></a>", true },
        { "<a xml:space=\"preserve\"> </a>", true },
        // Text: predefined entities, character references, CDATA, line ends, a comment and an
        // instruction between runs.
        { "<a>t&amp;u&#233;&#x1F600;&lt;<![CDATA[c<&]]>v\r\nw\rx<!-- c --><?pi data?>y</a>", true },
        { "<a>\xc3\xa9\xf0\x9f\x98\x80</a>", true },
        // Declined, however the other reader takes them.
        { "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>", false },
        { "<?xml version=\"1.1\"?><a/>", false },
        { "<!DOCTYPE a><a/>", false },
        { "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", false },
        { "<a>&x;</a>", false },
        { "<a b=\"&amp;\"/>", false },
        { "<a b=\"&#38;\"/>", false },
        { "<\xc3\xa9/>", false },
        { "<a \xc3\xa9=\"1\"/>", false },
        { "<a xmlns:\xc3\xa9=\"urn:x\"/>", false },
        { "<a><?\xc3\xa9 x?></a>", false },
        { QByteArray("<\0a\0/\0>\0", 8), false },
        { "  <a/>", false },
        // Faults: each declined, so the other reader tells what is wrong.
        { "", false },
        { "<a>", false },
        { "<a></b>", false },
        { "<a/>x", false },
        { "<a/><b/>", false },
        { "<p:a/>", false },
        { "<a xmlns:p=\"\"/>", false },
        { "<a b=\"1\" b=\"2\"/>", false },
        { "<a xmlns:p=\"urn:1\" xmlns:q=\"urn:1\" p:x=\"1\" q:x=\"2\"/>", false },
        { "<a>\x01</a>", false },
        { "<a>\xff</a>", false },
        { "<a>\xed\xa0\x80</a>", false },
        { "<a>&#0;</a>", false },
        { "<a>]]></a>", false },
        { "<a><!-- -- --></a>", false },
    };
    for (const Case& c : cases) {
        const QByteArray& xml = c.xml;
        PlainLog plain;
        const bool read = PlainXmlReader::read(xml, plain);
        EXPECT_EQ(read, c.read) << c.xml.toStdString();
        // What the delegate received from a declined document is not compared.
        if (!read)
            continue;
        XmlParserLog expected;
        XmlParser parser(xml);
        // Must be set before parsing, because the log needs the namespace URIs. The log is
        // declared before the parser that is handed its address, so it is destroyed after it.
        parser.setShouldProcessNamespaces(true);
        parser.setDelegate(&expected);
        // Ends the whole test rather than the row, since a failed parse would leave only part of a
        // log to compare with.
        ASSERT_TRUE(parser.parse()) << c.xml.toStdString();
        EXPECT_EQ(plain.log, expected.log) << c.xml.toStdString();
    }
}
