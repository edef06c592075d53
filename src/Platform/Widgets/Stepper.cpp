/*
 * Stacks two small arrow buttons and turns each click, including the repeated ones while a button
 * is held, into one step of the value followed by the action signal.
 */
#include "Platform/Widgets/Stepper.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kiteline {

Stepper::Stepper(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : { m_up, m_down }) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void Stepper::setIntegerValue(int value) { m_value = std::clamp(value, m_minimum, m_maximum); }

void Stepper::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it: setRange(5,
    // 2) gives 5 to 5.
    m_maximum = std::max(minimum, maximum);
    setIntegerValue(m_value);
}

void Stepper::step(int direction)
{
    setIntegerValue(m_value + direction * m_increment);
    // Sent even when the value was already at its limit and did not change.
    emit action();
}

}
