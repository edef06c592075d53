#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kiteline {

// Reports a user's editing of a text control the way text views report it to their delegate:
// begin on the first change the user makes, each change, end when the focus really leaves the
// control (Return too, for a line edit), and Escape as a cancel. Focus lost to a window switch or
// a popup (a context menu) does not end editing, so a burst of typing survives a glance elsewhere.
// Fills made inside a ProgrammaticChange are not reported.
class TextEditingObserver : public QObject
{
    Q_OBJECT
public:
    explicit TextEditingObserver(QPlainTextEdit* editor);
    explicit TextEditingObserver(QLineEdit* editor);

    QWidget* editor() const { return m_editor; }
    // Between the begin and the end.
    bool isEditing() const { return m_editing; }

    // Ends editing as a real focus loss would; nothing when it had not begun.
    void endEditing();
    // Forgets that editing began, telling no one: the next change by the user begins anew. For an
    // owner that ended the burst on its own (a cancel) while the control kept the focus.
    void forgetEditing() { m_editing = false; }

signals:
    void didBeginEditing(QWidget* editor);
    void didChange(QWidget* editor);
    void didEndEditing(QWidget* editor);
    // Escape was pressed in the control, whether or not editing had begun.
    void cancelOperation(QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userChanged();

    QPointer<QWidget> m_editor;
    bool m_editing = false;
};

// Marks changes made by code to the editor while it lives, so its observer stays silent about them.
class ProgrammaticChange
{
public:
    explicit ProgrammaticChange(QWidget* editor);
    ~ProgrammaticChange();
    ProgrammaticChange(const ProgrammaticChange&) = delete;
    ProgrammaticChange& operator=(const ProgrammaticChange&) = delete;

    static bool isActive(const QWidget* editor);

private:
    QPointer<QWidget> m_editor;
};

}
