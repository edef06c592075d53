/*
 * Feeds a whole document as one chunk to libxml2's push parser and passes its SAX2 events on to a
 * delegate for as long as the document stays within a narrow subset of XML. The callbacks share
 * one Reading, handed to libxml2 as user data; the first to meet something unsupported sets its
 * declined flag, which silences later events and stops the parser. Events go out while parsing
 * still runs, so a false result can follow calls already made. The text passed along is a set of
 * views into memory that libxml2 releases before the reading returns, so a delegate must copy what
 * it keeps.
 */
#include "Platform/Coding/PlainXmlReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace kiteline {

namespace {

constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

QUtf8StringView view(const xmlChar* text)
{
    return text ? QUtf8StringView(reinterpret_cast<const char*>(text)) : QUtf8StringView();
}

QUtf8StringView view(const xmlChar* begin, const xmlChar* end)
{
    return QUtf8StringView(reinterpret_cast<const char*>(begin), end - begin);
}

bool isAscii(const xmlChar* text)
{
    for (const xmlChar* c = text; c && *c; ++c)
        if (*c >= 0x80)
            return false;
    return true;
}

// One reading: the delegate, the parser, and whether the document was declined.
struct Reading
{
    PlainXmlReader::Delegate& delegate;
    xmlParserCtxtPtr context = nullptr;
    bool declined = false;
    bool declarationChecked = false;
    std::vector<PlainXmlReader::Attribute> attributes;

    void decline()
    {
        if (declined)
            return;
        // Set before the parser is stopped, so that a callback still run after this point finds
        // the reading declined and reports nothing.
        declined = true;
        xmlStopParser(context);
    }

    // The declaration, read before the root element, must say version 1.0 and UTF-8.
    bool declarationIsPlain()
    {
        if (declarationChecked)
            return true;
        // Later elements get true without a second look. That is enough because a failed first
        // check declines the reading, and startElement returns on that flag before it asks again.
        declarationChecked = true;
        const xmlChar* version = context->version;
        const xmlChar* encoding = context->encoding;
        // A null encoding means that none was declared. The name is compared without regard to
        // case, so "utf-8" passes as well.
        return version && xmlStrEqual(version, BAD_CAST "1.0")
            && (!encoding || xmlStrcasecmp(encoding, BAD_CAST "UTF-8") == 0);
    }
};

Reading& reading(void* data) { return *static_cast<Reading*>(data); }

void startElement(void* data, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
    const xmlChar** namespaces, int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    Reading& r = reading(data);
    if (r.declined)
        return;
    if (!r.declarationIsPlain() || defaultedCount != 0 || !isAscii(localName) || !isAscii(prefix))
        return r.decline();
    // Namespaces come as pairs of prefix and URI. Only the prefix, at the even index, is a name
    // that must be ASCII; a null one, for the default namespace, counts as ASCII.
    for (int i = 0; i < namespaceCount; ++i)
        if (!isAscii(namespaces[2 * i]))
            return r.decline();
    r.attributes.clear();
    for (int i = 0; i < attributeCount; ++i) {
        // libxml2 gives five pointers per attribute: local name, prefix, URI, start of the value
        // and its end. The second attribute thus starts at index 5. The value has no terminating
        // zero, so its length comes from the two pointers.
        const xmlChar** attribute = attributes + 5 * i;
        const QUtf8StringView value = view(attribute[3], attribute[4]);
        // The parser leaves "&#38;" in a value for an ampersand written either way.
        if (!isAscii(attribute[0]) || !isAscii(attribute[1]) || std::memchr(value.data(), '&', size_t(value.size())))
            return r.decline();
        r.attributes.push_back({ view(attribute[0]), value });
    }
    r.delegate.didStartElement(view(localName), view(uri), r.attributes);
}

void endElement(void* data, const xmlChar* localName, const xmlChar*, const xmlChar* uri)
{
    Reading& r = reading(data);
    if (!r.declined)
        r.delegate.didEndElement(view(localName), view(uri));
}

void characters(void* data, const xmlChar* text, int length)
{
    Reading& r = reading(data);
    if (!r.declined)
        r.delegate.foundCharacters(view(text, text + length));
}

void processingInstruction(void* data, const xmlChar* target, const xmlChar*)
{
    // An instruction with an ASCII target is dropped without an event and does not decline the
    // document.
    if (!isAscii(target))
        reading(data).decline();
}

void subset(void* data, const xmlChar*, const xmlChar*, const xmlChar*) { reading(data).decline(); }

xmlEntityPtr entity(void* data, const xmlChar*)
{
    reading(data).decline();
    return nullptr;
}

void reference(void* data, const xmlChar*) { reading(data).decline(); }

void message(void* data, const char*, ...) { reading(data).decline(); }

void structuredError(void* data, xmlErrorPtr) { reading(data).decline(); }

}

bool PlainXmlReader::read(QByteArrayView bytes, Delegate& delegate)
{
    // UTF-8 starts with '<', after a byte-order mark perhaps; UTF-16 and UTF-32 have a zero byte
    // next to it.
    const QByteArrayView content = bytes.startsWith(byteOrderMark) ? bytes.sliced(3) : bytes;
    if (content.size() < 2 || content.at(0) != '<' || content.at(1) == 0 || bytes.size() > INT_MAX)
        return false;

    xmlSAXHandler handler {};
    // Without this mark libxml2 takes the handler for a SAX1 one and ignores startElementNs,
    // endElementNs and serror.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = startElement;
    handler.endElementNs = endElement;
    handler.characters = characters;
    handler.ignorableWhitespace = characters;
    handler.cdataBlock = characters;
    handler.processingInstruction = processingInstruction;
    handler.internalSubset = subset;
    handler.externalSubset = subset;
    handler.getEntity = entity;
    handler.getParameterEntity = entity;
    handler.reference = reference;
    handler.warning = message;
    handler.error = message;
    handler.fatalError = message;
    handler.serror = structuredError;

    Reading reading { delegate };
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, &reading, nullptr, 0, nullptr);
    if (!context)
        return false;
    // The context could not be known when Reading was made, as its creation needs the address of
    // Reading; decline() needs it from the first parsed byte on.
    reading.context = context;
    xmlCtxtUseOptions(context, XML_PARSE_NONET);
    const int failure = xmlParseChunk(context, bytes.data(), int(bytes.size()), 1);
    // Taken before the context is freed. A set declarationChecked also shows that a root element
    // was started.
    const bool whole = failure == 0 && context->wellFormed && context->nsWellFormed && !reading.declined
        && reading.declarationChecked;
    xmlFreeParserCtxt(context);
    return whole;
}

}
