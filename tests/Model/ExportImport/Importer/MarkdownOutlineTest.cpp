/*
 * Runs markdownOutlineText on a table of inputs and compares the whole output.
 */
#include "Model/ExportImport/Importer/MarkdownOutline.h"

#include <gtest/gtest.h>

using namespace kiteline;

TEST(MarkdownOutline, HeadingsBecomeIndentedTitlesOtherLinesStay)
{
    struct Case {
        const char* markdown;
        const char* text;
    };
    // A heading gets one tab fewer than it has hashes, so "###" gives two. Four leading spaces, or
    // no space after the hash, leave a line alone. Line endings are kept.
    const Case cases[] = {
        { "# Trip\n\n## Packing\n\n### Tent\n\n", "Trip\n\n\tPacking\n\n\t\tTent\n\n" },
        { "####### Seventh level", "\t\t\t\t\t\tSeventh level" },
        { "#\tTabbed\n   ## Indented three\n    # Code, not a heading", "Tabbed\n\tIndented three\n    # Code, not a heading" },
        { "#hashtag\n# C# and F#  \n#", "#hashtag\nC# and F#  \n" },
        { "# One\r\n## Two\r\n", "One\r\n\tTwo\r\n" },
        { "- item\n  - sub\nplain", "- item\n  - sub\nplain" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(markdownOutlineText(QString::fromUtf8(c.markdown)), QString::fromUtf8(c.text)) << c.markdown;
}
