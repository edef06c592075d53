/*
 * Sets up the message box and keeps the alert's own list of its buttons, whose order gives the
 * answers. The box, buttons and check box are held through QPointer because the window a sheet is
 * shown on can delete them; the methods check the box before touching it, and texts then read as
 * empty.
 */
#include "Platform/Widgets/Alert.h"

#include "Platform/Widgets/PlainTextMessageBox.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace kiteline {

Alert::Alert(QObject* parent)
    : QObject(parent)
    , m_box(new PlainTextMessageBox)
{
    m_box->setIcon(QMessageBox::Warning);
}

Alert::~Alert()
{
    // Once shown on a window the box has a parent that deletes it; without one it is still the
    // alert's to delete.
    if (m_box && !m_box->parent())
        delete m_box.data();
}

void Alert::setMessageText(const QString& text)
{
    if (m_box)
        m_box->setText(text);
}

QString Alert::messageText() const { return m_box ? m_box->text() : QString(); }

void Alert::setInformativeText(const QString& text)
{
    if (m_box)
        m_box->setInformativeText(text);
}

QString Alert::informativeText() const { return m_box ? m_box->informativeText() : QString(); }

QAbstractButton* Alert::addButton(const QString& title)
{
    if (!m_box)
        return nullptr;
    const bool first = m_buttons.isEmpty();
    QPushButton* button = m_box->addButton(title, first ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
    if (first)
        m_box->setDefaultButton(button);
    // An exact match, so other spellings get no Escape role. A first button with this title is
    // both default and escape button.
    if (title == QStringLiteral("Cancel"))
        m_box->setEscapeButton(button);
    m_buttons.append(button);
    return button;
}

QList<QAbstractButton*> Alert::buttons() const
{
    QList<QAbstractButton*> list;
    // Deleted buttons are left out, so positions count the remaining ones.
    for (const auto& button : m_buttons)
        if (button)
            list.append(button);
    return list;
}

void Alert::setShowsSuppressionButton(bool shows)
{
    // Asking for the current state again changes nothing, which keeps an existing check box and
    // its tick.
    if (!m_box || shows == showsSuppressionButton())
        return;
    if (shows) {
        m_suppressionButton = new QCheckBox(QStringLiteral("Do not show this message again"));
        m_box->setCheckBox(m_suppressionButton);
    } else {
        m_box->setCheckBox(nullptr);
        // Deleting it clears the QPointer, so showsSuppressionButton() turns false at once.
        delete m_suppressionButton.data();
    }
}

}
