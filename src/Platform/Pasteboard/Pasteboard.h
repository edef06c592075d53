#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kiteline {

// The types every desktop application exchanges, by their MIME names. A program's own types are
// names of its own (a reversed domain), used verbatim as MIME formats.
namespace pasteboardType {
inline constexpr QLatin1String string("text/plain");
inline constexpr QLatin1String rtf("text/rtf");
inline constexpr QLatin1String pdf("application/pdf");
inline constexpr QLatin1String png("image/png");
inline constexpr QLatin1String tiff("image/tiff");
// Read as the first address of the list, in its encoded form, without its line break; written
// as a one-line list.
inline constexpr QLatin1String url("text/uri-list");
}

// A board that holds one content item in several types at once. The writer empties it first
// (clearContents or declareTypes) and then sets each type; readers ask which of their types it
// holds and read those. Main thread only.
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;

    // The system clipboard, shared with other applications; needs the GUI application.
    static Pasteboard& general();
    // The board of that name, one per name for the life of the process, in this process only.
    static Pasteboard& withName(const QString& name);

    virtual QString name() const = 0;

    // Empties the board; the writes that follow fill it.
    virtual void clearContents() = 0;
    // Empties the board for the types about to be written.
    void declareTypes(const QStringList& types);
    // False when the board is no longer this program's to write: another application filled it
    // since it was last emptied here.
    virtual bool setData(const QByteArray& data, const QString& type) = 0;
    // As UTF-8.
    bool setString(const QString& string, const QString& type);
    // Data produced when the type is first read; a provider that gives nothing leaves the type
    // without data. The provider must own what it reads, so later changes elsewhere do not reach
    // it, and must not write the board. This board runs it at once; boards of this process alone
    // keep it until it is read.
    using DataProvider = std::function<std::optional<QByteArray>()>;
    virtual bool setDataProvider(DataProvider provider, const QString& type);

    // The types the board holds now.
    virtual QStringList types() const = 0;
    // The first of `types` that the board holds.
    std::optional<QString> availableTypeFromArray(const QStringList& types) const;
    // None when the board does not hold the type.
    virtual std::optional<QByteArray> dataForType(const QString& type) const = 0;
    // The data read as UTF-8; none when it is absent or not valid UTF-8.
    std::optional<QString> stringForType(const QString& type) const;
};

}
