#include "Platform/Values/FontCatalog.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace kiteline {

namespace {

    // Blanks and case do not tell faces apart: "Helvetica Neue" and "HelveticaNeue" are one family.
    QString keyOf(const QString& text)
    {
        // Hyphens stay in the key, so "Bold Italic" and "BoldItalic" both give "bolditalic" but
        // "Semi-Bold" gives "semi-bold".
        QString key;
        key.reserve(text.size());
        for (QChar c : text) {
            if (!c.isSpace())
                key.append(c.toLower());
        }
        return key;
    }

    // Keeps the case, unlike keyOf, because the result goes into PostScript-style names that are
    // stored and compared: "Bold Italic" becomes "BoldItalic".
    QString withoutBlanks(const QString& text)
    {
        QString out;
        out.reserve(text.size());
        for (QChar c : text) {
            if (!c.isSpace())
                out.append(c);
        }
        return out;
    }

    // The defaults describe a regular upright face, which is also what an empty style parses to.
    struct StyleWords {
        int weight = QFont::Normal;
        bool italic = false;
    };

    // A face's style as weight and slant, when the style is nothing but style words
    // ("Bold", "Light Italic", "BoldOblique", "DemiBold"); empty means regular.
    std::optional<StyleWords> parseStyleWords(const QString& style)
    {
        struct Word {
            const char* text;
            int weight; // 0: the word only slants
            bool italic;
        };
        // Longest first, so "demibold" is not read as "demi" + "bold".
        static const Word words[] = {
            { "ultralight", QFont::ExtraLight, false },
            { "extralight", QFont::ExtraLight, false },
            { "extrabold", QFont::ExtraBold, false },
            { "ultrabold", QFont::ExtraBold, false },
            { "semibold", QFont::DemiBold, false },
            { "demibold", QFont::DemiBold, false },
            { "regular", QFont::Normal, false },
            { "oblique", 0, true },
            { "italic", 0, true },
            { "medium", QFont::Medium, false },
            { "normal", QFont::Normal, false },
            { "heavy", QFont::ExtraBold, false },
            { "black", QFont::Black, false },
            { "light", QFont::Light, false },
            { "roman", QFont::Normal, false },
            { "plain", QFont::Normal, false },
            { "thin", QFont::Thin, false },
            { "book", QFont::Normal, false },
            { "bold", QFont::Bold, false },
            { "demi", QFont::DemiBold, false },
        };
        // Matching on the key lets words be run together or spaced: "Demi Bold" and "DemiBold"
        // both read as "demibold".
        const QString key = keyOf(style);
        StyleWords result;
        qsizetype at = 0;
        // Eats one word per round from the front. "Bold Oblique" is "boldoblique": "bold" sets the
        // weight and moves to 4, then "oblique" sets the slant and reaches the end.
        while (at < key.size()) {
            bool matched = false;
            for (const Word& word : words) {
                const QLatin1String text(word.text);
                if (QStringView(key).mid(at).startsWith(text)) {
                    // A slant word must leave the weight alone, or "Bold Italic" would lose its
                    // bold. Of two weight words the later one wins.
                    if (word.weight != 0)
                        result.weight = word.weight;
                    result.italic = result.italic || word.italic;
                    at += text.size();
                    matched = true;
                    break;
                }
            }
            // One unknown stretch rejects the whole style, so "Condensed Bold" is no plain style
            // even though it ends in a known word.
            if (!matched)
                return std::nullopt;
        }
        return result;
    }

    // One reading of a name; an empty style means the name is taken as a bare family.
    struct Split {
        QString family;
        QString style;
    };

    // Every way to read a name as family + style, the whole name (no style) first, then at each
    // blank or hyphen from the right: "Helvetica Neue Bold" gives ("Helvetica Neue Bold", ""),
    // ("Helvetica Neue", "Bold"), ("Helvetica", "Neue Bold").
    QList<Split> splitsOf(const QString& name)
    {
        const QString trimmed = name.trimmed();
        QList<Split> splits;
        if (trimmed.isEmpty())
            return splits;
        // Callers rely on the whole name being first: a family such as "DejaVu Sans Mono" has to
        // be tried before "DejaVu Sans" with a style "Mono".
        splits.append({ trimmed, QString() });
        for (qsizetype i = trimmed.size() - 1; i > 0; --i) {
            const QChar c = trimmed.at(i);
            if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
                continue;
            const QString family = trimmed.left(i).trimmed();
            const QString style = trimmed.mid(i + 1).trimmed();
            // Drops readings with an empty half, as from a trailing hyphen in "Menlo-". Runs of
            // separators can yield odd or repeated pairs, which only cost an extra lookup.
            if (!family.isEmpty() && !style.isEmpty())
                splits.append({ family, style });
        }
        return splits;
    }

