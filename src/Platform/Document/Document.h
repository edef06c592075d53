#pragma once

#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

class QTimer;

namespace kiteline {

class Document;
class UndoStack;

// A failed read or write as the user is shown it: one description text. A plain text thrown as an
// error becomes that text.
struct DocumentError
{
    QString description;

    static DocumentError fromException(const std::exception& error);
};

// The print settings a document keeps from one print to the next; printing changes them in place.
// The paper follows the system's measurement system (Letter in the US, A4 elsewhere).
struct PrintInfo
{
    // How a view larger than the page is spread: over more pages, shrunk to one, or cut off.
    enum class Pagination { automatic, fit, clip };

    PrintInfo();

    QPageLayout pageLayout;
    Pagination horizontalPagination = Pagination::clip;
    Pagination verticalPagination = Pagination::automatic;
    bool horizontallyCentered = true;
    bool verticallyCentered = true;
};

// One window of a document. The widget side subclasses it; the core only asks for these things.
class WindowController : public QObject
{
    Q_OBJECT
public:
    explicit WindowController(QObject* parent = nullptr);
    ~WindowController() override;

    Document* document() const { return m_document; }
    // Called by Document::addWindowController and removeWindowController.
    void setDocument(Document* document);

    virtual bool hasWindow() const { return false; }
    virtual void showWindow() { }
    virtual void closeWindow() { }
    virtual void synchronizeWindowTitleWithDocumentName() { }
    virtual void setDocumentEdited(bool edited) { Q_UNUSED(edited); }

private:
    QPointer<Document> m_document;
};

// The document base: one file (or none while untitled), its type, an undo stack whose clean state
// is the edited state, the read and write entries a subclass gives, and the save flow around them.
// Saving never writes over the target in place: the subclass writes a temporary file beside it, which
// replaces the target only when the write succeeded and the file is on disk.
class Document : public QObject
{
    Q_OBJECT
public:
    enum class SaveOperation { save, saveAs, saveTo, autosaveInPlace };

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // The absolute path of the document's file; none while untitled.
    const std::optional<QString>& fileUrl() const { return m_fileUrl; }
    void setFileUrl(const std::optional<QString>& path);
    // A type name such as "io.orvane.kiteline.mindmap".
    const QString& fileType() const { return m_fileType; }
    void setFileType(const QString& typeName);

    // The file's name without its extension, or "Untitled" ("Untitled 2", ... for later ones).
    QString displayName() const;
    // The file's name with its extension; the display name while untitled.
    QString lastComponentOfFileName() const;
    // Set by the document controller for untitled documents: 1 shows "Untitled", n > 1 "Untitled n".
    void setUntitledNumber(int number) { m_untitledNumber = number; }

    // None when the document was told to have no undo manager.
    UndoStack* undoManager() const;
    bool hasUndoManager() const { return m_hasUndoManager; }
    void setHasUndoManager(bool hasUndoManager);

    // Kept with the document while it is open; never saved.
    PrintInfo& printInfo() { return m_printInfo; }
    const PrintInfo& printInfo() const { return m_printInfo; }

    // Follows the undo stack: edited when away from its clean point.
    bool isDocumentEdited() const;

    // The read entry: fills the document from the file at `path` of type `typeName`; false with an
    // error on failure. A read may change the document's own file and type (an import makes it untitled).
    virtual bool readFromUrl(const QString& path, const QString& typeName, DocumentError* error) = 0;
    // What the user should know about a read that succeeded but left something out; empty by default.
    virtual QString readWarning() const { return {}; }
    // The write entry: writes the document's content to `path` (a fresh temporary file during saves).
    virtual bool writeToUrl(const QString& path, const QString& typeName, DocumentError* error) = 0;
    // The types the document can save as; the first is the native type.
    virtual QStringList writableTypes() const = 0;
    virtual bool autosavesInPlace() const { return false; }
    // Makes the windows that show the document; nothing by default.
    virtual void makeWindowControllers() { }
    // True while a save now would write a change that is not finished (autosave waits then).
    virtual bool isAutosaveDeferred() const { return false; }
    // Ends whatever change is under way before the document closes; nothing by default.
    virtual void finishEditing() { }
    // Called once a save has put the complete file in place; nothing by default.
    virtual void didSaveToUrl(const QString& path) { Q_UNUSED(path); }

    // Writes the document to `path` with the safe steps above. save and saveAs make the document
    // clean and (saveAs) take the new file and type; saveTo writes a copy and changes nothing.
    // A symbolic link is followed: the file it names gets the new content and the link stays. A file
    // the user may not write (or that no one may, as with mode 0444) is refused, not replaced.
    bool saveToUrl(const QString& path, const QString& typeName, SaveOperation operation, DocumentError* error);
    // While a save runs, the file it will replace, links followed; empty otherwise.
    const QString& saveTarget() const { return m_saveTarget; }
    // Removes the files that saves to `path` write beside it (".<name>.<uuid>.tmp") which no running
    // instance holds: those of saves that were interrupted. Returns how many went.
    static int removeStaleSaveFiles(const QString& path);
    // Saves to the document's own file; fails for an untitled document.
    bool save(DocumentError* error);

    // Autosave in place: an edited document with a file saves into it a while after each change,
    // never while isAutosaveDeferred() holds (it retries later). Untitled documents are not autosaved.
    void setAutosaveDelay(int milliseconds);
    int autosaveDelay() const { return m_autosaveDelay; }
    bool hasPendingAutosave() const;
    // Autosaves now when the document needs it; true when nothing was needed or the save succeeded.
    bool autosaveIfNeeded(DocumentError* error);

    QList<WindowController*> windowControllers() const;
    // The document owns its window controllers.
    void addWindowController(WindowController* controller);
    void removeWindowController(WindowController* controller);
    void showWindows();
    // Finishes the change under way, saves in place when that is due, closes every window and tells
    // the document controller the document is done.
    void close();

signals:
    void editedChanged(bool edited);
    void fileUrlChanged();
    void saved();
    void closed();

private:
    void scheduleAutosave();
    void autosaveTimerFired();

    std::optional<QString> m_fileUrl;
    QString m_saveTarget;
    QString m_fileType;
    int m_untitledNumber = 1;
    bool m_hasUndoManager = true;
    UndoStack* m_undoStack;
    QTimer* m_autosaveTimer;
    int m_autosaveDelay = 5000;
    QList<QPointer<WindowController>> m_windowControllers;
    PrintInfo m_printInfo;
};

}
