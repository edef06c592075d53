#pragma once

#include "Platform/Commands/Responder.h"

namespace kiteline {

// The application's own commands and its document controller's: quit, new and open.
class ApplicationCommands : public Responder
{
public:
    ApplicationCommands();

    // Closes every window (each document asks about unsaved changes); quits once none is left open.
    static void terminate();
    static void newDocument();
    static void openDocument();
};

}
