#pragma once

namespace kiteline {

// Keeps memory the program frees for its next allocations instead of handing it back to the
// system at once. Relayouts, undo and cancelled edits of a big map free and allocate tens of
// megabytes of records in turn; handed back, every one of those pages is faulted in afresh by the
// next edit. Called once, first thing in main.
void keepFreedMemoryForReuse();

}
