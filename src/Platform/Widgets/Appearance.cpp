/*
 * Gives a window a light or dark palette of its own, or hands it back to the application's. The
 * choice is stored as a dynamic property on the window, which windowAppearance reads back, while
 * isDarkMode judges by the palette in effect. The two can therefore differ: a window with no
 * choice of its own has no appearance to report but may still be dark.
 */
#include "Platform/Widgets/Appearance.h"

#include <QColor>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace kiteline {

namespace {

// Written and read under this one name; the setter and the getter must agree on it.
const char* const appearanceProperty = "kitelineAppearance";

// The palettes below fill this by position, so reordering, adding or removing a field means
// changing both lists in step.
struct Colours
{
    QColor window, windowText, base, alternateBase, text, button, buttonText, highlight, highlightedText, link,
        disabledText, toolTipBase, toolTipText, placeholder, light, mid, dark, shadow;
};

// Some roles share a colour: visited links look like links, and Midlight takes the light colour.
// BrightText is white in both palettes.
QPalette paletteOf(const Colours& c)
{
    QPalette palette;
    const auto set
        = [&palette](QPalette::ColorRole role, const QColor& colour) { palette.setColor(QPalette::All, role, colour); };
    set(QPalette::Window, c.window);
    set(QPalette::WindowText, c.windowText);
    set(QPalette::Base, c.base);
    set(QPalette::AlternateBase, c.alternateBase);
    set(QPalette::Text, c.text);
    set(QPalette::Button, c.button);
    set(QPalette::ButtonText, c.buttonText);
    set(QPalette::BrightText, Qt::white);
    set(QPalette::Highlight, c.highlight);
    set(QPalette::HighlightedText, c.highlightedText);
    set(QPalette::Link, c.link);
    set(QPalette::LinkVisited, c.link);
    set(QPalette::ToolTipBase, c.toolTipBase);
    set(QPalette::ToolTipText, c.toolTipText);
    set(QPalette::PlaceholderText, c.placeholder);
    set(QPalette::Light, c.light);
    set(QPalette::Midlight, c.light);
    set(QPalette::Mid, c.mid);
    set(QPalette::Dark, c.dark);
    set(QPalette::Shadow, c.shadow);
    // Has to follow the calls above, since QPalette::All also writes the disabled group and would
    // overwrite these greyed texts.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    return palette;
}

}

QPalette lightPalette()
{
    // In field order, from window to shadow; the eleventh colour, for example, is the disabled
    // text.
    return paletteOf({ QColor(239, 239, 239), QColor(0, 0, 0), QColor(255, 255, 255), QColor(245, 245, 245),
        QColor(0, 0, 0), QColor(239, 239, 239), QColor(0, 0, 0), QColor(48, 140, 198), QColor(255, 255, 255),
        QColor(0, 102, 204), QColor(160, 160, 160), QColor(255, 255, 220), QColor(0, 0, 0), QColor(128, 128, 128),
        QColor(255, 255, 255), QColor(184, 184, 184), QColor(159, 159, 159), QColor(118, 118, 118) });
}

QPalette darkPalette()
{
    // The same field order as in the light palette.
    return paletteOf({ QColor(45, 45, 48), QColor(230, 230, 230), QColor(30, 30, 32), QColor(52, 52, 56),
        QColor(230, 230, 230), QColor(58, 58, 62), QColor(230, 230, 230), QColor(42, 120, 180), QColor(255, 255, 255),
        QColor(110, 170, 255), QColor(120, 120, 120), QColor(60, 60, 64), QColor(230, 230, 230), QColor(140, 140, 140),
        QColor(80, 80, 84), QColor(40, 40, 42), QColor(25, 25, 27), QColor(0, 0, 0) });
}

// Only menus that are already descendants of the window are reached, so one created later keeps
// its own palette until this is called again.
void setWindowAppearance(QWidget* window, std::optional<Appearance> appearance)
{
    if (!window)
        return;
    // Setting an invalid QVariant removes a dynamic property, so clearing the appearance leaves no
    // trace for windowAppearance to find.
    window->setProperty(appearanceProperty, appearance ? QVariant(static_cast<int>(*appearance)) : QVariant());
    // A palette that sets no role gives every role back to the application's.
    const QPalette palette
        = !appearance ? QPalette() : (*appearance == Appearance::dark ? darkPalette() : lightPalette());
    window->setPalette(palette);
    // Menus are windows of their own and inherit nothing from the window they belong to.
    for (QMenu* menu : window->findChildren<QMenu*>())
        menu->setPalette(palette);
}

std::optional<Appearance> windowAppearance(const QWidget* window)
{
    const QVariant value = window ? window->property(appearanceProperty) : QVariant();
    // Validity tells set from unset, not the number, so a stored value of 0 still counts as an
    // appearance.
    if (!value.isValid())
        return std::nullopt;
    return static_cast<Appearance>(value.toInt());
}

// Meant for a widget inside a window: null and a top-level widget itself both answer false,
// whatever their palette.
bool isDarkMode(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    // A view in no window is its own window, and shows no appearance of its own.
    if (!window || window == widget)
        return false;
    // Lightness is the mean of the largest and smallest channel: the dark window colour 45, 45, 48
    // gives about 0.18, and the light 239, 239, 239 about 0.94. Reading the palette also covers
    // windows that follow the application's colours.
    return window->palette().color(QPalette::Window).lightnessF() < 0.5;
}

}
