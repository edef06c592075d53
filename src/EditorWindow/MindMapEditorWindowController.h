#pragma once

#include "EditorWindow/MindMapEditorWindowContentViewController.h"
#include "KLDocument/KLDocument.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "KLDocument/KLEditorWindowController.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Runtime/NotificationCenter.h"
#include "Platform/Widgets/PhotoPicker.h"

#include <QComboBox>
#include <QPointer>

#include <memory>
#include <optional>

class QMainWindow;

namespace kiteline {

class DocumentExportResponder;
class DocumentResponder;
class ExportWindowController;
class Popover;
class ToolbarController;
class WindowCommandRouter;
class WindowResponder;

// The window controller of one document window. It composes the window (the three-pane content, the
// toolbar, the menu bar, the interface style), shows the cheat sheet once a run when asked to, hands
// the document's undo stack to the window, and answers the window's own actions: the character
// palette, the photo picker, the export sheet, the zoom popup.
class MindMapEditorWindowController : public KLEditorWindowController,
                                      public Responder,
                                      public KLDocumentEventListener
{
    Q_OBJECT
public:
    static constexpr double zoomFactors[] = { 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0 };

    MindMapEditorWindowController();
    ~MindMapEditorWindowController() override;

    // The window, composed on first use.
    QMainWindow* window();
    bool isWindowLoaded() const { return m_window != nullptr; }

    MindMapEditorWindowContentViewController* cvc() const { return m_cvc; }
    ExportWindowController* exportWindowController() const { return m_exportWindowController.get(); }
    ToolbarController* toolbarController() const { return m_toolbarController.get(); }
    Popover* photosPopover() const { return m_photosPopover.get(); }
    PhotoPicker* photoPicker() const { return m_photoPicker; }
    QComboBox* zoomLevelSelectorButton() const { return m_zoomLevelSelectorButton; }

    // The undo stack the window's edits go to: the document's; none without a document.
    UndoStack* windowWillReturnUndoManager() const;

    // pickEmoji:, pickPhoto:, showExportWindow:, changeZoomLevel:, honkhonk:, shareDocument:
    void pickEmoji(const Sender& sender);
    void pickPhoto(const Sender& sender);
    void showExportWindow(const Sender& sender);
    void changeZoomLevel(const Sender& sender);

    // The picker's answer: the pictures go into the nodes selected now.
    void pickerDidFinishPicking(const QList<PickResult>& results);
    // Puts the picture into the nodes of `uids` that still exist, as one undo step "Set Image".
    static void setPickedImage(KLDocument* document, const QList<NodeID>& uids, const std::optional<QImage>& image);

    bool validateToolbarItem(UserInterfaceItem& item) override;

    // KLEditorWindowController
    bool hasWindow() const override { return m_window != nullptr; }
    void showWindow() override;
    void closeWindow() override;
    void synchronizeWindowTitleWithDocumentName() override;
    void setDocumentEdited(bool edited) override;
    bool focusGraphView() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidLoad();
    void showCheatSheetOnce();
    bool mayClose(Document& document);
    QWidget* photoAnchor(const Sender& sender) const;
    KLDocument* klDocument() const;

    std::unique_ptr<QMainWindow> m_window;
    QPointer<MindMapEditorWindowContentViewController> m_cvc;
    std::unique_ptr<ExportWindowController> m_exportWindowController;
    std::unique_ptr<ToolbarController> m_toolbarController;
    std::unique_ptr<Popover> m_photosPopover;
    QPointer<PhotoPicker> m_photoPicker;
    QPointer<QComboBox> m_zoomLevelSelectorButton;
    QPointer<WindowCommandRouter> m_router;
    std::unique_ptr<WindowResponder> m_windowResponder;
    std::unique_ptr<DocumentResponder> m_documentResponder;
    std::unique_ptr<DocumentExportResponder> m_exportResponder;
    std::optional<NotificationCenter::ObserverID> m_appearanceObserver;
    bool m_closing = false;
};

}
