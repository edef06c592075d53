#include "Model/Foundation/TextMeasuring.h"

#include "Platform/Values/FontCatalog.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace kiteline {

namespace {

    constexpr double autosizeWidth = 300.0;
    constexpr double horizontalMargin = 40.0;
    constexpr double rootFallbackHeight = 48.0;
    constexpr double childFallbackHeight = 38.0;
    constexpr double smallestWidth = 50.0;
    constexpr double imageAllowance = 128.0;
    constexpr double titleWidthShare = 0.9;
    constexpr double titleMarginShare = 0.05;
    constexpr double imageTitleTop = 10.0;
    constexpr double imageTitleGap = 10.0;
    constexpr double imageBottom = 16.0;
    constexpr double imageInsetShare = 0.04;
    constexpr double fitStep = 1.0;

    // QTextLine keeps widths in 26.6 fixed point; wider than this is "no limit".
    constexpr double widestLine = 1.0e7;
    // The largest picture imageFromString makes: 16384 on a side, 64 million pixels.
    constexpr int largestImageSide = 16384;
    constexpr qint64 largestImageArea = qint64(1) << 26;

    struct Line {
        double width;
        double height;
    };
    // Most titles take a line or two: those stay off the heap.
    using Lines = QVarLengthArray<Line, 4>;

    // The stretches of a text in which no line may break between words (a title without blanks):
    // letters, digits and marks of the alphabets whose letters never break between them, at least
    // `shortestRun` long, ascending.
    struct UnbrokenRun {
        qsizetype start;
        qsizetype end;
    };
    constexpr qsizetype shortestRun = 256;

