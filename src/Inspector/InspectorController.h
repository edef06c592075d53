#pragma once

#include "KLDocument/KLDocument.h"

#include <QPointer>
#include <QWidget>

namespace kiteline {

// The base of every inspector the inspector bar hosts. The bar tells it when it is shown and hidden,
// and asks whether its view is to take the scroll view's size.
class InspectorController : public QWidget
{
    Q_OBJECT
public:
    explicit InspectorController(QWidget* parent = nullptr) : QWidget(parent) { }

    // The inspector has just become the visible one, or was chosen again while visible.
    virtual void inspectorDidShow() { }
    // The inspector has just been taken out of the bar.
    virtual void inspectorDidHide() { }
    // True when the view is to take the scroll view's size on show.
    virtual bool fillsScrollView() const { return false; }

    // Set by the bar before the inspector is first shown; held weakly.
    KLDocument* document() const { return m_document; }
    virtual void setDocument(KLDocument* document) { m_document = document; }

private:
    QPointer<KLDocument> m_document;
};

}
