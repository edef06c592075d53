/*
 * Turns SVG path strings into painter paths, and pulls those strings out of XML held in memory or
 * in a file. readFile hands its bytes to read, which parses them with libxml2, turns down what it
 * does not accept and walks the element tree; each `d` string found goes to a fresh
 * PathDataParser. That parser keeps a cursor over the text plus the current point, subpath start
 * and last control point, which later commands build on, so commands must be applied in order. One
 * command budget runs through all paths of a document.
 */
#include "Platform/Layers/SvgPathReader.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace kiteline {

namespace {

// Good for a single parse, as the cursor and the path are not reset. `data` is only a view, so its
// text must outlive the parser; a null budget means no limit.
class PathDataParser
{
public:
    PathDataParser(QStringView data, qsizetype* budget)
        : m_data(data)
        , m_budget(budget)
    {
    }

    QPainterPath parse()
    {
        QChar command;
        while (true) {
            skipSeparators();
            if (atEnd())
                break;
            const QChar c = m_data[m_pos];
            if (isCommandLetter(c)) {
                command = c;
                ++m_pos;
            } else if (command.isNull() || !startsNumber(c)) {
                break; // data that is neither a command nor a number ends the path
            }
            // Repeated coordinate groups cost a unit each, like lettered commands. The test
            // precedes the decrement: a budget of 2 allows two steps and ends at 0, while a third
            // attempt leaves -1. That negative value is how read tells an overrun from an exact
            // fit.
            if (m_budget && (*m_budget)-- <= 0)
                break;
            // A step reads all its arguments before touching the path, so a command cut short adds
            // nothing and the ones before it stay.
            if (!step(command))
                break;
            // After a move, further coordinate pairs are lines.
            if (command == u'M')
                command = u'L';
            else if (command == u'm')
                command = u'l';
            else if (command == u'Z' || command == u'z')
                command = QChar();
        }
        return m_path;
    }

private:
    static bool isCommandLetter(QChar c) { return QStringView(u"MmLlHhVvCcSsQqTtAaZz").contains(c); }
    static bool startsNumber(QChar c) { return c.isDigit() || c == u'-' || c == u'+' || c == u'.'; }

    bool atEnd() const { return m_pos >= m_data.size(); }

    void skipSeparators()
    {
        while (!atEnd() && (m_data[m_pos].isSpace() || m_data[m_pos] == u','))
            ++m_pos;
    }

    // Stops at the first character that cannot continue the number, so separators are optional:
    // `10-5` gives 10 and -5, and `.5.5` gives 0.5 twice.
    bool number(double& value)
    {
        skipSeparators();
        const qsizetype start = m_pos;
        auto digits = [&] {
            const qsizetype from = m_pos;
            while (!atEnd() && m_data[m_pos].isDigit())
                ++m_pos;
            return m_pos > from;
        };
        if (!atEnd() && (m_data[m_pos] == u'-' || m_data[m_pos] == u'+'))
            ++m_pos;
        bool any = digits();
        if (!atEnd() && m_data[m_pos] == u'.') {
            ++m_pos;
            // digits() must come first: with `any` already true, the other order would skip the
            // call and leave the fraction unread.
            any = digits() || any;
        }
        if (!any) {
            m_pos = start;
            return false;
        }
        if (!atEnd() && (m_data[m_pos] == u'e' || m_data[m_pos] == u'E')) {
            const qsizetype mark = m_pos;
            ++m_pos;
            if (!atEnd() && (m_data[m_pos] == u'-' || m_data[m_pos] == u'+'))
                ++m_pos;
            // An `e` with no digits after it is not an exponent; the cursor returns to it and the
            // number ends there.
            if (!digits())
                m_pos = mark;
        }
        bool ok = false;
        value = m_data.mid(start, m_pos - start).toDouble(&ok);
        // A value beyond the range of a double, such as 1e999, fails here, so no infinity reaches
        // the path.
        return ok && std::isfinite(value);
    }

    // Takes exactly one character, because arc flags may be run together with what follows: in
    // `0110 5` the flags are 0 and 1, and the end point is (10, 5).
    bool flag(bool& value)
    {
        skipSeparators();
        if (atEnd() || (m_data[m_pos] != u'0' && m_data[m_pos] != u'1'))
            return false;
        value = m_data[m_pos] == u'1';
        ++m_pos;
        return true;
    }

    // The current point moves only once a command is complete, so all points of a relative curve
    // are offsets from the same start.
    bool point(QPointF& p, bool relative)
    {
        double x = 0;
        double y = 0;
        if (!number(x) || !number(y))
            return false;
        p = relative ? m_current + QPointF(x, y) : QPointF(x, y);
        return true;
    }

    void moveTo(QPointF p)
    {
        m_path.moveTo(p);
        m_current = m_start = p;
    }

