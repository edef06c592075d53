/*
 * Shows the alert's box as a sheet and turns the way it ended into an answer number. The waiting
 * form spins a nested event loop that stopModal ends; the other form returns at once and reports
 * through a handler. Both listen for the button click and for the box finishing, and the first of
 * these to arrive decides the answer.
 */
#include "Platform/Widgets/Alert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

namespace kiteline {

int Alert::runModalSheetForWindow(QWidget* window)
{
    if (m_buttons.isEmpty())
        addButton(QStringLiteral("OK"));
    if (!m_box)
        return abortResponse;
    // Every button ends the wait; the box tells of the click before it closes.
    const QMetaObject::Connection pressed
        = connect(m_box, &QMessageBox::buttonClicked, this, &Alert::BE_stopSynchronousSheet);
    // Reset before the sheet is shown, so that a stop arriving before the loop starts is
    // remembered and the loop is skipped instead of waiting forever.
    m_stopped = false;
    m_stopCode = abortResponse;
    BE_beginSheetModalForWindow(window);
    if (!m_box)
        return abortResponse;

    // The sheet also ends when its window goes away under it, or closes without a button.
    const QMetaObject::Connection gone = connect(m_box, &QObject::destroyed, this, [this] { stopModal(abortResponse); });
    // Fires after a button click too, but stopModal keeps the first code, so the button's answer
    // stands.
    const QMetaObject::Connection finished
        = connect(m_box, &QDialog::finished, this, [this] { stopModal(abortResponse); });
    QEventLoop loop;
    // Points at a local object, so it is valid only while the loop runs and is cleared right
    // after.
    m_modalLoop = &loop;
    if (!m_stopped)
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    disconnect(pressed);
    disconnect(gone);
    disconnect(finished);

    if (m_box)
        m_box->hide();
    return m_stopCode;
}

int Alert::runModalSheet() { return runModalSheetForWindow(QApplication::activeWindow()); }

void Alert::BE_beginSheetModalForWindow(QWidget* window)
{
    if (!m_box)
        return;
    if (window) {
        // Changing the parent hides the widget, hence the show() below. It also makes the window
        // the owner, which deletes the box along with itself.
        m_box->setParent(window, Qt::Sheet);
        m_box->setWindowModality(Qt::WindowModal);
    } else {
        m_box->setWindowModality(Qt::ApplicationModal);
    }
    m_box->show();
}

void Alert::beginSheetModalForWindow(QWidget* window, std::function<void(int response)> completionHandler)
{
    if (m_buttons.isEmpty())
        addButton(QStringLiteral("OK"));
    if (!m_box)
        return;
    // Shared by the copies of `finish` in both connections, so that the call from one empties it
    // for the other.
    auto handler = std::make_shared<std::function<void(int)>>(std::move(completionHandler));
    auto finish = [handler](int response) {
        if (!*handler)
            return;
        // Emptied before the call, so a handler that causes another finish is not entered twice.
        const std::function<void(int)> call = std::move(*handler);
        *handler = nullptr;
        call(response);
    };
    connect(m_box, &QMessageBox::buttonClicked, this, [this, finish](QAbstractButton* button) {
        const qsizetype position = buttons().indexOf(button);
        // The third button has position 2 and answers 1002.
        finish(position >= 0 ? firstButtonReturn + int(position) : abortResponse);
    });
    connect(m_box, &QDialog::finished, this, [finish] { finish(abortResponse); });
    BE_beginSheetModalForWindow(window);
}

void Alert::BE_stopSynchronousSheet(QAbstractButton* sender)
{
    const qsizetype position = buttons().indexOf(sender);
    if (position >= 0)
        stopModal(firstButtonReturn + int(position));
}

void Alert::stopModal(int code)
{
    // Only the first stop counts until the next run resets the flag.
    if (m_stopped)
        return;
    m_stopped = true;
    m_stopCode = code;
    if (m_modalLoop)
        m_modalLoop->exit(code);
}

}
