#pragma once

#include "Platform/Commands/Sender.h"

namespace kiteline {

// Checks for new versions of the application. The system's package manager updates Kiteline, so no
// updater is configured: sharedUpdater() is none, nothing is ever fetched, and the checks do nothing.
// An updater added here must verify what it downloads before anything of it runs.
class Updater
{
public:
    virtual ~Updater() = default;
    virtual void checkForUpdatesInBackground() = 0;
    virtual void checkForUpdates(const Sender& sender) = 0;
};

Updater* sharedUpdater();

}
