/*
 * Fills a widget with one flat colour chosen from its palette by the current material. The colour
 * is looked up at each paint and not stored, so a palette change needs no bookkeeping here.
 */
#include "Views/OVVisualEffectView.h"

#include "Platform/Widgets/Appearance.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>

namespace kiteline {

OVVisualEffectView::OVVisualEffectView(QWidget* parent)
    : QWidget(parent)
{
}

void OVVisualEffectView::setMaterial(Material material)
{
    if (material == m_material)
        return;
    m_material = material;
    update();
}

QColor OVVisualEffectView::materialColor() const
{
    const QColor window = palette().color(QPalette::Window);
    switch (m_material) {
    case Material::sidebar:
    case Material::titlebar:
        // A shade apart from the window, the way sidebars set themselves off from content.
        return isDarkMode(this) ? window.lighter(115) : window.darker(104);
    case Material::selection:
        return palette().color(QPalette::Highlight);
    case Material::menu:
    case Material::popover:
        return palette().color(QPalette::Base);
    case Material::windowBackground:
        break;
    }
    return window;
}

bool OVVisualEffectView::event(QEvent* event)
{
    // A different material has to be set after the view is placed: menu set before a move to
    // another parent ends up as sidebar.
    if (event->type() == QEvent::ParentChange)
        setMaterial(Material::sidebar);
    return QWidget::event(event);
}

void OVVisualEffectView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Filling the exposed part is enough, as the colour is uniform.
    painter.fillRect(event->rect(), materialColor());
}

}
