#include "Platform/Json.h"
#include "Platform/PropertyList.h"

#include <cstddef>
#include <cstdint>

// Any bytes either read as a tree that writes back, or throw a DecodingError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kiteline::PropertyListLimits limits;
    limits.maxObjects = 100'000;
    try {
        const kiteline::JsonValue tree = kiteline::decodePropertyList(bytes, limits);
        (void)kiteline::encodePropertyList(tree);
    } catch (const kiteline::DecodingError&) {
    } catch (const kiteline::EncodingError&) {
    }
    return 0;
}
