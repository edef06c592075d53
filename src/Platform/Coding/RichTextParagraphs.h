#pragma once

#include "Platform/Values/AttributedText.h"
#include "Platform/Values/ParagraphStyle.h"
#include "Platform/Values/TextAttributes.h"

#include <QList>
#include <QString>
#include <array>

namespace kiteline {

// An attributed text cut into the paragraphs a rich-text writer emits, with its lists gathered.
//
// A paragraph ends after "\n" or U+2029 and takes the paragraph style of its first character.
// A list paragraph whose text starts with a tab, a marker and a tab has that prefix taken out
// into `marker`: list-aware readers draw their own marker, so writing it as text would show it
// twice. Word processors know nine list levels; deeper paragraphs stay at the ninth and keep
// their own indents.
struct RichTextParagraphs {
    static constexpr int levelCount = 9;

    struct Span {
        QString text;
        TextAttributes attributes;
    };
    struct Paragraph {
        ParagraphStyle style;
        QList<Span> spans; // without the paragraph's end and its list prefix
        QString marker;    // the list marker taken out of the text, empty when none
        int list = -1;     // index into `lists`, -1 when the paragraph is no list item
        int level = 0;     // 0 to levelCount - 1
        bool isEnded = false; // closed by a paragraph end rather than by the end of the text
    };
    struct Level {
        QString marker = QString(QChar(0x2022));
        double firstLineHeadIndent = 0;
        double headIndent = 0;
    };
    // One list per outermost text list, its levels as their first paragraphs show them.
    struct List {
        std::array<Level, levelCount> levels;
    };

    explicit RichTextParagraphs(const AttributedText& text);

    QList<Paragraph> paragraphs;
    QList<List> lists;
};

}
