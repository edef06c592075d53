#pragma once

namespace kiteline {

// The system's alert sound, for a key that finds nothing to do.
namespace Sound {

void beep();
// Beeps since the program started, so tests can tell one was asked for.
int beepCount();
// While muted nothing is heard; beeps are still counted.
void setMuted(bool muted);

}

}
