/*
 * Passes the process arguments to runApplication and returns its result as exit code.
 */
#include "App/Launch.h"

int main(int argc, char** argv)
{
    return kiteline::runApplication(argc, argv);
}
