// test-widgets
#include "Platform/Widgets/CharacterPalette.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Checks that clicking a palette button types into the focused field of another window, which
// depends on neither the palette nor its buttons taking the focus.
TEST(CharacterPalette, TypesTheChosenCharacterWhereTheFocusIs)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.show();
    // Keyboard focus belongs to the active window, so the window is activated before the field
    // asks for focus.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    field->setText(QStringLiteral("Idea "));

    CharacterPalette::orderFront();
    CharacterPalette* palette = CharacterPalette::shared();
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &window) << "the palette never takes the focus";
    const QList<QToolButton*> buttons = palette->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), CharacterPalette::characters().size());
    for (QToolButton* button : buttons)
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    // `setText` left the cursor at the end, so the character lands after "Idea ".
    buttons.first()->click();
    EXPECT_EQ(field->text(), QStringLiteral("Idea ") + CharacterPalette::characters().first());
    palette->close();
}

}
