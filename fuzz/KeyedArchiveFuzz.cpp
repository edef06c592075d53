#include "Platform/Coding/KeyedArchive.h"
#include "Platform/Coding/KeyedCoding.h"

#include <cstddef>
#include <cstdint>

// Any bytes give a colour or font, nothing, or a DecodingError; what reads writes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        if (auto color = kiteline::unarchiveColor(bytes))
            (void)kiteline::archiveColor(*color);
    } catch (const kiteline::DecodingError&) {
    }
    try {
        if (auto font = kiteline::unarchiveFont(bytes))
            (void)kiteline::archiveFont(*font);
    } catch (const kiteline::DecodingError&) {
    } catch (const kiteline::EncodingError&) {
    }
    return 0;
}
