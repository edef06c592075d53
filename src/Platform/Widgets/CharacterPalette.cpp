/*
 * Builds a grid of character buttons and turns a click into a synthetic key press and release sent
 * straight to a widget in another window. An application-wide event filter notes the window being
 * activated, orderFront() notes the active one as well, and insertCharacter() reads that note when
 * a button is clicked. Both the shared palette and the noted window are held by QPointer, so
 * either may be destroyed and is tested before use.
 */
#include "Platform/Widgets/CharacterPalette.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>

namespace kiteline {

namespace {

constexpr int columns = 8;

}

CharacterPalette::CharacterPalette()
{
    setObjectName(QStringLiteral("CharacterPalette"));
    setWindowTitle(QStringLiteral("Emoji"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(6, 6, 6, 6);
    QFont font = this->font();
    font.setPixelSize(20);
    int index = 0;
    for (const QString& character : characters()) {
        auto* button = new QToolButton(this);
        button->setText(character);
        button->setFont(font);
        button->setAutoRaise(true);
        // Without this a click could move the focus to the button itself.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(34, 34);
        connect(button, &QToolButton::clicked, this, [this, character] { insertCharacter(character); });
        // Fills row by row: index 10 lands in row 1, column 2.
        grid->addWidget(button, index / columns, index % columns);
        ++index;
    }
    // The palette never becomes active, so the window that was active before it keeps the focus
    // that the character goes to.
    qApp->installEventFilter(this);
}

CharacterPalette* CharacterPalette::shared()
{
    static QPointer<CharacterPalette> palette;
    // Also true after the old palette was destroyed, so a new one is made then.
    if (!palette)
        palette = new CharacterPalette;
    return palette;
}

void CharacterPalette::orderFront()
{
    CharacterPalette* palette = shared();
    // With no active window, or the palette itself active, the earlier target and position stay.
    if (QWidget* active = QApplication::activeWindow(); active && active != palette) {
        palette->m_lastActiveWindow = active;
        const QRect frame = active->frameGeometry();
        // Must precede the move, which reads width(): with the frame's right edge at 1000 and a
        // width of 300, x becomes 676.
        palette->adjustSize();
        palette->move(frame.right() - palette->width() - 24, frame.top() + 80);
    }
    palette->show();
    palette->raise();
}

const QStringList& CharacterPalette::characters()
{
    static const QStringList list = [] {
        const char32_t codes[] = { 0x1F600, 0x1F642, 0x1F609, 0x1F60D, 0x1F914, 0x1F60E, 0x1F622, 0x1F621, 0x1F44D,
            0x1F44E, 0x1F44F, 0x1F64C, 0x1F4AA, 0x1F440, 0x1F4A1, 0x1F525, 0x2B50, 0x2764, 0x2705, 0x274C, 0x2753,
            0x2757, 0x26A0, 0x1F6A7, 0x1F3AF, 0x1F680, 0x1F4C5, 0x1F4CC, 0x1F4CE, 0x1F4DD, 0x1F4DA, 0x1F4BC,
            0x1F4B0, 0x1F4C8, 0x1F4C9, 0x1F512, 0x1F514, 0x1F3C1, 0x1F389, 0x1F381, 0x1F30D, 0x1F331, 0x2600,
            0x1F319, 0x2615, 0x1F355, 0x1F3B5, 0x1F4F7 };
        QStringList characters;
        for (char32_t code : codes)
            characters.append(QString::fromUcs4(&code, 1));
        return characters;
    }();
    return list;
}

bool CharacterPalette::insertCharacter(const QString& text)
{
    QWidget* window = m_lastActiveWindow ? m_lastActiveWindow.data() : QApplication::activeWindow();
    if (window == this)
        window = nullptr;
    QWidget* target = window ? window->focusWidget() : nullptr;
    if (!target)
        return false;
    // The key code is 0 and the character travels as the event's text. sendEvent() delivers before
    // it returns, so both events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    return true;
}

bool CharacterPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && widget != this)
            m_lastActiveWindow = widget;
    }
    return NonActivatingPanel::eventFilter(watched, event);
}

}