    bool neverBreaksWithin(QChar c)
    {
        // Latin, Greek, Cyrillic and Armenian with the combining marks; other scripts (Han, Thai,
        // Hangul, ...) break between letters or by dictionary, and are laid out as they are.
        const char16_t code = c.unicode();
        if (!(code < 0x0590 || (code >= 0x1E00 && code < 0x2000)))
            return false;
        switch (c.category()) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
        }
    }

    std::vector<UnbrokenRun> unbrokenRuns(const QString& string)
    {
        std::vector<UnbrokenRun> runs;
        qsizetype start = -1;
        for (qsizetype i = 0; i <= string.size(); ++i) {
            if (i < string.size() && neverBreaksWithin(string.at(i))) {
                if (start < 0)
                    start = i;
                continue;
            }
            if (start >= 0 && i - start >= shortestRun)
                runs.push_back({ start, i });
            start = -1;
        }
        return runs;
    }

    // Characters of the alphabets whose fonts shape each word on its own: no kerning, ligature or
    // mark reaches across a blank, and no text runs right to left. Letters, digits, punctuation
    // and symbols of Latin, Greek, Cyrillic and Armenian and the blank; no marks, controls or
    // format characters, and each one its own grapheme.
    bool isPlain(QChar c)
    {
        const char16_t code = c.unicode();
        if (code == u' ')
            return true;
        if (!(code < 0x0590 || (code >= 0x1E00 && code < 0x2000)))
            return false;
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            return false;
        default:
            return true;
        }
    }

    bool isPlain(QStringView text) { return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isPlain(c); }); }

    // One text's font and options, resolved once for all the layouts an operation makes.
    class Typesetter {
    public:
        explicit Typesetter(const NodeAttributedText& text)
            : m_font(qfont(text.font))
            , m_option(textLayoutOption(text))
            , m_style(styleNumber(m_font, m_option))
        {
        }

        // The lines of a text broken at a width, or at its hard breaks only when `wrap` is
        // false. Always at least one line, so an empty text counts as one.
        Lines lines(const QString& text, double width, bool wrap = true) const
        {
            // Pasted, duplicated and undone nodes bring back titles already laid out at their
            // widths, and a theme change or a first sync asks for every title at several widths
            // in turn: layouts are kept per font and options until the installed fonts change,
            // enough of them for a large map, each entry a few words.
            const LinesKey key { m_style, wrap, widthBits(width), text };
            if (std::optional<Lines> kept = keptLines(key))
                return *kept;
            Lines result = layOut(text, width, wrap);
            keepLines(key, result);
            return result;
        }

        // The lines of a text broken at a width, with the width `wordWidth` gives for one of its
        // words (`word`, found at `wordStart`; empty for none). A text of plain characters laid
        // out afresh that stays on one line gives its word at once: each glyph of the word
        // advances in the line as it does alone, so the word's advance is the distance between
        // its ends in the line, and its width that plus the overhang of its last glyph, which the
        // word's last three characters laid out alone give (kept per font; they hold any ligature
        // that ends the word). Everything else takes a layout of the word alone.
        std::pair<Lines, double> linesAndWordWidth(const QString& text, double width, const QString& word, qsizetype wordStart) const
        {
            if (word.isEmpty())
                return { lines(text, width), 0.0 };
            const WordKey wordKey { m_style, word };
            if (const std::optional<double> kept = keptWidth(wordWidths(), wordKey))
                return { lines(text, width), *kept };
            const LinesKey key { m_style, true, widthBits(width), text };
            if (std::optional<Lines> kept = keptLines(key))
                return { *kept, wordWidth(word) };
            // Plain text runs left to right unless the paragraph is set right to left.
            if (!isPlain(text) || m_option.textDirection() == Qt::RightToLeft) {
                Lines result = layOut(text, width, true);
                keepLines(key, result);
                return { result, wordWidth(word) };
            }
            WordInLine inLine { wordStart, word.size(), std::nullopt };
            Lines result = layOut(text, width, true, &inLine);
            keepLines(key, result);
            if (!inLine.width)
                return { result, wordWidth(word) };
            double measured = *inLine.width;
            if (!inLine.whole)
                measured += overhang(QStringView(word).right(3));
            keepWidth(wordWidths(), wordKey, measured);
            return { result, measured };
        }

        // Where a word of a text lies, and what the layout of the text tells of its width: the
        // width itself when the word is the whole text, its advance otherwise; none unless the
        // text stays on one line.
        struct WordInLine {
            qsizetype start;
            qsizetype length;
            std::optional<double> width;
            bool whole = false;
        };

        Lines layOut(const QString& text, double width, bool wrap, WordInLine* word = nullptr) const
        {
            const QString string = textLayoutString(text);
            // A width that is no positive number still lays out: one grapheme a line.
            const double lineWidth = !wrap ? widestLine : (width > 0.0 ? std::min(width, widestLine) : 0.0);
            if (wrap && m_option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && string.size() >= shortestRun) {
                const std::vector<UnbrokenRun> runs = unbrokenRuns(string);
                if (!runs.empty()) {
                    if (const std::optional<Lines> lines = layOutLongWords(string, lineWidth, runs))
                        return *lines;
                }
            }
            QTextLayout layout(string, m_font);
            // The glyphs stay for the word's ends to be found in them after the layout.
            layout.setCacheEnabled(word != nullptr);
            QTextOption option = m_option;
            if (!wrap)
                option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);

            Lines result;
            layout.beginLayout();
            // Every line takes at least one character, except an empty last one; the bound only
            // guards against a layout that stops making progress.
            for (qsizetype guard = string.size() + 1; guard >= 0; --guard) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(lineWidth);
                // A hard break at the very end starts no line of its own.
                if (line.textLength() == 0 && !result.isEmpty())
                    break;
                result.append({ line.naturalTextWidth(), line.height() });
            }
            layout.endLayout();
            if (result.isEmpty())
                result.append({ 0.0, 0.0 });
            if (word && layout.lineCount() == 1) {
                const QTextLine line = layout.lineAt(0);
                if (line.textStart() == 0 && line.textLength() == string.size()) {
                    word->whole = word->start == 0 && word->length == string.size();
                    word->width = word->whole
                        ? line.naturalTextWidth()
                        : line.cursorToX(int(word->start + word->length)) - line.cursorToX(int(word->start));
                }
            }
            return result;
        }

        // Breaking at words, a line whose first word is wider than the line is laid out again
        // breaking anywhere, and finding that out measures the whole word: at every line of a word
        // that spans many lines, which makes a long word cost the square of its length. Here a line
        // that starts well inside a long word, more than two of the longest lines so far from its
        // end, is broken anywhere at once. Afterwards each such line is checked: the lines that
        // follow it within the word must be wider than the line together, so that its word was
        // indeed too wide and the layout at words would have broken it anywhere too (glyphs
        // advance by no negative amount). The same layout is made the plain way when one is not.
        std::optional<Lines> layOutLongWords(
            const QString& string, double lineWidth, const std::vector<UnbrokenRun>& runs) const
        {
            QTextLayout layout(string, m_font);
            QTextOption anywhere = m_option;
            anywhere.setWrapMode(QTextOption::WrapAnywhere);
            layout.setTextOption(m_option);

            struct Laid {
                qsizetype start;
                qsizetype length;
                double advance;
                bool broken; // broken anywhere at once
            };
            std::vector<Laid> laid;
            Lines result;
            qsizetype longest = 0;
            auto run = runs.cbegin();
            layout.beginLayout();
            for (qsizetype guard = string.size() + 1; guard >= 0; --guard) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                const qsizetype from = line.textStart();
                while (run != runs.cend() && run->end <= from)
                    ++run;
                const bool broken = run != runs.cend() && from > run->start && run->end - from > 2 * longest + 64;
                if (broken)
                    layout.setTextOption(anywhere);
                line.setLineWidth(lineWidth);
                if (broken)
                    layout.setTextOption(m_option);
                if (line.textLength() == 0 && !result.isEmpty())
                    break;
                longest = std::max<qsizetype>(longest, line.textLength());
                laid.push_back({ from, line.textLength(), line.horizontalAdvance(), broken });
                result.append({ line.naturalTextWidth(), line.height() });
            }
            layout.endLayout();
            if (result.isEmpty())
                result.append({ 0.0, 0.0 });

            // Each line broken at once against the advance of the whole lines after it in its word.
            const double needed = lineWidth + 1.0;
            run = runs.cbegin();
            std::size_t i = 0;
            while (i < laid.size()) {
                while (run != runs.cend() && run->end <= laid[i].start)
                    ++run;
                if (run == runs.cend())
                    break;
                if (laid[i].start + laid[i].length > run->end || laid[i].start < run->start) {
                    if (laid[i].broken)
                        return std::nullopt;
                    ++i;
                    continue;
                }
                // Lines i .. j - 1 lie wholly inside the run; their advances summed from the back.
                std::size_t j = i;
                while (j < laid.size() && laid[j].start >= run->start && laid[j].start + laid[j].length <= run->end)
                    ++j;
                double after = 0.0;
                for (std::size_t k = j; k-- > i;) {
                    after += laid[k].advance;
                    if (laid[k].broken && !(after > needed))
                        return std::nullopt;
                }
                i = j;
            }
            return result;
        }

        // The three measures; a text ending in a line break is measured with "-" appended, which
        // stands in for its empty last line.
        double width(const QString& text, double maxWidth) const
        {
            if (text.isEmpty())
                return 0.0;
            return std::ceil(std::min(widestOf(lines(measurable(text), maxWidth)), maxWidth));
        }

        double height(const QString& text, double width) const
        {
            if (text.isEmpty())
                return 0.0;
            double sum = 0.0;
            for (const Line& line : lines(measurable(text), width))
                sum += std::ceil(line.height);
            return std::ceil(sum) + 1.0;
        }

        double lineHeight(const QString& text, double width) const
        {
            if (text.isEmpty())
                return 0.0;
            return tallestRoundedOf(lines(measurable(text), width));
        }

        // The number of lines at a width and the line height there, from one layout when the
        // text does not end in a line break.
        std::pair<qsizetype, double> linesAndLineHeight(const QString& text, double width) const
        {
            const Lines broken = lines(text, width);
            if (text.isEmpty())
                return { broken.size(), 0.0 };
            if (endsInLineBreak(text))
                return { broken.size(), lineHeight(text, width) };
            return { broken.size(), tallestRoundedOf(broken) };
        }

        // The unrounded height of a text broken at a width, 0 for an empty text.
        double heightSum(const QString& text, double width) const
        {
            if (text.isEmpty())
                return 0.0;
            double sum = 0.0;
            for (const Line& line : lines(text, width))
                sum += line.height;
            return sum;
        }

        static bool endsInLineBreak(const QString& string)
        {
            return string.endsWith(QLatin1Char('\n')) || string.endsWith(QLatin1Char('\r'));
        }

        static QString measurable(const QString& text)
        {
            return endsInLineBreak(text) ? text + QLatin1Char('-') : text;
        }

        static double tallestRoundedOf(const Lines& lines)
        {
            double tallest = 0.0;
            for (const Line& line : lines)
                tallest = std::max(tallest, std::ceil(line.height));
            return tallest;
        }

        // The width of a word on one line. Imports and pastes fit thousands of titles made of the
        // same few words, so widths are kept per font until the installed fonts change.
        double wordWidth(const QString& word) const
        {
            const WordKey key { m_style, word };
            if (const std::optional<double> kept = keptWidth(wordWidths(), key))
                return *kept;
            const double width = widestOf(layOut(word, 0.0, false));
            keepWidth(wordWidths(), key, width);
            return width;
        }

        // How far the last glyph of a short text reaches past its advance, laid out alone.
        double overhang(QStringView text) const
        {
            const WordKey key { m_style, text.toString() };
            if (const std::optional<double> kept = keptWidth(overhangs(), key))
                return *kept;
            QTextLayout layout(key.word, m_font);
            QTextOption option = m_option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(widestLine);
            layout.endLayout();
            const double reach = line.naturalTextWidth() - line.horizontalAdvance();
            keepWidth(overhangs(), key, reach);
            return reach;
        }

        static double widestOf(const Lines& lines)
        {
            double widest = 0.0;
            for (const Line& line : lines)
                widest = std::max(widest, line.width);
            return widest;
        }

    private:
        // Kept in two generations: when the recent one is full it becomes the older one, whose
        // entries are moved back on use. So the last `most...` to twice as many stay, enough for
        // every title of a large map at the few widths one pass over it measures.
        static constexpr qsizetype mostLaidOut = qsizetype(1) << 18;
        static constexpr qsizetype mostWords = qsizetype(1) << 17;
        static constexpr std::size_t mostStyles = 256;

        static quint64 widthBits(double width)
        {
            // The width's exact bits: NaN and the two zeros stay apart.
            quint64 bits = 0;
            std::memcpy(&bits, &width, sizeof bits);
            return bits;
        }

        // The keys carry their hash: a large map's caches are larger than the processor's, and a
        // search that compared each text it passes would wait on the memory of every one.
        struct WordKey {
            WordKey(quint32 style, QString word)
                : style(style)
                , word(std::move(word))
                , hash(qHashMulti(0, style, this->word))
            {
            }
            quint32 style;
            QString word;
            size_t hash;
            friend bool operator==(const WordKey& a, const WordKey& b)
            {
                return a.hash == b.hash && a.style == b.style && a.word == b.word;
            }
            friend size_t qHash(const WordKey& key, size_t seed = 0) { return qHashMulti(seed, key.hash); }
        };
        struct WordWidths {
            QHash<WordKey, double> recent;
            QHash<WordKey, double> older;
        };

        // A font and the options that change a layout, numbered once per thread, so that a kept
        // layout's key holds a number instead of both. A number is never given twice, so a
        // typesetter made before the list was emptied still finds only its own layouts.
        struct Style {
            QFont font;
            QTextOption option;
            quint32 number;
        };
        static bool sameOptions(const QTextOption& x, const QTextOption& y)
        {
            return x.wrapMode() == y.wrapMode() && x.alignment() == y.alignment() && x.flags() == y.flags()
                && x.textDirection() == y.textDirection() && x.useDesignMetrics() == y.useDesignMetrics()
                && x.tabStopDistance() == y.tabStopDistance() && x.tabs() == y.tabs();
        }
        static quint32 styleNumber(const QFont& font, const QTextOption& option)
        {
            thread_local std::vector<Style> known;
            thread_local quint32 next = 0;
            LaidOutLines& cache = laidOutLines();
            const quint64 generation = fontGeneration().load(std::memory_order_relaxed);
            if (cache.generation != generation) {
                clearCaches();
                known.clear();
                cache.generation = generation;
            }
            // Fonts come from the catalogue's own cache, so equal ones mostly share their data and
            // compare at once.
            for (const Style& style : known) {
                if (style.font == font && sameOptions(style.option, option))
                    return style.number;
            }
            if (known.size() >= mostStyles)
                known.clear();
            known.push_back({ font, option, next });
            return next++;
        }
        static void clearCaches()
        {
            laidOutLines().recent = {};
            laidOutLines().older = {};
            wordWidths().recent = {};
            wordWidths().older = {};
            overhangs().recent = {};
            overhangs().older = {};
        }

        static std::optional<double> keptWidth(WordWidths& cache, const WordKey& key)
        {
            if (const auto found = cache.recent.constFind(key); found != cache.recent.cend())
                return *found;
            const auto older = cache.older.constFind(key);
            if (older == cache.older.cend())
                return std::nullopt;
            const double width = *older;
            keepWidth(cache, key, width);
            return width;
        }

        static void keepWidth(WordWidths& cache, const WordKey& key, double width)
        {
            if (cache.recent.size() >= mostWords) {
                cache.older = std::move(cache.recent);
                cache.recent = {};
            }
            cache.recent.insert(key, width);
        }

        struct LinesKey {
            LinesKey(quint32 style, bool wrap, quint64 width, QString text)
                : style(style)
                , wrap(wrap)
                , width(width)
                , text(std::move(text))
                , hash(qHashMulti(0, style, this->text, width, wrap))
            {
            }
            quint32 style;
            bool wrap;
            quint64 width;
            QString text;
            size_t hash;
            friend bool operator==(const LinesKey& a, const LinesKey& b)
            {
                return a.hash == b.hash && a.style == b.style && a.wrap == b.wrap && a.width == b.width
                    && a.text == b.text;
            }
            friend size_t qHash(const LinesKey& key, size_t seed = 0) { return qHashMulti(seed, key.hash); }
        };
        // Where a text's lines lie in the list of every kept line.
        struct LaidOut {
            quint32 first;
            quint32 count;
        };
        struct Generation {
            QHash<LinesKey, LaidOut> entries;
            std::vector<Line> lines;

            std::optional<Lines> find(const LinesKey& key) const
            {
                const auto found = entries.constFind(key);
                if (found == entries.cend())
                    return std::nullopt;
                const Line* first = lines.data() + found->first;
                return Lines(first, first + found->count);
            }
            void insert(const LinesKey& key, const Lines& laidOut)
            {
                entries.insert(key, { quint32(lines.size()), quint32(laidOut.size()) });
                lines.insert(lines.end(), laidOut.cbegin(), laidOut.cend());
            }
        };
        struct LaidOutLines {
            quint64 generation = 0;
            Generation recent;
            Generation older;
        };

        static std::optional<Lines> keptLines(const LinesKey& key)
        {
            LaidOutLines& cache = laidOutLines();
            if (std::optional<Lines> kept = cache.recent.find(key))
                return kept;
            std::optional<Lines> kept = cache.older.find(key);
            if (kept)
                keepLines(key, *kept);
            return kept;
        }

        static void keepLines(const LinesKey& key, const Lines& lines)
        {
            LaidOutLines& cache = laidOutLines();
            if (cache.recent.entries.size() >= mostLaidOut) {
                cache.older = std::move(cache.recent);
                cache.recent = {};
            }
            cache.recent.insert(key, lines);
        }

        static LaidOutLines& laidOutLines()
        {
            thread_local LaidOutLines lines;
            return lines;
        }

        static std::atomic<quint64>& fontGeneration()
        {
            static std::atomic<quint64> generation { 1 };
            static std::atomic<bool> watching { false };
            // Fonts added or removed may resolve the same request to other faces.
            if (!watching.load(std::memory_order_acquire)) {
                if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
                    app && !watching.exchange(true)) {
                    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app,
                        [] { generation.fetch_add(1, std::memory_order_relaxed); });
                }
            }
            return generation;
        }

        static WordWidths& wordWidths()
        {
            thread_local WordWidths widths;
            return widths;
        }

        static WordWidths& overhangs()
        {
            thread_local WordWidths reaches;
            return reaches;
        }

        QFont m_font;
        QTextOption m_option;
        quint32 m_style;
    };

    double widestOf(const Lines& lines)
    {
        double widest = 0.0;
        for (const Line& line : lines)
            widest = std::max(widest, line.width);
        return widest;
    }

    // The unrounded height of the title broken at a width; an empty title is as tall as a space.
    double titleTextHeight(const Node& node, double width)
    {
        const Typesetter typesetter(node.attributedTitle());
        const double height = typesetter.heightSum(node.title, width);
        if (height > 0.0)
            return height;
        return typesetter.heightSum(QStringLiteral(" "), width);
    }

    qsizetype graphemeCount(const QString& text)
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype count = 0;
        while (finder.toNextBoundary() != -1)
            ++count;
        return count;
    }

    bool hasRoundOutline(const Node& node) { return node.shape == NodeShape::ellipse || node.shape == NodeShape::cloud; }

    bool insideEllipse(QSizeF ellipse, QPointF point)
    {
        const double a = ellipse.width() / 2.0;
        const double b = ellipse.height() / 2.0;
        if (!(a > 0.0) || !(b > 0.0))
            return false;
        const double x = (point.x() - a) / a;
        const double y = (point.y() - b) / b;
        return x * x + y * y <= 1.0;
    }

    // The fit search moves the corner (x, y) towards the top left one point a step. The steps k
    // that put it inside the ellipse solve a quadratic; the first whole one, or none when no step
    // does. Lets the search start next to its answer however large the box.
    std::optional<double> firstStepInside(QSizeF ellipse, QPointF corner)
    {
        const double a = ellipse.width() / 2.0;
        const double b = ellipse.height() / 2.0;
        if (!(a > 0.0) || !(b > 0.0))
            return std::nullopt;
        const double u = corner.x() - a;
        const double v = corner.y() - b;
        const double qa = 1.0 / (a * a) + 1.0 / (b * b);
        const double qb = -2.0 * (u / (a * a) + v / (b * b));
        const double qc = (u / a) * (u / a) + (v / b) * (v / b) - 1.0;
        const double discriminant = qb * qb - 4.0 * qa * qc;
        if (!std::isfinite(discriminant) || discriminant < 0.0)
            return std::nullopt;
        const double root = std::sqrt(discriminant);
        const double first = (-qb - root) / (2.0 * qa);
        const double last = (-qb + root) / (2.0 * qa);
        const double step = std::max(0.0, std::ceil(first));
        if (!std::isfinite(step) || step > last)
            return std::nullopt;
        return step;
    }

    // Standardized, moved in on every side, and the null rectangle (nothing) when nothing is left.
    QRectF insetRect(const QRectF& rect, double dx, double dy)
    {
        const QRectF r = rect.normalized();
        const QRectF inset(r.x() + dx, r.y() + dy, r.width() - 2.0 * dx, r.height() - 2.0 * dy);
        if (!(inset.width() >= 0.0) || !(inset.height() >= 0.0)) {
            const double infinity = std::numeric_limits<double>::infinity();
            return QRectF(infinity, infinity, 0.0, 0.0);
        }
        return inset;
    }

}

