/*
 * Shows a help page that is loaded once at construction and listens to the document while the
 * inspector is in view. Registration starts in inspectorDidShow() and ends in inspectorDidHide(),
 * so the bar has to call both; each only logs when the document is gone.
 */
#include "Inspector/InspectorViews/CheatSheetInspector/CheatSheetInspector.h"

#include "KLDocument/KLDocument.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Widgets/HtmlView.h"

#include <QFile>
#include <QVBoxLayout>

namespace kiteline {

namespace {

const QString documentIsNill = QStringLiteral("!!! document is nill");

}

CheatSheetInspector::CheatSheetInspector(QWidget* parent)
    : InspectorController(parent)
{
    setObjectName(QStringLiteral("CheatSheetInspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_webView = new HtmlView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setMinimumSize(260, 400);
    column->addWidget(m_webView);
    // The page of the application's resources, given once as the view's content.
    QFile page(QStringLiteral(":/CheatSheet.html"));
    // If the resource cannot be opened, the view is simply given no content.
    if (page.open(QIODevice::ReadOnly))
        m_webView->loadHTMLString(QString::fromUtf8(page.readAll()));
}

CheatSheetInspector::~CheatSheetInspector()
{
    // Covers destruction while still shown, when no inspectorDidHide() has come: the document must
    // not keep a listener that no longer exists. The document may have gone first, hence the
    // check.
    if (KLDocument* doc = document())
        doc->unregisterEventListener(this);
}

void CheatSheetInspector::inspectorDidShow()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("inspectorDidShow()", documentIsNill);
        return;
    }
    doc->registerEventListener(this);
}

void CheatSheetInspector::inspectorDidHide()
{
    KLDocument* doc = document();
    if (!doc) {
        KL_LOG("inspectorDidHide()", documentIsNill);
        return;
    }
    doc->unregisterEventListener(this);
}

}
