#pragma once

#include <QString>

namespace kiteline {

// Replaces each of ! " $ % & ' + , < = > @ [ ] ` { } with a decimal character reference
// ("&#38;" for "&"); every other character, line breaks and non-ASCII included, stays as it is.
QString escapingHtmlEntities(const QString& text);

}