QString textLayoutString(const QString& text)
{
    // Most titles hold no break: they are handed back shared, not copied.
    const auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
    };
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    QString string = text;
    string.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (QChar& c : string) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    }
    return string;
}

QTextOption textLayoutOption(const NodeAttributedText& text)
{
    QTextOption option;
    option.setWrapMode(text.paragraphStyle.wrapsByWord ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                       : QTextOption::WrapAnywhere);
    option.setUseDesignMetrics(true);
    switch (text.paragraphStyle.alignment) {
    case 0:
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    case 1:
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case 2:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case 3:
        option.setAlignment(Qt::AlignJustify);
        break;
    default:
        option.setAlignment(Qt::AlignLeading);
        break;
    }
    return option;
}

double attributedStringWidth(const NodeAttributedText& text, double maxWidth)
{
    if (text.string.isEmpty())
        return 0.0;
    return Typesetter(text).width(text.string, maxWidth);
}

double attributedStringHeight(const NodeAttributedText& text, double width)
{
    if (text.string.isEmpty())
        return 0.0;
    return Typesetter(text).height(text.string, width);
}

double attributedStringLineHeight(const NodeAttributedText& text, double width)
{
    if (text.string.isEmpty())
        return 0.0;
    return Typesetter(text).lineHeight(text.string, width);
}

