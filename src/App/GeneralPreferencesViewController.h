#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QWidget>

namespace kiteline {

// The General pane: interface style, the two clipboard settings and automatic collision
// resolution. It shows the stored settings whenever it appears and stores all four after every
// change and when it disappears.
class GeneralPreferencesViewController : public QWidget
{
    Q_OBJECT
public:
    explicit GeneralPreferencesViewController(QWidget* parent = nullptr);

    QComboBox* userInterfaceStyleDropdown() const { return m_userInterfaceStyleDropdown; }
    QCheckBox* copyRichTextCheckbox() const { return m_copyRichTextCheckbox; }
    QCheckBox* copyNodeColorsCheckbox() const { return m_copyNodeColorsCheckbox; }
    QCheckBox* collisionDetectionCheckbox() const { return m_collisionDetectionCheckbox; }

    void loadControls();
    // triggerSettingsSave: and saveUserInterfaceStyle: both save everything.
    void saveSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QComboBox> m_userInterfaceStyleDropdown;
    QPointer<QCheckBox> m_copyRichTextCheckbox;
    QPointer<QCheckBox> m_copyNodeColorsCheckbox;
    QPointer<QCheckBox> m_collisionDetectionCheckbox;
};

}
