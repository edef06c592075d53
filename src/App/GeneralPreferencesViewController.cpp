/*
 * Shows four settings as controls and writes them back when the user changes one or the page is
 * hidden. The stored settings are the source of truth: loadControls copies them into the controls
 * on construction and on each showing, and saveSettings copies all four back together. Loading
 * does not trigger saving, because the connected signals come from user actions only.
 */
#include "App/GeneralPreferencesViewController.h"

#include "Model/Foundation/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace kiteline {

namespace {

// The popup's tags are the style's position plus one.
int tagOf(UserInterfaceStyle style) { return static_cast<int>(style) + 1; }

}

GeneralPreferencesViewController::GeneralPreferencesViewController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GeneralPreferencesViewController"));
    m_userInterfaceStyleDropdown = new QComboBox;
    m_userInterfaceStyleDropdown->setObjectName(QStringLiteral("userInterfaceStyleDropdown"));
    // Each entry carries its tag as item data. Loading and saving go by that tag, so the entries
    // can be reordered without changing what is stored.
    m_userInterfaceStyleDropdown->addItem(QStringLiteral("System"), tagOf(UserInterfaceStyle::systemDefault));
    m_userInterfaceStyleDropdown->addItem(QStringLiteral("Light"), tagOf(UserInterfaceStyle::light));
    m_userInterfaceStyleDropdown->addItem(QStringLiteral("Dark"), tagOf(UserInterfaceStyle::dark));

    m_copyRichTextCheckbox = new QCheckBox(QStringLiteral("Copy nodes as rich text"));
    m_copyRichTextCheckbox->setObjectName(QStringLiteral("copyRichTextCheckbox"));
    m_copyNodeColorsCheckbox = new QCheckBox(QStringLiteral("Copy title colors with the text"));
    m_copyNodeColorsCheckbox->setObjectName(QStringLiteral("copyNodeColorsCheckbox"));
    m_collisionDetectionCheckbox = new QCheckBox(QStringLiteral("Move overlapping nodes apart"));
    m_collisionDetectionCheckbox->setObjectName(QStringLiteral("collisionDetectionCheckbox"));

    auto* form = new QFormLayout;
    // The controls are created without a parent; once the form is part of this widget's layout,
    // they belong to the widget and are deleted with it.
    form->addRow(QStringLiteral("Appearance:"), m_userInterfaceStyleDropdown);
    form->addRow(QStringLiteral("Clipboard:"), m_copyRichTextCheckbox);
    form->addRow(QString(), m_copyNodeColorsCheckbox);
    form->addRow(QStringLiteral("Layout:"), m_collisionDetectionCheckbox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addLayout(form);
    layout->addStretch();

    // Only what the user does saves: activated and clicked are not sent for changes made in code.
    connect(m_userInterfaceStyleDropdown, &QComboBox::activated, this, [this] { saveSettings(); });
    for (QCheckBox* box :
        { m_copyRichTextCheckbox.data(), m_copyNodeColorsCheckbox.data(), m_collisionDetectionCheckbox.data() })
        connect(box, &QCheckBox::clicked, this, [this] { saveSettings(); });

    resize(460, 210);
    // Loading comes last because it needs the controls and the popup's entries to exist.
    loadControls();
}

void GeneralPreferencesViewController::loadControls()
{
    Settings& settings = Settings::standard();
    if (m_userInterfaceStyleDropdown) {
        // With no style stored, the system default's stored text is used, so both cases go through
        // the same conversion.
        const QString stored
            = settings.string(settingsKey::userInterfaceStyle).value_or(storedValue(UserInterfaceStyle::systemDefault));
        // findData gives -1 when no entry has the tag. The popup then shows no choice, and
        // saveSettings leaves the stored style alone.
        const int index = m_userInterfaceStyleDropdown->findData(tagOf(userInterfaceStyleFromStoredValue(stored)));
        m_userInterfaceStyleDropdown->setCurrentIndex(index);
    }
    if (m_copyRichTextCheckbox)
        m_copyRichTextCheckbox->setChecked(settings.boolValue(settingsKey::copyRichTextToPasteboard));
    if (m_copyNodeColorsCheckbox)
        m_copyNodeColorsCheckbox->setChecked(settings.boolValue(settingsKey::copyNodeTitleColorsToPasteboard));
    if (m_collisionDetectionCheckbox)
        m_collisionDetectionCheckbox->setChecked(settings.boolValue(settingsKey::isCollisionDetectionEnabled));
}

// One changed control saves all four, so the others must already show the stored values;
// loadControls sees to that before the user can act.
void GeneralPreferencesViewController::saveSettings()
{
    Settings& settings = Settings::standard();
    // A checkbox in the mixed state counts as off.
    if (m_copyRichTextCheckbox)
        settings.setBool(settingsKey::copyRichTextToPasteboard, m_copyRichTextCheckbox->checkState() == Qt::Checked);
    if (m_copyNodeColorsCheckbox)
        settings.setBool(
            settingsKey::copyNodeTitleColorsToPasteboard, m_copyNodeColorsCheckbox->checkState() == Qt::Checked);
    // This setting and the style are written through their own functions, while loadControls reads
    // both directly from their keys.
    if (m_collisionDetectionCheckbox)
        setCollisionDetectionEnabled(m_collisionDetectionCheckbox->checkState() == Qt::Checked);
    if (m_userInterfaceStyleDropdown && m_userInterfaceStyleDropdown->currentIndex() >= 0) {
        bool ok = false;
        const int tag = m_userInterfaceStyleDropdown->currentData().toInt(&ok);
        // The tag must fall within the three entries before it is cast back. Tag 3 becomes
        // position 2, while 0 or 4 would give a value outside the popup's styles and is skipped.
        if (ok && tag >= 1 && tag <= 3)
            setUserInterfaceStyle(static_cast<UserInterfaceStyle>(tag - 1));
    }
}

void GeneralPreferencesViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Settings may have changed elsewhere while the page was hidden, so the controls are refreshed
    // on each showing.
    loadControls();
}

void GeneralPreferencesViewController::hideEvent(QHideEvent* event)
{
    // Hiding writes the controls' current state even if the user touched nothing, replacing values
    // stored by other code since the last load.
    saveSettings();
    QWidget::hideEvent(event);
}

}
