#pragma once

#include "Inspector/InspectorController.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "Platform/Widgets/HtmlView.h"

#include <QPointer>

namespace kiteline {

// The keyboard-shortcuts page inside the sidebar. It listens to its document while shown but
// answers no message: the page is the same for every document.
class CheatSheetInspector : public InspectorController, public KLDocumentEventListener
{
    Q_OBJECT
public:
    explicit CheatSheetInspector(QWidget* parent = nullptr);
    ~CheatSheetInspector() override;

    void inspectorDidShow() override;
    void inspectorDidHide() override;

    HtmlView* webView() const { return m_webView; }

private:
    QPointer<HtmlView> m_webView;
};

}
