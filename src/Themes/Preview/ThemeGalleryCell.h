#pragma once

#include "Model/Project/ProjectStyles/ProjectStyle.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class QLabel;

namespace kiteline {

// The picture of a gallery tile: drawn with rounded corners and, while its tile is selected, a
// border inside the rounded edge.
class ThemeGalleryImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ThemeGalleryImageView(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    const QColor& borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    double m_cornerRadius = 0.0;
    double m_borderWidth = 0.0;
    QColor m_borderColor;
};

// One tile of the theme gallery: the theme's sample map above its name. Until the gallery gives it
// a theme it holds the default theme.
class ThemeGalleryCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr double previewWidth = 280.0;
    static constexpr double previewHeight = 190.0;
    static constexpr double cornerRadius = 8.0;
    static constexpr double selectionBorderWidth = 4.0;

    explicit ThemeGalleryCell(QWidget* parent = nullptr);

    const ProjectStyle& theme() const { return m_theme; }
    void setTheme(const ProjectStyle& theme) { m_theme = theme; }

    ThemeGalleryImageView* imageView() const { return m_imageView; }
    QLabel* textField() const { return m_textField; }

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    // The name and the picture of `theme`, then the selection's look.
    void updateContent();
    void updateSelectionAppearance();

signals:
    // The user pressed the tile.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ProjectStyle m_theme;
    ThemeGalleryImageView* m_imageView;
    QLabel* m_textField;
    bool m_isSelected = false;
};

}
