#include "App/Launch.h"

#include <QApplication>
#include <QMainWindow>
#include <QStyleFactory>

namespace kiteline {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kiteline"));
    QApplication::setOrganizationName(QStringLiteral("Kiteline"));
    QApplication::setApplicationVersion(QStringLiteral(KITELINE_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Untitled"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

}
