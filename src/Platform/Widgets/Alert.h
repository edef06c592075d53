#pragma once

#include <QCheckBox>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QEventLoop;

class QWidget;

namespace kiteline {

// A message with buttons, asked as a sheet on a document window. Buttons keep the order they were
// added in: the button at position n answers 1000 + n (the first added answers 1000). An alert
// without buttons of its own gets one "OK" button when it is shown. Meant to be run once.
class Alert : public QObject
{
    Q_OBJECT
public:
    static constexpr int firstButtonReturn = 1000;
    // The answer when the sheet went away without a button (its window was closed under it).
    static constexpr int abortResponse = -1001;

    explicit Alert(QObject* parent = nullptr);
    ~Alert() override;

    void setMessageText(const QString& text);
    QString messageText() const;
    void setInformativeText(const QString& text);
    QString informativeText() const;

    // Appends a button; the first one added is the default button, one titled "Cancel" answers Escape.
    QAbstractButton* addButton(const QString& title);
    QList<QAbstractButton*> buttons() const;

    // A check box under the message ("Do not show this message again"), off when first shown.
    void setShowsSuppressionButton(bool shows);
    bool showsSuppressionButton() const { return m_suppressionButton != nullptr; }
    // None unless the alert shows one.
    QCheckBox* suppressionButton() const { return m_suppressionButton; }

    // The alert's own window; none once the window it was shown on took it along.
    QMessageBox* window() const { return m_box; }

    // Shows the alert as a sheet on `window` and waits for a button, returning its answer.
    // The wait runs a nested event loop: timers, deferred listener messages and other windows'
    // events are handled before this returns, so callers re-read the model after the answer.
    int runModalSheetForWindow(QWidget* window);
    // The same on the application's active window.
    int runModalSheet();

    // Shows the alert as a sheet on `window` without waiting and without a completion.
    void BE_beginSheetModalForWindow(QWidget* window);
    // Shows the alert as a sheet on `window` without waiting; the handler gets the answer of the
    // button that dismissed it, or abortResponse when the sheet went away without one. Called once.
    void beginSheetModalForWindow(QWidget* window, std::function<void(int response)> completionHandler);
    // What every button does while the sheet is waiting: ends the wait with its answer.
    void BE_stopSynchronousSheet(QAbstractButton* sender);

private:
    void stopModal(int code);

    QPointer<QMessageBox> m_box;
    QList<QPointer<QAbstractButton>> m_buttons;
    QPointer<QCheckBox> m_suppressionButton;
    QEventLoop* m_modalLoop = nullptr;
    bool m_stopped = false;
    int m_stopCode = abortResponse;
};

}
