#pragma once

#include <QGuiApplication>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// What the targets that read into the model need before the first input: an offscreen GUI
// application (pictures, fonts), and standard output out of the way, since the readers log their
// repairs there while libFuzzer reports on standard error (KITELINE_FUZZ_LOG keeps it).
inline void startFuzzApplication(const char* name)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!getenv("KITELINE_FUZZ_LOG")) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    static int argc = 1;
    static char* argv[] = { const_cast<char*>(name), nullptr };
    static QGuiApplication app(argc, argv);
}