QList<QSizeF> attributedStringLines(const NodeAttributedText& text, double width)
{
    QList<QSizeF> sizes;
    for (const Line& line : Typesetter(text).layOut(text.string, width, true))
        sizes.append(QSizeF(line.width, line.height));
    return sizes;
}

double attributedStringLinesHeight(const NodeAttributedText& text, double width)
{
    if (text.string.isEmpty())
        return 0.0;
    return Typesetter(text).heightSum(text.string, width);
}

namespace {

    // The title's word with the most characters as users see them, the first of equals, and where
    // it starts; words are separated by blanks.
    struct LongestWord {
        QString word;
        qsizetype start = 0;
    };
    LongestWord longestWord(const QString& title)
    {
        qsizetype bestStart = 0;
        qsizetype bestLength = 0;
        qsizetype most = -1;
        qsizetype i = 0;
        while (i < title.size()) {
            if (title.at(i) == QLatin1Char(' ')) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < title.size() && title.at(i) != QLatin1Char(' '))
                ++i;
            const QStringView word = QStringView(title).mid(start, i - start);
            const qsizetype count = isPlain(word) ? word.size() : graphemeCount(word.toString());
            if (count > most) {
                most = count;
                bestStart = start;
                bestLength = i - start;
            }
        }
        if (most < 0)
            return {};
        return { title.mid(bestStart, bestLength), bestStart };
    }

    // `linesAtWidth` is the title's line count and line height at the node's width, and
    // `wordWidth` the width of its longest word, when the caller has them already.
    QSizeF minimumSize(const Node& node, const Typesetter& typesetter,
        std::optional<std::pair<qsizetype, double>> linesAtWidth = std::nullopt,
        std::optional<double> knownWordWidth = std::nullopt)
    {
        double wordWidth = 0.0;
        if (knownWordWidth) {
            wordWidth = *knownWordWidth;
        } else {
            const QString longest = longestWord(node.title).word;
            wordWidth = longest.isEmpty() ? 0.0 : typesetter.wordWidth(longest);
        }

        const auto [lines, lineHeight]
            = linesAtWidth ? *linesAtWidth : typesetter.linesAndLineHeight(node.title, node.size.width());
        double height = lineHeight * double(lines + 1);
        if (!(height > 0.0))
            height = node.parentUID ? childFallbackHeight : rootFallbackHeight;
        const double widthFromHeight = lines >= 3 ? height / 3.0 + 20.0 : 2.0 * height;
        const double minWidth = std::max(wordWidth + horizontalMargin, widthFromHeight);

        if (!node.hasImage())
            return QSizeF(std::max(minWidth, smallestWidth), height);
        return QSizeF(std::max(minWidth, imageAllowance), height + imageAllowance);
    }

}

