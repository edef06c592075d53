/*
 * Lays checkable tool buttons edge to edge and turns a user's click on one into a single action
 * signal. A segment is known by its position in m_buttons, which its click handler captures when
 * the button is made, so segments are only ever appended. By the time a click arrives Qt has
 * already toggled the button; segmentClicked then corrects the row for selectOne before telling
 * the owner.
 */
#include "Platform/Widgets/SegmentedControl.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

namespace kiteline {

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void SegmentedControl::addSegment(const QString& label, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (icon.isNull()) {
        button->setText(label);
    } else {
        button->setIcon(icon);
        button->setToolTip(label);
    }
    const int segment = int(m_buttons.size());
    // clicked comes only from the user; the checked state it left is put right in segmentClicked.
    connect(button, &QToolButton::clicked, this, [this, segment] { segmentClicked(segment); });
    m_buttons.append(button);
    layout()->addWidget(button);
}

bool SegmentedControl::isSelectedForSegment(int segment) const
{
    const QToolButton* button = buttonForSegment(segment);
    return button && button->isChecked();
}

void SegmentedControl::setSelected(bool selected, int segment)
{
    if (QToolButton* button = buttonForSegment(segment)) {
        const QSignalBlocker blocker(button);
        button->setChecked(selected);
    }
}

bool SegmentedControl::isEnabledForSegment(int segment) const
{
    const QToolButton* button = buttonForSegment(segment);
    // WA_ForceDisabled marks a button disabled in its own right, so a segment still counts as
    // enabled while only the whole control is disabled.
    return button && !button->testAttribute(Qt::WA_ForceDisabled);
}

void SegmentedControl::setEnabled(bool enabled, int segment)
{
    if (QToolButton* button = buttonForSegment(segment))
        button->setEnabled(enabled);
}

QToolButton* SegmentedControl::buttonForSegment(int segment) const
{
    return segment >= 0 && segment < m_buttons.size() ? m_buttons.at(segment) : nullptr;
}

void SegmentedControl::segmentClicked(int segment)
{
    if (m_tracking == Tracking::selectOne) {
        // Clicking the segment that was already on has just switched it off; setting the whole row
        // turns it back on.
        for (int i = 0; i < m_buttons.size(); ++i)
            setSelected(i == segment, i);
    }
    emit action();
}

}