    void lineTo(QPointF p)
    {
        m_path.lineTo(p);
        m_current = p;
    }

    bool step(QChar command)
    {
        const bool relative = command.isLower();
        const char c = char(command.toUpper().unicode());
        // Saved before it is overwritten, since S and T depend on the command before them. Upper
        // case is stored so that `c` followed by `S` still counts as a curve.
        const char previous = m_previous;
        m_previous = c;
        QPointF p1;
        QPointF p2;
        QPointF p3;
        switch (c) {
        case 'M':
            if (!point(p1, relative))
                return false;
            moveTo(p1);
            return true;
        case 'L':
            if (!point(p1, relative))
                return false;
            lineTo(p1);
            return true;
        case 'H': {
            double x = 0;
            if (!number(x))
                return false;
            lineTo(QPointF(relative ? m_current.x() + x : x, m_current.y()));
            return true;
        }
        case 'V': {
            double y = 0;
            if (!number(y))
                return false;
            lineTo(QPointF(m_current.x(), relative ? m_current.y() + y : y));
            return true;
        }
        case 'C':
            if (!point(p1, relative) || !point(p2, relative) || !point(p3, relative))
                return false;
            m_path.cubicTo(p1, p2, p3);
            m_control = p2;
            m_current = p3;
            return true;
        case 'S':
            if (!point(p2, relative) || !point(p3, relative))
                return false;
            // Mirrors the last control point through the current point to keep the join smooth:
            // current (10, 0) and control (8, 3) give (12, -3). After any other command m_control
            // is stale, so the current point serves instead.
            p1 = (previous == 'C' || previous == 'S') ? 2.0 * m_current - m_control : m_current;
            m_path.cubicTo(p1, p2, p3);
            m_control = p2;
            m_current = p3;
            return true;
        case 'Q':
            if (!point(p1, relative) || !point(p2, relative))
                return false;
            m_path.quadTo(p1, p2);
            m_control = p1;
            m_current = p2;
            return true;
        case 'T':
            if (!point(p2, relative))
                return false;
            p1 = (previous == 'Q' || previous == 'T') ? 2.0 * m_current - m_control : m_current;
            m_path.quadTo(p1, p2);
            // The derived control point is stored too, so a chain of T commands keeps mirroring
            // from one to the next.
            m_control = p1;
            m_current = p2;
            return true;
        case 'A':
            return arc(relative);
        case 'Z':
            m_path.closeSubpath();
            // A relative command after the close counts from the subpath's start, not from the
            // last point drawn.
            m_current = m_start;
            return true;
        default:
            return false;
        }
    }

    // The elliptical arc of SVG's endpoint notation, as cubic curves of at most a quarter turn.
    bool arc(bool relative)
    {
        double rx = 0;
        double ry = 0;
        double rotation = 0;
        bool largeArc = false;
        bool sweep = false;
        QPointF end;
        if (!number(rx) || !number(ry) || !number(rotation) || !flag(largeArc) || !flag(sweep) || !point(end, relative))
            return false;
        const QPointF start = m_current;
        rx = std::abs(rx);
        ry = std::abs(ry);
        // This exit and the zero-radius one below come before the divisions by the radii and keep
        // the chord from being zero.
        if (start == end)
            return true;
        if (rx == 0.0 || ry == 0.0) {
            lineTo(end);
            return true;
        }
        const double phi = rotation * std::numbers::pi / 180.0;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        const double dx = (start.x() - end.x()) / 2.0;
        const double dy = (start.y() - end.y()) / 2.0;
        // Half the chord, turned into the frame of the ellipse's own axes, where the centre is
        // simpler to solve for.
        const double x1 = cosPhi * dx + sinPhi * dy;
        const double y1 = -sinPhi * dx + cosPhi * dy;
        // Above 1 the radii cannot span the chord, and both grow by the same factor until they
        // just do. From (0, 0) to (10, 0) with radii of 1, lambda is 25, the radii become 5 and
        // the arc is a half circle.
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1.0) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // For radii that only just fit, rounding can push the numerator slightly below zero; the
        // clamp keeps the square root from giving NaN.
        double coefficient = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
        // Two ellipses pass through both end points, with centres on opposite sides of the chord;
        // the sign picks the one that suits the flags.
        if (largeArc == sweep)
            coefficient = -coefficient;
        const double cx1 = coefficient * rx * y1 / ry;
        const double cy1 = -coefficient * ry * x1 / rx;
        const QPointF center(cosPhi * cx1 - sinPhi * cy1 + (start.x() + end.x()) / 2.0,
            sinPhi * cx1 + cosPhi * cy1 + (start.y() + end.y()) / 2.0);
        auto angle = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
        const double theta = angle(1.0, 0.0, (x1 - cx1) / rx, (y1 - cy1) / ry);
        double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
        // atan2 gives the shorter way round. A full turn is added or taken off when its direction
        // disagrees with `sweep`: -90 degrees becomes 270 when sweeping forward.
        if (!sweep && delta > 0.0)
            delta -= 2.0 * std::numbers::pi;
        else if (sweep && delta < 0.0)
            delta += 2.0 * std::numbers::pi;

