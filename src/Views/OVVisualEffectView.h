#pragma once

#include <QWidget>

namespace kiteline {

// The base of the sidebar panes: a view filled with a material, the sidebar's whenever the view is
// placed in (or taken out of) a parent, whatever was set before. There is no blur behind it: the
// material is a flat colour of the window's palette.
class OVVisualEffectView : public QWidget
{
    Q_OBJECT
public:
    enum class Material { titlebar = 3, selection = 4, menu = 5, popover = 6, sidebar = 7, windowBackground = 12 };

    explicit OVVisualEffectView(QWidget* parent = nullptr);

    Material material() const { return m_material; }
    void setMaterial(Material material);
    // The colour the material shows in this view's palette.
    QColor materialColor() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Material m_material = Material::sidebar;
};

}
