#pragma once

#include <QWidget>

namespace kiteline {

// A small utility window that never becomes the active window nor takes the keyboard focus, so the
// user goes on typing in the document beside it.
class NonActivatingPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NonActivatingPanel(QWidget* parent = nullptr);

signals:
    void willClose();

protected:
    void closeEvent(QCloseEvent* event) override;
};

}
