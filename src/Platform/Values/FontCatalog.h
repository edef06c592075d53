#pragma once

#include "Platform/Values/Font.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace kiteline {

// The fonts this machine can give, by the names documents and themes use.
//
// `fontWithName` answers like the platform the documents began on: a font when the catalogue
// has a face of that name, nothing otherwise (never fontconfig's "always something"). Names are
// full names ("Helvetica Neue Bold", "DejaVu Sans Book") or PostScript names ("Helvetica-Bold",
// "AvenirNext-Medium"), matched ignoring case and blanks. The returned font carries the face's
// PostScript-style name ("HelveticaNeue-Bold"), so a face asked for by either name, or read
// back from a document, compares equal.
//
// The default catalogue knows every face installed here and, in addition, the faces the
// built-in themes name, each mapped to an installed free face with close metrics (Helvetica and
// Helvetica Neue: TeX Gyre Heros or Nimbus Sans; Avenir Next: TeX Gyre Adventor or URW Gothic;
// Menlo: DejaVu Sans Mono). A mapped face counts as available as long as one of its stand-ins is
// installed, so the themes use it rather than falling back to the system font; faces nothing
// stands in for ("Gill Sans") are not available and take the themes' fallback.
//
// `qfont` gives the QFont to measure and draw with: pixel size equal to the point size, since
// one model point is one device-independent pixel (to the whole pixel, as Qt's font engines
// come in whole pixel sizes).
//
// QFontDatabase needs a QGuiApplication: call nothing here but `shared`/`setShared` before one
// exists.
class FontCatalog {
public:
    // The default catalogue: installed faces plus the theme faces' stand-ins.
    static std::shared_ptr<const FontCatalog> makeDefault();

    // A catalogue that knows exactly `names` (full or PostScript names) and resolves every font,
    // the system font included, to `family` (monospaced fonts to `monospacedFamily`), with the
    // weight and slant of the style words. Tests pin it so measured sizes and theme fonts are
    // the same on every machine; an empty list makes every lookup by name fail.
    static std::shared_ptr<const FontCatalog> pinned(const QStringList& names = {},
        const QString& family = QStringLiteral("DejaVu Sans"),
        const QString& monospacedFamily = QStringLiteral("DejaVu Sans Mono"));

    // The process-wide catalogue (the default one until replaced). Do not keep the reference
    // across a `setShared`.
    static const FontCatalog& shared();
    // Replaces the process-wide catalogue and returns the previous one; null restores the default.
    static std::shared_ptr<const FontCatalog> setShared(std::shared_ptr<const FontCatalog> catalog);

    // The font of that face and size, or nothing when the catalogue has no such face.
    // A size that is not a positive number gives the platform's default size, 12.
    std::optional<Font> fontWithName(const QString& name, double size) const;
    Font systemFont(double size) const;
    Font monospacedSystemFont(double size) const;

    // The installed face a font is drawn with. A named font the catalogue does not know (read
    // from a document made elsewhere) draws in the system face with the weight its name gives.
    QFont qfont(const Font& font) const;

    // The family a font belongs to under the catalogue's own names: an installed family, or a
    // theme family ("Helvetica Neue") for the faces mapped to stand-ins. Empty for a named font
    // the catalogue does not know.
    QString familyName(const Font& font) const;
    // Every family the catalogue can give a face of, each once, in no particular order. Safe to
    // call off the main thread.
    QStringList familyNames() const;
    // The style names of a family's faces ("Regular", "Bold Italic"); none for a name that is no
    // family. `family + " " + style` is a name `fontWithName` knows.
    std::optional<QStringList> faceNames(const QString& family) const;

    // What a face resolves to: the installed family and style to draw with.
    struct Face {
        QString family;
        QString styleName; // an installed style of `family`, empty for mapped and pinned faces
        int weight = QFont::Normal;
        bool italic = false;
        QString postScriptName;
        // The family under the catalogue's own name (see familyName).
        QString catalogFamily;
    };
    std::optional<Face> face(const QString& name) const;

private:
    struct Alias {
        QString family;          // "Helvetica Neue"
        QString postScriptStem;  // "HelveticaNeue"
        QStringList standIns;    // installed families, first installed wins
        bool regularHasSuffix;   // "AvenirNext-Regular" but plain "Helvetica"
        QString slantWord;       // "Oblique" for Helvetica, "Italic" otherwise
    };
    struct PinnedFace {
        QString family;
        QString style;
        QString familyKey;
        int weight;
        bool italic;
        QString postScriptName;
    };

    enum class Mode { installed, pinned };

    FontCatalog() = default;

    std::optional<Face> installedFace(const QString& name) const;
    std::optional<Face> aliasFace(const QString& name) const;
    std::optional<Face> pinnedFace(const QString& name) const;
    QString systemFamily() const;
    QString monospacedFamily() const;
    QString firstInstalled(const QStringList& families) const;
    void buildFamilyIndex() const;
    QFont resolve(const Font& font) const;

    Mode m_mode = Mode::installed;
    QList<Alias> m_aliases;
    QList<PinnedFace> m_pinned;
    QStringList m_systemFamilies;
    QStringList m_monospacedFamilies;

    // Spaceless lower-case family name -> installed family, built on first use.
    mutable std::once_flag m_indexOnce;
    mutable QHash<QString, QString> m_familyIndex;

    // Resolved fonts; measuring a big map asks for the same few fonts over and over.
    struct CacheKey {
        Font::Kind kind;
        QString name;
        double pointSize;
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
        friend size_t qHash(const CacheKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, int(key.kind), key.name, key.pointSize);
        }
    };
    mutable std::mutex m_cacheMutex;
    mutable QHash<CacheKey, QFont> m_cache;
};

// Pins a catalogue for the lifetime of the guard and puts the previous one back after.
class ScopedFontCatalog {
public:
    explicit ScopedFontCatalog(std::shared_ptr<const FontCatalog> catalog)
        : m_previous(FontCatalog::setShared(std::move(catalog)))
    {
    }
    ~ScopedFontCatalog() { FontCatalog::setShared(std::move(m_previous)); }
    ScopedFontCatalog(const ScopedFontCatalog&) = delete;
    ScopedFontCatalog& operator=(const ScopedFontCatalog&) = delete;

private:
    std::shared_ptr<const FontCatalog> m_previous;
};

// Shorthands for the process-wide catalogue.
inline std::optional<Font> fontWithName(const QString& name, double size)
{
    return FontCatalog::shared().fontWithName(name, size);
}
inline Font systemFont(double size) { return FontCatalog::shared().systemFont(size); }
inline Font monospacedSystemFont(double size) { return FontCatalog::shared().monospacedSystemFont(size); }
inline QFont qfont(const Font& font) { return FontCatalog::shared().qfont(font); }

}
