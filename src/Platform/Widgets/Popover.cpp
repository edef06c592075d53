/*
 * Places a frameless window next to an anchor rectangle and keeps it on the screen. The window is
 * made at the first showing and reused after that; closing only hides it. didClose comes from the
 * window's hide event, so close() and a press outside take the same path to it.
 */
#include "Platform/Widgets/Popover.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kiteline {

Popover::Popover(QObject* parent)
    : QObject(parent)
{
}

Popover::~Popover()
{
    // Content placed in the window is its child and dies with it, which clears m_content; the
    // second delete then acts only on content that was never put in a window.
    delete m_window.data();
    delete m_content.data();
}

void Popover::setContentView(QWidget* view)
{
    // The popover owns its content, so a replaced view is deleted, while setting the same view
    // again keeps it.
    if (m_content && m_content != view)
        delete m_content.data();
    m_content = view;
    if (m_window && view) {
        m_window->layout()->addWidget(view);
        m_window->resize(view->size());
    }
}

void Popover::showRelativeTo(const QRect& rect, QWidget* view, Edge preferredEdge)
{
    if (!view)
        return;
    // The behavior is read only here, so it has to be set before the first showing to have an
    // effect.
    if (!m_window) {
        const Qt::WindowFlags flags = m_behavior == Behavior::applicationDefined
            ? Qt::Tool | Qt::FramelessWindowHint
            : Qt::Popup | Qt::FramelessWindowHint;
        auto* frame = new QFrame(nullptr, flags);
        frame->setFrameShape(QFrame::StyledPanel);
        // The press that closes a popup must not reach the control under it and reopen it.
        frame->setAttribute(Qt::WA_NoMouseReplay);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        frame->installEventFilter(this);
        m_window = frame;
        if (m_content) {
            layout->addWidget(m_content);
            frame->resize(m_content->size());
        }
    }

    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    const QSize size = m_window->size();
    const QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const auto placed = [&](Edge edge) {
        switch (edge) {
        // QRect::right() and bottom() name the last pixel inside, hence the + 1 on the far edges:
        // an anchor at x 100, 20 wide, has right() 119, and a maxX popover starts at 120.
        case Edge::minX: return QRect(QPoint(anchor.left() - size.width(), anchor.center().y() - size.height() / 2), size);
        case Edge::maxX: return QRect(QPoint(anchor.right() + 1, anchor.center().y() - size.height() / 2), size);
        case Edge::minY: return QRect(QPoint(anchor.center().x() - size.width() / 2, anchor.top() - size.height()), size);
        case Edge::maxY: return QRect(QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1), size);
        }
        return QRect(anchor.topLeft(), size);
    };
    const auto opposite = [](Edge edge) {
        switch (edge) {
        case Edge::minX: return Edge::maxX;
        case Edge::maxX: return Edge::minX;
        case Edge::minY: return Edge::maxY;
        case Edge::maxY: return Edge::minY;
        }
        return edge;
    };
    QRect frame = placed(preferredEdge);
    // Switches sides only when that makes the whole frame fit; if neither side does, the preferred
    // one stays and the frame is slid below.
    if (room.isValid() && !room.contains(frame) && room.contains(placed(opposite(preferredEdge))))
        frame = placed(opposite(preferredEdge));
    // A popover taller or wider than the room beside its anchor slides along that side onto the
    // screen rather than opening partly off it.
    if (room.isValid()) {
        // On a screen from 0 to 799, a frame 400 high at top 500 moves up to 400. The outer max
        // lets the top edge win when the frame is higher than the screen.
        frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height())));
        frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())));
    }
    m_window->move(frame.topLeft());
    m_window->show();
    m_window->raise();
}

void Popover::close()
{
    if (m_window)
        m_window->hide();
}

bool Popover::isShown() const { return m_window && m_window->isVisible(); }

bool Popover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Hide)
        emit didClose();
    return QObject::eventFilter(watched, event);
}

}
