#pragma once

#include "Views/OVView.h"

#include <QColor>
#include <QString>

namespace kiteline {

// A small heading strip for inspector panes: a centred title above a one-point divider along the
// bottom edge.
class OVMicroTitleBar : public OVView
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    struct Style
    {
        QColor textColor;
        QColor borderColor;
    };

    explicit OVMicroTitleBar(QWidget* parent = nullptr);

    // The label colour and the named colour "dividerColor" (the system grey without one), for the
    // view's current appearance.
    static Style defaultStyle(const OVView* view);

    const Style& style() const { return m_style; }
    // A style of one's own; it no longer follows the appearance.
    void setStyle(const Style& style);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Where the title is drawn in the bar's own coordinates, before pixel alignment.
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void viewDidChangeEffectiveAppearance() override;

private:
    Style m_style;
    bool m_ownStyle = false;
    QString m_title = QStringLiteral("Test");
};

}
