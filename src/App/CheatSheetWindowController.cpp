/*
 * Builds the shortcuts panel lazily, fills it from an HTML resource and keeps its appearance in
 * step with the application. Loading and showing both go through window(), so either may come
 * first. The appearance observer is the one piece of state that changes with visibility: it is
 * registered when the panel is built or shown and dropped on closing or destruction.
 */
#include "App/CheatSheetWindowController.h"

#include "App/ApplicationResources.h"
#include "App/WindowAppearance.h"
#include "Platform/Widgets/HtmlView.h"
#include "Platform/Widgets/NonActivatingPanel.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace kiteline {

CheatSheetWindowController::CheatSheetWindowController() = default;

CheatSheetWindowController::~CheatSheetWindowController() { removeObservers(); }

QString CheatSheetWindowController::cheatSheetPath() { return QStringLiteral(":/CheatSheet.html"); }

NonActivatingPanel* CheatSheetWindowController::window()
{
    if (!m_window) {
        // The resources must be registered before loadCheatSheet opens the page, and that method
        // calls window() first for this reason.
        initApplicationResources();
        m_window = std::make_unique<NonActivatingPanel>();
        m_window->setObjectName(QStringLiteral("CheatSheetWindowController"));
        m_window->setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
        m_webView = new HtmlView;
        m_webView->setObjectName(QStringLiteral("webView"));
        m_webView->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The view has no parent until the layout hands it to the panel, which then owns and
        // deletes it.
        layout->addWidget(m_webView);
        m_window->resize(380, 560);
        // Beside the document windows, at the right of the screen, rather than over their menus.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // On a screen area of 1920 by 1080 at the origin, right() is 1919, so the panel goes
            // to x = 1919 - 380 - 24 = 1515 and y = 48.
            const QRect area = screen->availableGeometry();
            m_window->move(area.right() - m_window->width() - 24, area.top() + 48);
        }
        connect(m_window.get(), &NonActivatingPanel::willClose, this, &CheatSheetWindowController::windowWillClose);
        windowDidLoad();
    }
    return m_window.get();
}

void CheatSheetWindowController::windowDidLoad()
{
    m_appearanceObserver = registerForAppearanceChanges(m_window.get());
}

void CheatSheetWindowController::loadCheatSheet()
{
    window();
    QFile file(cheatSheetPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const auto encoding = QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    const QString html = decoder.decode(bytes);
    // The error state is known only after decoding. Returning here keeps a half-decoded page out
    // of the view.
    if (decoder.hasError())
        return;
    if (m_webView)
        m_webView->loadHTMLString(html);
}

void CheatSheetWindowController::showWindow(const Sender& sender)
{
    Q_UNUSED(sender);
    NonActivatingPanel* panel = window();
    panel->show();
    panel->raise();
    // A style change made while the panel was closed had no observer to follow it, so the style is
    // applied on each showing.
    updateWindowAppearance(panel);
    // Building the panel has already registered an observer, and so has an earlier showing.
    // Removing first leaves exactly one.
    removeObservers();
    m_appearanceObserver = registerForAppearanceChanges(panel);
}

void CheatSheetWindowController::windowWillClose() { removeObservers(); }

void CheatSheetWindowController::removeObservers()
{
    if (m_appearanceObserver)
        NotificationCenter::defaultCenter().removeObserver(*m_appearanceObserver);
    m_appearanceObserver.reset();
}

}
