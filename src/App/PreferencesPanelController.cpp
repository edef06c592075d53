/*
 * Makes the preferences window on first request and swaps two panes in and out of it. window()
 * builds the toolbar and calls windowDidLoad(), which shows the first pane; the toolbar actions
 * lead to showGeneralPanel() and showHelpPanel(), and all of these end in showPane(). The
 * controller owns the panes, while the window holds just the one on show as its central widget.
 * The size a pane had before its first showing is kept and decides the window's size at each swap.
 */
#include "App/PreferencesPanelController.h"

#include "App/GeneralPreferencesViewController.h"
#include "App/HelpPreferencesViewController.h"
#include "App/WindowAppearance.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QPropertyAnimation>
#include <QToolBar>

namespace kiteline {

namespace {

constexpr int paneAnimationMilliseconds = 180;

}

PreferencesPanelController::PreferencesPanelController() = default;

PreferencesPanelController::~PreferencesPanelController()
{
    // The panes are ours, not the window's: take the shown one back before the window goes.
    if (m_window)
        m_window->takeCentralWidget();
}

QMainWindow* PreferencesPanelController::window()
{
    if (!m_window) {
        m_window = std::make_unique<QMainWindow>();
        m_window->setObjectName(QStringLiteral("PreferencesPanelController"));
        m_window->setWindowTitle(QStringLiteral("Preferences"));
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        m_window->resize(460, 40);
        auto* toolbar = m_window->addToolBar(QStringLiteral("Preferences"));
        m_toolbar = toolbar;
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // An action group is exclusive by default, so checking one item unchecks the other.
        auto* group = new QActionGroup(toolbar);
        m_generalItem
            = toolbar->addAction(QStringLiteral("General"), this, &PreferencesPanelController::showGeneralPanel);
        m_generalItem->setObjectName(QStringLiteral("generalItem"));
        m_helpItem = toolbar->addAction(QStringLiteral("Help"), this, &PreferencesPanelController::showHelpPanel);
        m_helpItem->setObjectName(QStringLiteral("helpItem"));
        for (QAction* item : { m_generalItem.data(), m_helpItem.data() }) {
            item->setCheckable(true);
            group->addAction(item);
        }
        windowDidLoad();
    }
    return m_window.get();
}

void PreferencesPanelController::windowDidLoad()
{
    m_generalItem->setChecked(true);
    registerForAppearanceChanges(m_window.get());
    showPane(generalController(), false);
}

void PreferencesPanelController::showWindow(const Sender& sender)
{
    Q_UNUSED(sender);
    QMainWindow* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void PreferencesPanelController::showGeneralPanel()
{
    // The window must have been made by window() first; until then choosing a pane does nothing.
    if (!m_window)
        return;
    // setChecked() does not emit triggered, so this slot is not called again; it keeps the toolbar
    // in step when the call comes from code.
    m_generalItem->setChecked(true);
    showPane(generalController(), true);
}

void PreferencesPanelController::showHelpPanel()
{
    if (!m_window)
        return;
    m_helpItem->setChecked(true);
    showPane(helpController(), true);
}

GeneralPreferencesViewController* PreferencesPanelController::generalController()
{
    if (!m_generalController)
        m_generalController = std::make_unique<GeneralPreferencesViewController>();
    return m_generalController.get();
}

HelpPreferencesViewController* PreferencesPanelController::helpController()
{
    if (!m_helpController)
        m_helpController = std::make_unique<HelpPreferencesViewController>();
    return m_helpController.get();
}

// With a frame 240 high, an old content height of 200 and a pane of 460 by 130, the difference is
// -70 and the new frame is 460 by 170 at the same x and y.
QRect PreferencesPanelController::frameForPane(const QRect& frame, int oldContentHeight, const QSize& paneSize)
{
    const int difference = paneSize.height() - oldContentHeight;
    return QRect(frame.x(), frame.y(), paneSize.width(), frame.height() + difference);
}

void PreferencesPanelController::showPane(QWidget* pane, bool animated)
{
    if (!m_window || !pane)
        return;
    QWidget* old = m_window->centralWidget();
    if (old == pane)
        return;
    // A pane's frame is the size it was made with; the window's layout stretches it while shown.
    if (!m_paneSizes.contains(pane))
        m_paneSizes.insert(pane, pane->size());
    const QSize paneSize = m_paneSizes.value(pane);
    const QRect frame = m_window->geometry();
    // With no old pane the content height is what the toolbar leaves, so the target becomes the
    // pane's height plus the toolbar's: 40 less a hint of, say, 30 is 10, and a pane 130 high
    // gives 40 + 120 = 160.
    const int oldContentHeight = old ? old->height() : frame.height() - m_toolbar->sizeHint().height();
    if (old) {
        // Taking it out keeps it alive; hiding it lets the pane save what it shows.
        m_window->takeCentralWidget();
        old->hide();
        // With no parent the pane is not deleted along with the window; its unique_ptr keeps it
        // for the next showing.
        old->setParent(nullptr);
    }
    m_window->setCentralWidget(pane);
    pane->show();
    const QRect target = frameForPane(frame, oldContentHeight, paneSize);
    // A window not shown yet has no place on screen: it only takes the size.
    if (!m_window->isVisible()) {
        m_window->resize(target.size());
        return;
    }
    if (!animated) {
        m_window->setGeometry(target);
        return;
    }
    // Starts from the geometry read above, so a swap during a running animation goes on from where
    // the window is. The animation deletes itself when it stops, or goes with the window as its
    // child.
    auto* animation = new QPropertyAnimation(m_window.get(), "geometry", m_window.get());
    animation->setDuration(paneAnimationMilliseconds);
    animation->setStartValue(frame);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}
