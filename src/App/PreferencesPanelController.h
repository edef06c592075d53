#pragma once

#include "Platform/Commands/Sender.h"

#include <QAction>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QToolBar>

#include <memory>

class QMainWindow;
class QWidget;

namespace kiteline {

class GeneralPreferencesViewController;
class HelpPreferencesViewController;

// The preferences window: a toolbar of two panes, General and Help. Choosing one puts it in the
// window and sizes the window to it, the top edge staying where it was. The window and its panes
// live on once made, so a reopened window shows the pane it last showed.
class PreferencesPanelController : public QObject
{
    Q_OBJECT
public:
    PreferencesPanelController();
    ~PreferencesPanelController() override;

    // Made, with its first pane, on first use.
    QMainWindow* window();
    void showWindow(const Sender& sender);

    // showGeneralPanel: and showHelpPanel:
    void showGeneralPanel();
    void showHelpPanel();

    GeneralPreferencesViewController* generalController();
    HelpPreferencesViewController* helpController();
    QAction* generalItem() const { return m_generalItem; }
    QAction* helpItem() const { return m_helpItem; }

    // The window's frame after a pane swap (screen coordinates, y down): the pane's width, the height
    // changed by as much as the pane is taller than the old content, the top edge unchanged.
    static QRect frameForPane(const QRect& frame, int oldContentHeight, const QSize& paneSize);

private:
    void windowDidLoad();
    void showPane(QWidget* pane, bool animated);

    std::unique_ptr<QMainWindow> m_window;
    QPointer<QToolBar> m_toolbar;
    QHash<const QWidget*, QSize> m_paneSizes;
    QPointer<QAction> m_generalItem;
    QPointer<QAction> m_helpItem;
    std::unique_ptr<GeneralPreferencesViewController> m_generalController;
    std::unique_ptr<HelpPreferencesViewController> m_helpController;
};

}
