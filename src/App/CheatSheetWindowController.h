#pragma once

#include "Platform/Commands/Sender.h"
#include "Platform/Runtime/NotificationCenter.h"
#include "Platform/Widgets/HtmlView.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace kiteline {

class NonActivatingPanel;

// The keyboard-shortcuts panel: our own page ("CheatSheet" of type "html") in a panel that never
// takes the focus from the document. One per run; the page is read afresh before each showing.
class CheatSheetWindowController : public QObject
{
    Q_OBJECT
public:
    CheatSheetWindowController();
    ~CheatSheetWindowController() override;

    // The page as a resource path.
    static QString cheatSheetPath();

    // Made with its page view on first use.
    NonActivatingPanel* window();
    HtmlView* webView() const { return m_webView; }

    // Reads the page into the view; a page that cannot be read leaves the view as it was.
    void loadCheatSheet();
    // Shows the panel, applies the interface style and follows its changes (one observer, however
    // often it is shown) until the panel closes.
    void showWindow(const Sender& sender);

    // Set once a document window has shown the cheat sheet by itself in this run.
    bool autoFiredOnce() const { return m_autoFiredOnce; }
    void setAutoFiredOnce(bool fired) { m_autoFiredOnce = fired; }

    bool isObservingAppearance() const { return m_appearanceObserver.has_value(); }

private:
    void windowDidLoad();
    void windowWillClose();
    void removeObservers();

    std::unique_ptr<NonActivatingPanel> m_window;
    QPointer<HtmlView> m_webView;
    bool m_autoFiredOnce = false;
    std::optional<NotificationCenter::ObserverID> m_appearanceObserver;
};

}
