/*
 * Shows one theme as a tile, with a rounded picture above a name, and reports left presses. The
 * cell keeps the theme and the selected flag, while its image view only paints what it is given.
 * Storing a theme changes nothing on screen until updateContent copies the name and the cached
 * picture into the children. A press does not select the tile: it emits clicked, and whoever
 * listens decides and calls setSelected.
 */
#include "Themes/Preview/ThemeGalleryCell.h"

#include "Platform/Widgets/SystemColors.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/Preview/ThemePreviewRenderer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kiteline {

ThemeGalleryImageView::ThemeGalleryImageView(QWidget* parent)
    : QWidget(parent)
{
}

void ThemeGalleryImageView::setImage(const QImage& image)
{
    // Like the other setters, this only schedules a repaint, so several changes in a row are
    // painted together.
    m_image = image;
    update();
}

void ThemeGalleryImageView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void ThemeGalleryImageView::setBorderWidth(double width)
{
    m_borderWidth = width;
    update();
}

void ThemeGalleryImageView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void ThemeGalleryImageView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter.setClipPath(rounded);
    // The source rectangle is in image pixels, so a 560 x 380 picture is scaled to fill a 280 x
    // 190 view. Without a picture the border can still be drawn.
    if (!m_image.isNull())
        painter.drawImage(bounds, m_image, QRectF(m_image.rect()));
    // A default QColor is invalid, so no border appears before a colour has been set. A width of 4
    // gives a pen of 8, of which 4 stay inside the edge.
    if (m_borderWidth > 0.0 && m_borderColor.isValid()) {
        // A layer's border lies inside its bounds: the pen straddles the rounded edge, whose
        // outer half the clip takes away, so it is twice as wide.
        painter.setPen(QPen(m_borderColor, 2.0 * m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded);
    }
}

ThemeGalleryCell::ThemeGalleryCell(QWidget* parent)
    : QWidget(parent)
    , m_theme(omahaTheme())
    , m_imageView(new ThemeGalleryImageView(this))
    , m_textField(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_imageView->setFixedSize(int(previewWidth), int(previewHeight));
    m_imageView->setCornerRadius(cornerRadius);
    m_textField->setAlignment(Qt::AlignHCenter);
    // Theme names are shown as they are, never read as markup.
    m_textField->setTextFormat(Qt::PlainText);
    layout->addWidget(m_imageView, 0, Qt::AlignHCenter);
    layout->addWidget(m_textField);
}

void ThemeGalleryCell::setSelected(bool selected)
{
    m_isSelected = selected;
    updateSelectionAppearance();
}

void ThemeGalleryCell::updateContent()
{
    m_textField->setText(m_theme.name);
    m_imageView->setImage(cachedThemePreview(m_theme, QSizeF(previewWidth, previewHeight)));
    updateSelectionAppearance();
}

void ThemeGalleryCell::updateSelectionAppearance()
{
    if (m_isSelected) {
        m_imageView->setBorderColor(SystemColors::controlAccentColor(this));
        m_imageView->setBorderWidth(selectionBorderWidth);
    } else {
        // A width of zero is enough to hide the border, so the old colour may stay.
        m_imageView->setBorderWidth(0.0);
    }
}

void ThemeGalleryCell::mousePressEvent(QMouseEvent* event)
{
    // The base class ignores the press, which lets it travel on to the parent widget.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    emit clicked();
}

}
