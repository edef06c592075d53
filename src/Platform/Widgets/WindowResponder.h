#pragma once

#include "Platform/Commands/Responder.h"

#include <QPointer>

class QWidget;

namespace kiteline {

// The window's own commands in its chain: close ("performClose:"), minimise ("performMiniaturize:")
// and zoom ("performZoom:", maximised and back).
class WindowResponder : public Responder
{
public:
    explicit WindowResponder(QWidget* window);

    bool validateMenuItem(UserInterfaceItem& item) override;

private:
    QPointer<QWidget> m_window;
};

}
