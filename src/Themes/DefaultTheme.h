#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"

#include <QString>

#include <optional>

namespace kiteline {

// The theme a new document starts with: the built-in theme named by the "defaultProjectStyle"
// setting, names compared lower-cased and canonically composed, with no trimming; "Omaha" when
// the setting holds no text or names no built-in theme. Never fails.
ProjectStyle currentDefaultProjectStyle();

// The same lookup for a given stored name.
ProjectStyle builtInStyleNamed(const std::optional<QString>& storedName);

}
