#pragma once

namespace kiteline {

// Starts the application event loop; returns the process exit code.
int runApplication(int argc, char** argv);

}
