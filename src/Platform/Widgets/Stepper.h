#pragma once

#include <QWidget>

class QToolButton;

namespace kiteline {

// Two small arrow buttons that step an integer between a minimum and a maximum and send `action`
// after each step the user makes; setting the value sends nothing.
class Stepper : public QWidget
{
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr);

    int integerValue() const { return m_value; }
    // Clamped to the range.
    void setIntegerValue(int value);
    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setIncrement(int increment) { m_increment = increment; }

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void action();

private:
    void step(int direction);

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_increment = 1;
};

}