QSizeF minimumSize(const Node& node) { return minimumSize(node, Typesetter(node.attributedTitle())); }

Node autosize(const Node& node, std::optional<HorizontalAffinity> anchor)
{
    Node measuring = node;
    if (measuring.title.isEmpty())
        measuring.title = QStringLiteral(" ");
    // The title's font and options are the node's whatever its title, so one typesetter serves
    // every measure below.
    const Typesetter typesetter(measuring.attributedTitle());

    const QString& title = measuring.title;
    const LongestWord longest = longestWord(title);
    const auto [widest, wordWidth]
        = typesetter.linesAndWordWidth(Typesetter::measurable(title), autosizeWidth, longest.word, longest.start);
    const double widestLine = Typesetter::widestOf(widest);
    const double textWidth = std::ceil(std::min(widestLine, autosizeWidth));
    // A title that stays on one line at the autosize width stays on one line at every width from
    // its own up to it, and both later measures lie in that range: one layout serves all three.
    // Several lines may break otherwise at their widest width, as a space before the word that
    // did not fit counts there.
    const bool sameLines = widest.size() == 1 && !Typesetter::endsInLineBreak(title) && widestLine > 0.0
        && widestLine <= autosizeWidth;
    const std::pair<qsizetype, double> fitted = sameLines
        ? std::pair<qsizetype, double>(widest.size(), Typesetter::tallestRoundedOf(widest))
        : typesetter.linesAndLineHeight(title, textWidth);
    const auto [lines, lineHeight] = fitted;
    const double h = lineHeight * double(lines + 1);
    const double w = std::min(autosizeWidth, textWidth + horizontalMargin);

    measuring.size = QSizeF(w, h);
    const QSizeF least = minimumSize(measuring, typesetter, sameLines ? std::optional(fitted) : std::nullopt, wordWidth);
    QSizeF size(std::max(w, least.width()), std::max(h, least.height()));

    const double currentWidth = node.size.width();
    const double currentHeight = node.size.height();
    if (node.hasImage()) {
        const double candidateWidth = hasRoundOutline(node) ? size.width() + imageAllowance : size.width();
        const double candidateHeight = hasRoundOutline(node) ? size.width() + imageAllowance : size.height();
        // A node with a picture never shrinks: one made larger by hand keeps its whole size.
        if (currentWidth > candidateWidth || currentHeight > candidateHeight)
            size = node.size;
        else
            size = QSizeF(candidateWidth, candidateHeight);
    }

    double dx = (size.width() - currentWidth) * 0.5;
    // A stored size that is no number gives no edge to keep; the centre stays.
    if (!std::isfinite(dx))
        dx = 0.0;

    Node result = node;
    result.size = size;
    if (anchor == HorizontalAffinity::left)
        result.center.setX(node.center.x() - dx);
    else if (anchor == HorizontalAffinity::right)
        result.center.setX(node.center.x() + dx);
    return result;
}