    // The family and style words of a name, reading as much of its end as style words as possible:
    // "Avenir Next Regular" -> ("Avenir Next", "Regular"), "Gill Sans" -> ("Gill Sans", "").
    Split familyAndStyle(const QString& name)
    {
        const QList<Split> splits = splitsOf(name);
        if (splits.isEmpty())
            return {};
        // Goes from the longest style to the shortest, so "Avenir Next Demi Bold" first fails on
        // "Next Demi Bold" and then stops at "Demi Bold", before "Bold" alone could leave "Avenir
        // Next Demi" as the family. Index 0, the bare family, is the fallback.
        for (qsizetype i = splits.size() - 1; i > 0; --i) {
            if (parseStyleWords(splits.at(i).style))
                return splits.at(i);
        }
        return splits.first();
    }

    // The inverse of parseStyleWords for building names. Each word given here parses back to the
    // same weight, so "Extra Bold" is stored as "Heavy" and still reads as ExtraBold.
    QString weightWord(int weight)
    {
        switch (weight) {
        case QFont::Thin:
            return QStringLiteral("Thin");
        case QFont::ExtraLight:
            return QStringLiteral("UltraLight");
        case QFont::Light:
            return QStringLiteral("Light");
        case QFont::Medium:
            return QStringLiteral("Medium");
        case QFont::DemiBold:
            return QStringLiteral("DemiBold");
        case QFont::Bold:
            return QStringLiteral("Bold");
        case QFont::ExtraBold:
            return QStringLiteral("Heavy");
        case QFont::Black:
            return QStringLiteral("Black");
        // Normal weight has no word; aliasFace decides whether such a face gets "Regular" as its
        // suffix.
        default:
            return QString();
        }
    }

    // QFontDatabase counts only italic faces as italic; oblique ones ("DejaVu Sans Oblique") are
    // slanted all the same, and must not be taken for a family's regular face.
    bool isSlanted(const QString& family, const QString& style)
    {
        return QFontDatabase::italic(family, style) || style.contains(QLatin1String("oblique"), Qt::CaseInsensitive)
            || style.contains(QLatin1String("italic"), Qt::CaseInsensitive);
    }

    // These are compared with keyOf results, so entries have to be lower-case and without blanks.
    const QStringList& regularStyleKeys()
    {
        static const QStringList keys { QStringLiteral("regular"), QStringLiteral("book"), QStringLiteral("roman"),
            QStringLiteral("normal"), QStringLiteral("plain") };
        return keys;
    }

    // The platform's answer to a size that is not a positive number.
    double usableSize(double size) { return std::isfinite(size) && size > 0.0 ? size : 12.0; }

    // One model point is one device-independent pixel. Qt's font engines come in whole pixel
    // sizes whatever size is asked for, so a fractional size is the nearest whole pixel size.
    void applySize(QFont& font, double size)
    {
        // The cap comes before the rounding so that a huge size still fits an int, and the floor
        // comes after it because 0.3 rounds to 0, which is no valid pixel size. 12.4 gives 12,
        // 12.5 gives 13.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(usableSize(size), 16384.0)))));
    }

    // Guards sharedSlot. As a function-local static it is ready at first use, even when that
    // happens during static initialisation.
    std::mutex& sharedMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Read or write only with sharedMutex held. It stays null until the first call of shared or
    // setShared.
    std::shared_ptr<const FontCatalog>& sharedSlot()
    {
        static std::shared_ptr<const FontCatalog> slot;
        return slot;
    }

}

