#pragma once

#include <QWidget>

namespace kiteline {

// The Help pane: a page of text with no behaviour of its own.
class HelpPreferencesViewController : public QWidget
{
    Q_OBJECT
public:
    explicit HelpPreferencesViewController(QWidget* parent = nullptr);

    // Nothing to save on this pane.
    void triggerSettingsSave() { }
};

}