QList<Node> autosize(const QList<Node>& nodes, std::optional<HorizontalAffinity> anchor)
{
    QList<Node> result;
    result.reserve(nodes.size());
    for (const Node& node : nodes)
        result.append(autosize(node, anchor));
    return result;
}

ContentFrames contentFrames(const Node& node)
{
    const double width = node.size.width();
    const double height = node.size.height();
    const double wrapWidth = titleWidthShare * width;
    const double textHeight = titleTextHeight(node, wrapWidth);
    return { QRectF(0, 0, 0, 0),
        QRectF(titleMarginShare * width, (height - textHeight) / 2.0, wrapWidth, textHeight) };
}

ContentFrames contentFramesWithImage(const Node& node)
{
    const double width = node.size.width();
    const double height = node.size.height();
    double textBoxWidth = width;
    double textBoxHeight = height;
    if (hasRoundOutline(node)) {
        const QRectF fit = largestTextRect(node.size, QRectF(0, 0, width, height), 0);
        textBoxWidth = fit.width();
        textBoxHeight = fit.height();
    }

    const double wrapWidth = titleWidthShare * textBoxWidth;
    const double textHeight = titleTextHeight(node, wrapWidth);
    const double x0 = (width - textBoxWidth) / 2.0 + titleMarginShare * textBoxWidth;
    const double y0 = (height - textBoxHeight) / 2.0 + imageTitleTop;

    const QRectF imageArea = QRectF(x0, y0 + textHeight + imageTitleGap, wrapWidth,
        textBoxHeight - textHeight - y0 - imageBottom)
                                 .normalized();
    const QRectF imageFrame
        = insetRect(imageArea, imageInsetShare * imageArea.width(), imageInsetShare * imageArea.height());
    return { imageFrame, QRectF(x0, y0, wrapWidth, textHeight) };
}

