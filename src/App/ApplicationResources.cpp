#include "App/ApplicationResources.h"

#include <QtGlobal>

// Resources compiled into a static library are only linked in when something names them.
static void initAppResource() { Q_INIT_RESOURCE(app); }

namespace kiteline {

void initApplicationResources()
{
    static const bool done = [] {
        initAppResource();
        return true;
    }();
    Q_UNUSED(done);
}

}
