#include "Platform/Coding/Json.h"
#include "Platform/Coding/PropertyList.h"

#include <cstddef>
#include <cstdint>

// Any bytes either read as a tree that writes back and reads again to the same tree, or throw a
// DecodingError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kiteline::PropertyListLimits limits;
    limits.maxObjects = 100'000;
    try {
        const kiteline::JsonValue tree = kiteline::decodePropertyList(bytes, limits);
        const QByteArray written = kiteline::encodePropertyList(tree);
        if (kiteline::encodePropertyList(kiteline::decodePropertyList(written)) != written)
            __builtin_trap();
    } catch (const kiteline::DecodingError&) {
    } catch (const kiteline::EncodingError&) {
        // Only unsigned integers beyond Int64 have no written form, and the reader refuses those.
        __builtin_trap();
    }
    return 0;
}
