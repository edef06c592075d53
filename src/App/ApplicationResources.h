#pragma once

namespace kiteline {

// Makes the application's resources (the cheat sheet, the icon) readable; safe to call again.
void initApplicationResources();

}
