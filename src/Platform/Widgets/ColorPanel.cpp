/*
 * Wraps one Qt colour dialog and forwards its colour changes as an action to a remembered window.
 * Focus changes keep that window current, a flag separates changes made by code from the user's,
 * and an event filter watches for the dialog hiding and for the end of a drag. The dialog is held
 * by QPointer, so once it is gone color() returns an invalid colour and the other calls do
 * nothing.
 */
#include "Platform/Widgets/ColorPanel.h"

#include "Platform/Widgets/ActionSending.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>

namespace kiteline {

namespace {

// Lives as long as the process; its window goes with the application's widgets.
ColorPanel* sharedPanel = nullptr;

}

ColorPanel& ColorPanel::shared()
{
    if (!sharedPanel)
        sharedPanel = new ColorPanel;
    return *sharedPanel;
}

bool ColorPanel::exists() { return sharedPanel != nullptr; }

ColorPanel::ColorPanel()
    : m_dialog(new QColorDialog)
{
    m_dialog->setWindowTitle(QStringLiteral("Colors"));
    m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    m_dialog->setModal(false);
    m_dialog->setWindowFlag(Qt::Tool);
    m_dialog->installEventFilter(this);
    // Mouse events go to the child under the pointer, so a filter on the dialog alone could miss
    // the release that ends a drag.
    for (QWidget* child : m_dialog->findChildren<QWidget*>())
        child->installEventFilter(this);
    connect(m_dialog, &QColorDialog::currentColorChanged, this, [this] {
        if (!m_settingColor)
            sendChangeColor();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { rememberWindow(now); });
    rememberWindow(QApplication::activeWindow());
}

QColor ColorPanel::color() const { return m_dialog ? m_dialog->currentColor() : QColor(); }

void ColorPanel::setColor(const QColor& color)
{
    if (!m_dialog)
        return;
    // The dialog emits currentColorChanged inside this call, so the flag has to be up around it.
    m_settingColor = true;
    m_dialog->setCurrentColor(color);
    m_settingColor = false;
}

void ColorPanel::orderFront()
{
    if (!m_dialog)
        return;
    // Has to come before activateWindow(), while the user's own window is still the active one.
    rememberWindow(QApplication::activeWindow());
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void ColorPanel::close()
{
    if (m_dialog)
        m_dialog->hide();
}

bool ColorPanel::isVisible() const { return m_dialog && m_dialog->isVisible(); }

Qt::MouseButtons ColorPanel::pressedMouseButtons() { return QGuiApplication::mouseButtons(); }

void ColorPanel::rememberWindow(QWidget* now)
{
    // Null when the focus leaves the application; the earlier target then stays.
    QWidget* window = now ? now->window() : nullptr;
    if (window && window != m_dialog)
        m_targetWindow = window;
}

void ColorPanel::sendChangeColor()
{
    if (pressedMouseButtons() != Qt::NoButton)
        m_changedDuringPress = true;
    if (m_targetWindow)
        sendActionInWindow(QStringLiteral("changeColor:"), m_targetWindow,
            Sender { .kind = Sender::Kind::control, .object = this });
}

bool ColorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog && event->type() == QEvent::Hide) {
        emit willClose();
    } else if (event->type() == QEvent::MouseButtonRelease && m_changedDuringPress
        && pressedMouseButtons() == Qt::NoButton) {
        // The last change of a drag: without it the one following the drag would never end.
        m_changedDuringPress = false;
        sendChangeColor();
    }
    return QObject::eventFilter(watched, event);
}

}
