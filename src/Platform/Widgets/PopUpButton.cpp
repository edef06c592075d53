/*
 * Adapts a combo box to lookup by title and separates the user's choices from changes made by
 * code.
 */
#include "Platform/Widgets/PopUpButton.h"

#include <QSignalBlocker>

namespace kiteline {

PopUpButton::PopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    // Qt sends activated only for a user's choice, even of the current item, unlike
    // currentIndexChanged.
    connect(this, &QComboBox::activated, this, &PopUpButton::action);
}

std::optional<QString> PopUpButton::titleOfSelectedItem() const
{
    if (currentIndex() < 0)
        return std::nullopt;
    return itemText(currentIndex());
}

int PopUpButton::indexOfItemWithTitle(const QString& title) const
{
    // With duplicate titles the lowest index wins.
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == title)
            return i;
    }
    return -1;
}

bool PopUpButton::selectItemWithTitle(const QString& title)
{
    const int index = indexOfItemWithTitle(title);
    if (index < 0)
        return false;
    // Blocks currentIndexChanged too, so listeners to any of the box's signals hear nothing.
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    return true;
}

void PopUpButton::removeAllItems()
{
    const QSignalBlocker blocker(this);
    clear();
}

void PopUpButton::showPopup()
{
    emit menuWillOpen();
    QComboBox::showPopup();
}

void PopUpButton::hidePopup()
{
    QComboBox::hidePopup();
    emit menuDidClose();
}

}
