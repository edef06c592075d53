#include "Platform/Coding/Json.h"

#include <cstddef>
#include <cstdint>

// Any text either parses to a value whose written form parses to the same value, or throws.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const kiteline::JsonValue value = kiteline::decodeJson(bytes);
        const kiteline::JsonValue again = kiteline::decodeJson(kiteline::encodeJson(value));
        // Compared as values: "-0" reads back as the integer 0, equal to -0.0.
        if (again != value)
            __builtin_trap();
    } catch (const kiteline::DecodingError&) {
    } catch (const kiteline::EncodingError&) {
    }
    return 0;
}
