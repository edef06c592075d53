#pragma once

#include "Inspector/CustomViews/OVBorderedView.h"

#include <QPointer>
#include <QString>

namespace kiteline {

// A bordered view that sends its action on mouse up: to `target`'s responders when one is set,
// otherwise along the window's responder chain. No highlight, no tracking.
class OVClickableBorderedView : public OVBorderedView
{
    Q_OBJECT
    Q_PROPERTY(QObject* target READ target WRITE setTarget)
    Q_PROPERTY(QString action READ action WRITE setAction)
public:
    explicit OVClickableBorderedView(QWidget* parent = nullptr);

    // Held weakly.
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    // The selector sent, for example "showNoteView:"; empty for none.
    QString action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QObject> m_target;
    QString m_action;
};

}
