/*
 * Gives GoogleTest a PrintTo overload for each of six Qt value types. The functions are global,
 * like the Qt types, so argument-dependent lookup finds them when a comparison fails. Strings are
 * quoted, which makes empty text and stray spaces visible in a message.
 */
#pragma once
// Readable Qt values in test failure messages; included in every test source by the build.

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "bytes(" << b.toStdString() << ')'; }
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSizeF& s, std::ostream* os) { *os << '(' << s.width() << " x " << s.height() << ')'; }
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}
