#pragma once

namespace kiteline {

// Thrown by image exports whose picture gave no PNG bytes.
enum class NSImageExtensionError { unwrappingPNGRepresentationFailed };

}
