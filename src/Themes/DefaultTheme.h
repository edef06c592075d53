#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"

namespace kiteline {

// The theme a new document starts with: the built-in theme named by the "defaultProjectStyle"
// setting, names compared lower-cased and canonically composed, with no trimming; "Omaha" when
// the setting holds no text or names no built-in theme. Never fails.
ProjectStyle currentDefaultProjectStyle();

}
