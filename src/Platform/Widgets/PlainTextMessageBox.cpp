/*
 * Forces plain text on the labels of a message box, once for the main text at construction and
 * again for all labels at each showing, because setInformativeText() can add a label in between.
 */
#include "Platform/Widgets/PlainTextMessageBox.h"

#include <QLabel>
#include <QShowEvent>

namespace kiteline {

PlainTextMessageBox::PlainTextMessageBox(QWidget* parent)
    : QMessageBox(parent)
{
    setTextFormat(Qt::PlainText);
}

PlainTextMessageBox::PlainTextMessageBox(
    Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
    setTextFormat(Qt::PlainText);
}

void PlainTextMessageBox::showTextsPlainly(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    const QList<QLabel*> labels = box.findChildren<QLabel*>();
    for (QLabel* label : labels) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
        // Only the two link bits are cleared, so text that could be selected with the mouse still
        // can be.
        label->setTextInteractionFlags(
            label->textInteractionFlags() & ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
    }
}

void PlainTextMessageBox::showEvent(QShowEvent* event)
{
    // Before the box measures its labels for the layout.
    showTextsPlainly(*this);
    QMessageBox::showEvent(event);
}

}
