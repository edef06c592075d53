#include "Platform/Coding/DocxReader.h"
#include "Platform/Runtime/MessageError.h"

#include "FuzzApplication.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Any bytes either read as a Word document's text or are refused with a MessageError; nothing
// else escapes, and the package is never written anywhere.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startFuzzApplication("DocxReadFuzz");
    try {
        kiteline::docxPlainText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const kiteline::MessageError&) {
    }
    return 0;
}
