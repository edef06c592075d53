/*
 * Supplies no updater: callers get null and must check for it.
 */
#include "App/Updater.h"

namespace kiteline {

Updater* sharedUpdater() { return nullptr; }

}