        auto at = [&](double t) {
            return center + QPointF(cosPhi * rx * std::cos(t) - sinPhi * ry * std::sin(t),
                       sinPhi * rx * std::cos(t) + cosPhi * ry * std::sin(t));
        };
        auto tangent = [&](double t) {
            return QPointF(-cosPhi * rx * std::sin(t) - sinPhi * ry * std::cos(t),
                -sinPhi * rx * std::sin(t) + cosPhi * ry * std::cos(t));
        };
        // The small allowance keeps rounding from adding a piece: a half circle that comes out a
        // hair over 2 quarters still gets 2 segments.
        const int segments = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2.0) - 1e-9)));
        const double step = delta / segments;
        // Handle length that makes a cubic follow the arc, about 0.552 for a quarter turn. It is
        // negative for a backward step, which turns the forward-pointing tangents round.
        const double k = 4.0 / 3.0 * std::tan(step / 4.0);
        double t = theta;
        for (int i = 0; i < segments; ++i) {
            const QPointF from = at(t);
            // The last piece uses the given end point itself, so rounding leaves no gap before the
            // next command.
            const QPointF to = i == segments - 1 ? end : at(t + step);
            m_path.cubicTo(from + k * tangent(t), to - k * tangent(t + step), to);
            t += step;
        }
        m_current = end;
        return true;
    }

    QStringView m_data;
    qsizetype* m_budget;
    qsizetype m_pos = 0;
    QPainterPath m_path;
    QPointF m_current;
    QPointF m_start;
    QPointF m_control;
    char m_previous = 0;
};

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// xmlGetProp expands entity references in attribute values, so read runs this check before any `d`
// is fetched. A DOCTYPE that declares no entities passes.
bool declaresEntities(const xmlDoc* doc)
{
    for (const xmlDtd* dtd : { doc->intSubset, doc->extSubset }) {
        if (dtd && (dtd->entities || dtd->pentities))
            return true;
    }
    return false;
}

// An element without `d` adds no entry, while an empty `d` adds an empty path. Once the budget is
// spent the walk goes on, each later path stopping at its first command.
void collectPaths(const xmlNode* node, std::vector<SvgPath>& paths, qsizetype& budget)
{
    // Depth first in document order, without recursion.
    const xmlNode* current = node;
    while (current) {
        if (current->type == XML_ELEMENT_NODE && xmlStrcmp(current->name, BAD_CAST "path") == 0) {
            if (xmlChar* data = xmlGetProp(current, BAD_CAST "d")) {
                const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data));
                xmlFree(data);
                paths.push_back({ SvgPathReader::parsePathData(text, &budget) });
            }
        }
        if (current->children && current->type == XML_ELEMENT_NODE) {
            current = current->children;
            continue;
        }
        // Climbs until some ancestor has a next sibling. Stopping at `node` keeps the walk inside
        // the subtree it was given.
        while (current != node && !current->next)
            current = current->parent;
        if (current == node)
            return;
        current = current->next;
    }
}

}

QPainterPath SvgPathReader::parsePathData(QStringView data, qsizetype* commandBudget)
{
    return PathDataParser(data, commandBudget).parse();
}

std::optional<std::vector<SvgPath>> SvgPathReader::read(const QByteArray& document, QString* error)
{
    auto fail = [&](const QString& message) -> std::optional<std::vector<SvgPath>> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // Checked first, which also keeps the size within the int that xmlReadMemory takes.
    if (document.size() > largestDocument)
        return fail(QStringLiteral("The picture is too large to read."));
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        xmlReadMemory(document.constData(), int(document.size()), "picture.svg", nullptr, options));
    if (!doc)
        return fail(QStringLiteral("The picture is not readable XML."));
    if (declaresEntities(doc.get()))
        return fail(QStringLiteral("The picture declares entities, which are not read."));
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || xmlStrcmp(root->name, BAD_CAST "svg") != 0)
        return fail(QStringLiteral("The picture is not an SVG document."));
    std::vector<SvgPath> paths;
    qsizetype budget = largestPathElementCount;
    collectPaths(root, paths, budget);
    if (budget < 0)
        return fail(QStringLiteral("The picture has too many path commands."));
    return paths;
}

std::optional<std::vector<SvgPath>> SvgPathReader::readFile(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // Checked before readAll so that an oversized file is not loaded; read then checks the bytes
    // actually obtained.
    if (file.size() > largestDocument) {
        if (error)
            *error = QStringLiteral("The picture is too large to read.");
        return std::nullopt;
    }
    return read(file.readAll(), error);
}

}
