#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QMenuBar;

namespace kiteline {

class CommandRouter;

// One item of the main menu: an empty title is a separator; an item with a submenu sends nothing.
struct MenuItemLayout
{
    QString title;
    QString selector;
    // The desktop's standard key for the command, where there is one.
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    // The keys as the cheat sheet shows them ("Ctrl+Shift+Z"); they always work, and the desktop's
    // own standard keys for the command work besides them.
    QString keys;
    int tag = 0;
    // Keys the canvas reads itself (Tab, Return, Escape): the menu shows them but does not take
    // them, so they keep their meaning in text fields and for moving the focus.
    bool canvasKey = false;
    // Hidden until its responder has validated it once.
    bool hidden = false;
    QList<MenuItemLayout> submenu;
};

struct MenuLayout
{
    QString title;
    QList<MenuItemLayout> items;
};

// Every document window's menu bar is built from this one layout.
const QList<MenuLayout>& mainMenuLayout();

// The keys an item answers: its own first, then the desktop's standard keys for it.
QList<QKeySequence> shortcutsFor(const MenuItemLayout& item);

// Fills the menu bar with the layout's menus; every item sends its selector through `router`.
void buildMainMenu(QMenuBar* menuBar, CommandRouter* router);

}
