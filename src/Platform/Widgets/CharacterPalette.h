#pragma once

#include "Platform/Widgets/NonActivatingPanel.h"

#include <QPointer>
#include <QStringList>

namespace kiteline {

// The character palette: a small panel of pictographs that never takes the focus. Choosing one
// types it into the focused widget of the window that was active last, as a key would.
class CharacterPalette : public NonActivatingPanel
{
    Q_OBJECT
public:
    // The one palette, made on first use.
    static CharacterPalette* shared();
    // Shows the palette beside the active window.
    static void orderFront();

    static const QStringList& characters();

    // Types `text` into the focused widget of the last active window; false when there is none.
    bool insertCharacter(const QString& text);

private:
    CharacterPalette();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_lastActiveWindow;
};

}
