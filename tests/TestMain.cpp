/*
 * Runs the linked GoogleTest tests under a QGuiApplication, isolating the environment before
 * constructing it.
 */
#include "TestEnvironment.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    isolateTestEnvironment(home);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
