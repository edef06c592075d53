#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace kiteline {

// A small window of content that opens beside a rectangle of a view. A transient or
// semi-transient popover closes when the user presses outside it; that press goes no further,
// so pressing the control that opened it closes the popover rather than reopening it.
class Popover : public QObject
{
    Q_OBJECT
public:
    enum class Behavior { applicationDefined, transient, semitransient };
    enum class Edge { minX, minY, maxX, maxY };

    explicit Popover(QObject* parent = nullptr);
    ~Popover() override;

    // Takes the view; it is shown at the size it has.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_content; }

    void setBehavior(Behavior behavior) { m_behavior = behavior; }
    Behavior behavior() const { return m_behavior; }
    // Popovers here open without animation either way.
    void setAnimates(bool animates) { m_animates = animates; }
    bool animates() const { return m_animates; }

    // Opens beside `rect` (in `view`'s widget coordinates) on the preferred edge, or on the
    // opposite one when the screen has no room there.
    void showRelativeTo(const QRect& rect, QWidget* view, Edge preferredEdge);
    void close();
    bool isShown() const;

    // The popover's own window; none before the first showing.
    QWidget* window() const { return m_window; }

signals:
    void didClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_content;
    Behavior m_behavior = Behavior::applicationDefined;
    bool m_animates = true;
};

}
