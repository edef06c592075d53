/*
 * Cuts a text browser off from navigation: with both link options off, a click just emits
 * anchorClicked, and linkClicked() drops schemes other than http and https. Resource requests are
 * answered with an empty variant.
 */
#include "Platform/Widgets/HtmlView.h"

#include "Platform/Widgets/Workspace.h"

namespace kiteline {

HtmlView::HtmlView(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::linkClicked);
}

void HtmlView::loadHTMLString(const QString& html) { setHtml(html); }

QVariant HtmlView::loadResource(int type, const QUrl& name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
    return {};
}

void HtmlView::linkClicked(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        Workspace::openURL(url);
}

}
