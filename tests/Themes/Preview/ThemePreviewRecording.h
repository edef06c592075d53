#pragma once

#include "Themes/Preview/ThemePreviewDelegate.h"

#include <QObject>
#include <QStringList>

namespace kiteline::testing {

// Writes down the name of every theme it is handed.
class RecordingThemePreviewDelegate : public QObject, public ThemePreviewDelegate
{
public:
    QStringList selected;
    void themePreviewDidSelect(const ProjectStyle& style) override { selected << style.name; }
};

}
