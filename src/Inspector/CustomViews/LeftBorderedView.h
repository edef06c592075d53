#pragma once

#include <QWidget>

namespace kiteline {

// A plain, transparent container that draws nothing of its own.
class LeftBorderedView : public QWidget
{
    Q_OBJECT
public:
    explicit LeftBorderedView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
};

}
