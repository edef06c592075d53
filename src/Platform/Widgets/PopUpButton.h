#pragma once

#include <QComboBox>
#include <QString>

#include <optional>

namespace kiteline {

// A pop-up button whose items are found by their titles, exactly and case-sensitively. `action`
// comes only from the user, also when the item already selected is chosen again; selecting an item
// from code sends nothing. `menuWillOpen` and `menuDidClose` go out around the item list's showing.
class PopUpButton : public QComboBox
{
    Q_OBJECT
public:
    explicit PopUpButton(QWidget* parent = nullptr);

    std::optional<QString> titleOfSelectedItem() const;
    // -1 when no item has that title.
    int indexOfItemWithTitle(const QString& title) const;
    // False, with the selection left as it was, when no item has that title.
    bool selectItemWithTitle(const QString& title);
    void addItemWithTitle(const QString& title) { addItem(title); }
    void removeAllItems();

    void showPopup() override;
    void hidePopup() override;

signals:
    void action();
    void menuWillOpen();
    void menuDidClose();
};

}