std::shared_ptr<const FontCatalog> FontCatalog::makeDefault()
{
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<FontCatalog> catalog(new FontCatalog);
    catalog->m_mode = Mode::installed;
    const QStringList heros { QStringLiteral("TeX Gyre Heros"), QStringLiteral("Nimbus Sans") };
    const QStringList geometric { QStringLiteral("TeX Gyre Adventor"), QStringLiteral("URW Gothic") };
    catalog->m_aliases = {
        { QStringLiteral("Helvetica"), QStringLiteral("Helvetica"), heros, false, QStringLiteral("Oblique") },
        { QStringLiteral("Helvetica Neue"), QStringLiteral("HelveticaNeue"), heros, false, QStringLiteral("Italic") },
        { QStringLiteral("Avenir Next"), QStringLiteral("AvenirNext"), geometric, true, QStringLiteral("Italic") },
        { QStringLiteral("Menlo"), QStringLiteral("Menlo"), { QStringLiteral("DejaVu Sans Mono") }, true,
            QStringLiteral("Italic") },
    };
    catalog->m_systemFamilies = { QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans") };
    catalog->m_monospacedFamilies = { QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Nimbus Mono PS") };
    return catalog;
}

std::shared_ptr<const FontCatalog> FontCatalog::pinned(
    const QStringList& names, const QString& family, const QString& monospacedFamily)
{
    std::shared_ptr<FontCatalog> catalog(new FontCatalog);
    catalog->m_mode = Mode::pinned;
    catalog->m_systemFamilies = { family };
    catalog->m_monospacedFamilies = { monospacedFamily };
    for (const QString& name : names) {
        // "HelveticaNeue-Bold" and "Helvetica Neue Bold" get the same family key, weight and
        // PostScript name, but the family keeps the spelling it was given.
        const Split split = familyAndStyle(name);
        if (split.family.isEmpty())
            continue;
        const StyleWords words = parseStyleWords(split.style).value_or(StyleWords {});
        QString postScriptName = withoutBlanks(split.family);
        if (!split.style.isEmpty())
            postScriptName += QLatin1Char('-') + withoutBlanks(split.style);
        // The listed style says "Regular" for a bare family, while its PostScript name stays
        // without a suffix.
        const QString style = split.style.isEmpty() ? QStringLiteral("Regular") : split.style;
        catalog->m_pinned.append({ split.family, style, keyOf(split.family), words.weight, words.italic, postScriptName });
    }
    return catalog;
}

const FontCatalog& FontCatalog::shared()
{
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    // Created under the lock, so threads asking for it first at the same time share one instance.
    if (!slot)
        slot = makeDefault();
    return *slot;
}

std::shared_ptr<const FontCatalog> FontCatalog::setShared(std::shared_ptr<const FontCatalog> catalog)
{
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    auto previous = slot;
    // makeDefault does not take the shared mutex, so calling it with the lock held cannot
    // deadlock.
    slot = catalog ? std::move(catalog) : makeDefault();
    // Null when no catalogue had been created yet. Handing that null back to setShared gives a
    // default one, so saving and restoring works in that case too.
    return previous;
}

std::optional<Font> FontCatalog::fontWithName(const QString& name, double size) const
{
    const auto found = face(name);
    if (!found)
        return std::nullopt;
    // Stores the name the lookup found, not the one asked for, so "helvetica neue bold" and
    // "HelveticaNeue-Bold" give equal fonts when both reach the same face.
    return Font::named(found->postScriptName, usableSize(size));
}

Font FontCatalog::systemFont(double size) const { return Font::system(usableSize(size)); }

Font FontCatalog::monospacedSystemFont(double size) const { return Font::monospacedSystem(usableSize(size)); }

std::optional<FontCatalog::Face> FontCatalog::face(const QString& name) const
{
    if (m_mode == Mode::pinned)
        return pinnedFace(name);
    if (auto installed = installedFace(name))
        return installed;
    return aliasFace(name);
}

QFont FontCatalog::qfont(const Font& font) const
{
    const CacheKey key { font.kind, font.name, font.pointSize };
    {
        // The lock covers only the lookup, and the QFont is copied out before it is released.
        std::lock_guard lock(m_cacheMutex);
        const auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd())
            return *cached;
    }
    // Resolving runs unlocked, so a slow font database query does not hold up cached lookups. Two
    // threads may resolve the same font at once; the later insert then replaces an equal entry.
    QFont resolved = resolve(font);
    std::lock_guard lock(m_cacheMutex);
    // Fonts read from documents are few; a bound keeps odd input from growing the cache.
    if (m_cache.size() >= 1024)
        m_cache.clear();
    m_cache.insert(key, resolved);
    return resolved;
}

QFont FontCatalog::resolve(const Font& font) const
{
    QFont result;
    switch (font.kind) {
    case Font::Kind::system:
        result.setFamilies({ systemFamily() });
        result.setWeight(QFont::Normal);
        result.setItalic(false);
        break;
    case Font::Kind::monospacedSystem:
        result.setFamilies({ monospacedFamily() });
        result.setStyleHint(QFont::Monospace);
        result.setFixedPitch(true);
        result.setWeight(QFont::Normal);
        result.setItalic(false);
        break;
    case Font::Kind::named:
        if (const auto found = face(font.name)) {
            result.setFamilies({ found->family });
            if (!found->styleName.isEmpty())
                result.setStyleName(found->styleName);
            result.setWeight(static_cast<QFont::Weight>(found->weight));
            result.setItalic(found->italic);
        } else {
            // An unknown "Gill Sans Bold Italic" still draws bold and slanted in the system
            // family. With no style words at the end of the name it draws regular.
            const StyleWords words = parseStyleWords(familyAndStyle(font.name).style).value_or(StyleWords {});
            result.setFamilies({ systemFamily() });
            result.setWeight(static_cast<QFont::Weight>(words.weight));
            result.setItalic(words.italic);
        }
        break;
    }
    applySize(result, font.pointSize);
    // Unhinted outlines keep advances independent of the screen's pixel density, so a size
    // measured once fits wherever it is drawn.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

std::optional<FontCatalog::Face> FontCatalog::installedFace(const QString& name) const
{
    buildFamilyIndex();
    // The first reading with both an installed family and a matching style wins; a reading whose
    // style is missing falls through to the next, shorter family.
    for (const Split& split : splitsOf(name)) {
        const auto family = m_familyIndex.constFind(keyOf(split.family));
        if (family == m_familyIndex.constEnd())
            continue;
        const QStringList styles = QFontDatabase::styles(*family);
        QString style;
        if (split.style.isEmpty()) {
            // A bare family name is its regular face: an upright face of normal weight, one named as
            // a regular face first (DejaVu Sans lists "Condensed" before "Book").
            bool named = false;
            for (const QString& candidate : styles) {
                if (QFontDatabase::weight(*family, candidate) != QFont::Normal || isSlanted(*family, candidate))
                    continue;
                const bool regular = regularStyleKeys().contains(keyOf(candidate));
                // The first suitable face is held provisionally, and the first one with a regular
                // name replaces it. After that `named` blocks further changes.
                if (style.isEmpty() || (regular && !named)) {
                    style = candidate;
                    named = regular;
                }
            }
            // A family with no upright normal face, such as one that is only bold, still answers
            // to its bare name.
            if (style.isEmpty() && !styles.isEmpty())
                style = styles.first();
        } else {
            const QString wanted = keyOf(split.style);
            for (const QString& candidate : styles) {
                if (keyOf(candidate) == wanted) {
                    style = candidate;
                    break;
                }
            }
        }
        if (style.isEmpty())
            continue;
        Face result;
        result.family = *family;
        result.styleName = style;
        result.weight = QFontDatabase::weight(*family, style);
        result.italic = isSlanted(*family, style);
        // Built from the installed spelling, so "dejavusans-bold" comes back as "DejaVuSans-Bold".
        // A bare family name gets no suffix, and both forms lead back to their face through
        // splitsOf.
        result.postScriptName = withoutBlanks(*family);
        result.catalogFamily = *family;
        if (!split.style.isEmpty())
            result.postScriptName += QLatin1Char('-') + withoutBlanks(style);
        return result;
    }
    return std::nullopt;
}

std::optional<FontCatalog::Face> FontCatalog::aliasFace(const QString& name) const
{
    for (const Split& split : splitsOf(name)) {
        const QString key = keyOf(split.family);
        for (const Alias& alias : m_aliases) {
            if (keyOf(alias.family) != key)
                continue;
            const auto words = parseStyleWords(split.style);
            if (!words)
                continue;
            const QString standIn = firstInstalled(alias.standIns);
            // The alias is known but nothing can draw it, so the face counts as unavailable.
            if (standIn.isEmpty())
                return std::nullopt;
            // "Menlo Oblique" and "Menlo Italic" both become "Menlo-Italic" through the slant
            // word. A regular Avenir Next becomes "AvenirNext-Regular", a regular Helvetica plain
            // "Helvetica".
            QString suffix = weightWord(words->weight);
            if (words->italic)
                suffix += alias.slantWord;
            else if (suffix.isEmpty() && alias.regularHasSuffix)
                suffix = QStringLiteral("Regular");
            Face result;
            result.family = standIn;
            result.weight = words->weight;
            result.italic = words->italic;
            result.postScriptName = suffix.isEmpty() ? alias.postScriptStem : alias.postScriptStem + QLatin1Char('-') + suffix;
            result.catalogFamily = alias.family;
            return result;
        }
    }
    return std::nullopt;
}

std::optional<FontCatalog::Face> FontCatalog::pinnedFace(const QString& name) const
{
    for (const Split& split : splitsOf(name)) {
        const auto words = parseStyleWords(split.style);
        if (!words)
            continue;
        const QString key = keyOf(split.family);
        for (const PinnedFace& pinned : m_pinned) {
            // Compares meaning rather than spelling: "Avenir Next Demi" finds a pinned "Avenir
            // Next DemiBold" and returns under the pinned name.
            if (pinned.familyKey == key && pinned.weight == words->weight && pinned.italic == words->italic) {
                Face result;
                // Named faces draw in the pinned system family, even when the name is that of a
                // monospaced face such as "Menlo".
                result.family = m_systemFamilies.value(0);
                result.weight = pinned.weight;
                result.italic = pinned.italic;
                result.postScriptName = pinned.postScriptName;
                result.catalogFamily = pinned.family;
                return result;
            }
        }
    }
    return std::nullopt;
}

QString FontCatalog::familyName(const Font& font) const
{
    switch (font.kind) {
    case Font::Kind::system:
        return systemFamily();
    case Font::Kind::monospacedSystem:
        return monospacedFamily();
    case Font::Kind::named:
        break;
    }
    const auto found = face(font.name);
    return found ? found->catalogFamily : QString();
}

QStringList FontCatalog::familyNames() const
{
    QStringList names;
    if (m_mode == Mode::pinned) {
        names << m_systemFamilies.value(0) << m_monospacedFamilies.value(0);
        for (const PinnedFace& pinned : m_pinned)
            names << pinned.family;
    } else {
        for (const QString& family : QFontDatabase::families()) {
            if (!QFontDatabase::isPrivateFamily(family))
                names << family;
        }
        for (const Alias& alias : m_aliases) {
            if (!firstInstalled(alias.standIns).isEmpty())
                names << alias.family;
        }
    }
    // The same family can arrive twice, for example Helvetica both installed and in the alias
    // table, or a pinned family with several faces.
    names.removeDuplicates();
    return names;
}

std::optional<QStringList> FontCatalog::faceNames(const QString& family) const
{
    if (m_mode == Mode::pinned) {
        QStringList styles;
        for (const PinnedFace& pinned : m_pinned) {
            // Families are compared exactly here, unlike in face lookups, so the caller should
            // pass a name as familyNames or familyName gives it.
            if (pinned.family == family)
                styles << pinned.style;
        }
        // The two drawing families are listed by familyNames even when no face of theirs is
        // pinned, so they report one regular face.
        if (styles.isEmpty() && (family == m_systemFamilies.value(0) || family == m_monospacedFamilies.value(0)))
            styles << QStringLiteral("Regular");
        if (styles.isEmpty())
            return std::nullopt;
        styles.removeDuplicates();
        return styles;
    }
    buildFamilyIndex();
    const auto installed = m_familyIndex.constFind(keyOf(family));
    // The index finds names regardless of case and blanks; the second test then demands the exact
    // installed spelling.
    if (installed != m_familyIndex.constEnd() && *installed == family)
        return QFontDatabase::styles(family);
    for (const Alias& alias : m_aliases) {
        if (alias.family != family)
            continue;
        const QString standIn = firstInstalled(alias.standIns);
        if (standIn.isEmpty())
            return std::nullopt;
        // Only the stand-in's faces whose names are plain style words map back to the theme family.
        QStringList styles;
        for (const QString& style : QFontDatabase::styles(standIn)) {
            if (parseStyleWords(style))
                styles << style;
        }
        return styles;
    }
    return std::nullopt;
}

QString FontCatalog::systemFamily() const
{
    if (m_mode == Mode::pinned)
        return m_systemFamilies.value(0);
    const QString family = firstInstalled(m_systemFamilies);
    if (!family.isEmpty())
        return family;
    // QFontInfo reports the family actually matched, where the QFont itself may hold only a
    // generic name.
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}

QString FontCatalog::monospacedFamily() const
{
    if (m_mode == Mode::pinned)
        return m_monospacedFamilies.value(0);
    const QString family = firstInstalled(m_monospacedFamilies);
    if (!family.isEmpty())
        return family;
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

QString FontCatalog::firstInstalled(const QStringList& families) const
{
    buildFamilyIndex();
    for (const QString& family : families) {
        const auto found = m_familyIndex.constFind(keyOf(family));
        // Returns the spelling the font database uses, which later QFontDatabase calls are given,
        // not the one in the list.
        if (found != m_familyIndex.constEnd())
            return *found;
    }
    return QString();
}

void FontCatalog::buildFamilyIndex() const
{
    // call_once lets threads read the index without a lock, as nothing changes it afterwards. Each
    // reader must therefore call this first, and families installed later are not seen by this
    // catalogue.
    std::call_once(m_indexOnce, [this] {
        for (const QString& family : QFontDatabase::families())
            m_familyIndex.insert(keyOf(family), family);
    });
}

}
