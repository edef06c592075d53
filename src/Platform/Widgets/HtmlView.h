#pragma once

#include <QTextBrowser>

namespace kiteline {

// Shows an HTML page of our own and nothing else: it runs no script, loads no image, style sheet
// or other resource (the page has no base address), follows no link itself and hands http and https
// links to the browser.
class HtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    void loadHTMLString(const QString& html);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void linkClicked(const QUrl& url);
};

}
