#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;

namespace kiteline {

// A row of segments that can show any number of them selected at once. A click toggles the
// segment (selectAny) or leaves only it selected (selectOne), then sends `action`; the setters
// change what is shown and send nothing, so only the user starts an edit. A disabled segment takes
// no clicks and stays disabled while the control as a whole is enabled and disabled.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    enum class Tracking { selectAny, selectOne };

    explicit SegmentedControl(QWidget* parent = nullptr);

    // Appends a segment showing the text, or the icon when one is given (the text then is its tool tip).
    void addSegment(const QString& label, const QIcon& icon = {});
    int segmentCount() const { return int(m_buttons.size()); }

    Tracking tracking() const { return m_tracking; }
    void setTracking(Tracking tracking) { m_tracking = tracking; }

    bool isSelectedForSegment(int segment) const;
    void setSelected(bool selected, int segment);
    bool isEnabledForSegment(int segment) const;
    void setEnabled(bool enabled, int segment);
    using QWidget::setEnabled;

    QToolButton* buttonForSegment(int segment) const;

signals:
    void action();

private:
    void segmentClicked(int segment);

    QList<QToolButton*> m_buttons;
    Tracking m_tracking = Tracking::selectAny;
};

}
