#include "TestEnvironment.h"

#include "Platform/Layers/Animator.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    isolateTestEnvironment(home);
    QApplication app(argc, argv);
    // Layer changes show at once, so rendered pictures are the same on every run.
    kiteline::Animator::setEnabled(false);
    QApplication::setStyle(QStringLiteral("Fusion"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
