#pragma once

#include <QString>

namespace kiteline {

// Markdown as the plain-text importer reads it: a heading line ("# Title", "## Title", ..., up to
// three blanks before the marks) becomes its title indented by one tab per level below the first,
// so headings nest as the document does and a Markdown export of a map reads back as the same
// tree. Every other line stays as it is: list items keep their indentation and bullets.
QString markdownOutlineText(const QString& markdown);

}
