/*
 * Counts every requested beep, then sounds it through QApplication unless muting is on.
 */
#include "Platform/Widgets/Sound.h"

#include <QApplication>

namespace kiteline::Sound {

namespace {

int s_count = 0;
bool s_muted = false;

}

void beep()
{
    ++s_count;
    if (!s_muted)
        QApplication::beep();
}

int beepCount() { return s_count; }

void setMuted(bool muted) { s_muted = muted; }

}
