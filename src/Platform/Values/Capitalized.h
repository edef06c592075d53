#pragma once

#include <QString>

namespace kiteline {

// The text with the first letter of every word in upper case and every other letter in lower
// case; words are found as the Unicode word-break rules find them ("two words" gives "Two Words",
// "xmlUrl" gives "Xmlurl", "example.com/a-b" gives "Example.Com/A-B").
QString capitalized(const QString& text);

}