QRectF largestTextRect(QSizeF ellipseSize, const QRectF& start, qint64 depth)
{
    const QRectF zero(0, 0, 0, 0);
    const double limit = ellipseSize.width() + ellipseSize.height();
    // A limit that is no number within the 64-bit range leaves nothing to search.
    if (!std::isfinite(limit) || std::fabs(limit) >= 9.2e18)
        return zero;
    const qint64 deepest = static_cast<qint64>(std::trunc(limit));

    QRectF rect = start;
    qint64 d = depth;
    // The search takes as many steps as a sixth of the box is wide; it starts a few steps short of
    // where the corner first lies inside, so a huge box costs no more than a small one. The steps
    // it leaves out all have the corner outside, and a rectangle that runs out or a depth past the
    // limit there is met at the place it starts from as well.
    if (std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height())) {
        const std::optional<double> first = firstStepInside(ellipseSize, QPointF(rect.right(), rect.bottom()));
        if (!first)
            return zero;
        const double skipped = std::max(0.0, *first - 2.0);
        if (skipped > 0.0) {
            if (skipped > double(deepest) - double(depth))
                return zero;
            d += static_cast<qint64>(skipped);
            rect.adjust(skipped * fitStep, skipped * fitStep, -skipped * fitStep, -skipped * fitStep);
        }
    }
    for (;; ++d) {
        if (d > deepest)
            return zero;
        if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
            || !std::isfinite(rect.height()) || !(rect.width() > 0.0) || !(rect.height() > 0.0))
            return zero;
        if (insideEllipse(ellipseSize, QPointF(rect.right(), rect.bottom())))
            return rect;
        rect.adjust(fitStep, fitStep, -fitStep, -fitStep);
    }
}

