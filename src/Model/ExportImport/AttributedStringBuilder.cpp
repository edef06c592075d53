/*
 * Starts the accumulated text from a plain string, without given attributes.
 */
#include "Model/ExportImport/AttributedStringBuilder.h"

namespace kiteline {

AttributedStringBuilder::AttributedStringBuilder(const QString& string)
    : m_stringValue(string)
{
}

}
