#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <QColorDialog>

namespace kiteline {

// The application's one colour panel. A colour the user chooses in it is sent as "changeColor:"
// along the responder chain of the window that was active before the panel, with the panel as
// sender, starting at that window's focused widget. While the user drags in the panel the changes
// come with a mouse button held; when the button is let go the panel sends its colour once more,
// so whoever follows the drag always hears a last change without a button held.
class ColorPanel : public QObject
{
    Q_OBJECT
public:
    static ColorPanel& shared();
    // Whether the shared panel exists yet, without making it.
    static bool exists();

    QColor color() const;
    // Shows `color`; sends nothing.
    void setColor(const QColor& color);

    // Brings the panel to the front.
    void orderFront();
    // Closes the panel; willClose is sent.
    void close();
    bool isVisible() const;

    // The panel's window.
    QColorDialog* dialog() const { return m_dialog; }

    // The mouse buttons held down at this moment.
    static Qt::MouseButtons pressedMouseButtons();

signals:
    // The panel is being closed, by the user or by close().
    void willClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColorPanel();

    void sendChangeColor();
    void rememberWindow(QWidget* now);

    QPointer<QColorDialog> m_dialog;
    // The window whose chain hears the changes: the last active one that is not the panel.
    QPointer<QWidget> m_targetWindow;
    bool m_settingColor = false;
    bool m_changedDuringPress = false;
};

}