QRectF largestTextRect(const QRectF& ellipse)
{
    const QRectF box = ellipse.normalized();
    const QRectF fit = largestTextRect(box.size(), QRectF(QPointF(0, 0), box.size()), 0);
    if (fit.isEmpty())
        return fit;
    return fit.translated(box.topLeft());
}

std::optional<QImage> imageFromString(const QString& string, double fontSize)
{
    if (string.isEmpty())
        return std::nullopt;
    NodeAttributedText text;
    text.string = string;
    text.font = systemFont(fontSize);
    text.paragraphStyle.alignment = 0;

    const Typesetter typesetter(text);
    const Lines lines = typesetter.lines(string, 0.0, false);
    double height = 0.0;
    for (const Line& line : lines)
        height += line.height;
    const double width = widestOf(lines);
    if (!(width > 0.0) || !(height > 0.0) || width > largestImageSide || height > largestImageSide)
        return std::nullopt;
    const int pixelWidth = static_cast<int>(std::ceil(width));
    const int pixelHeight = static_cast<int>(std::ceil(height));
    if (qint64(pixelWidth) * pixelHeight > largestImageArea)
        return std::nullopt;

    QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);

    QTextLayout layout(textLayoutString(string), qfont(text.font));
    QTextOption option = textLayoutOption(text);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0.0;
    for (qsizetype guard = string.size() + 1; guard >= 0; --guard) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(widestLine);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    layout.endLayout();

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(0.0, 0.0));
    painter.end();
    return image;
}

QString removingBlankLines(const QString& text)
{
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

}
