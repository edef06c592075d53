#pragma once

#include <QMessageBox>

class QShowEvent;

namespace kiteline {

// The message box of every dialog of ours: its texts show as written, whatever they hold. Our texts
// quote file names, titles and system errors, and QMessageBox reads its informative text as rich
// text with live links however the box's text format is set (that reaches the main text only), so
// a file name holding markup restyles the dialog and a link in it opens on a click. Before the box
// shows, each of its labels is made plain text that opens no link.
class PlainTextMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    explicit PlainTextMessageBox(QWidget* parent = nullptr);
    PlainTextMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons = NoButton,
        QWidget* parent = nullptr);

    // Makes every label of `box` plain text without link handling.
    static void showTextsPlainly(QMessageBox& box);

protected:
    void showEvent(QShowEvent* event) override;
};

}
