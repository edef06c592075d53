/*
 * Takes a path, or a request for a new document, to a live document that it keeps in a list.
 * Opening looks for a document that already has the path, otherwise makes one through the reading
 * factory, gives it file and type, reads it, and only then lists and shows it. Listing also
 * connects to the document's closed signal, which takes it off the list and deletes it later. The
 * factories must be set before documents can be made here.
 */
#include "Platform/Document/DocumentController.h"

#include "Platform/Runtime/Log.h"

#include <QFileInfo>

namespace kiteline {

DocumentController::DocumentController(QObject* parent)
    : QObject(parent)
{
}

DocumentController::~DocumentController()
{
    // The list is emptied before the deletions, so code that asks for the open documents while
    // they are destroyed finds none rather than dangling pointers.
    const auto documents = m_documents;
    m_documents.clear();
    qDeleteAll(documents);
}

DocumentController& DocumentController::shared()
{
    // Only the pointer is static, so the controller's destructor does not run during static
    // destruction at exit.
    static DocumentController* instance = new DocumentController;
    return *instance;
}

void DocumentController::setDocumentFactories(ReadingFactory reading, UntitledFactory untitled)
{
    m_readingFactory = std::move(reading);
    m_untitledFactory = std::move(untitled);
}

void DocumentController::setErrorPresenter(ErrorPresenter presenter) { m_errorPresenter = std::move(presenter); }

void DocumentController::registerType(const QString& typeName, const QStringList& extensions)
{
    m_types.append({ typeName, extensions });
}

QString DocumentController::typeForContentsOfUrl(const QString& path) const
{
    // suffix() is the part after the last dot, so "plan.tar.gz" is looked up as "gz". When two
    // types claim an extension, the one registered first wins.
    const QString suffix = QFileInfo(path).suffix();
    for (const auto& [typeName, extensions] : m_types)
        for (const QString& extension : extensions)
            if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
                return typeName;
    return m_defaultType;
}

QList<Document*> DocumentController::documents() const { return m_documents; }

Document* DocumentController::documentForUrl(const QString& path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (Document* document : m_documents)
        if (document->fileUrl() && *document->fileUrl() == absolute)
            return document;
    return nullptr;
}

Document* DocumentController::openUntitledDocumentAndDisplay(bool display, DocumentError* error)
{
    if (!m_untitledFactory) {
        if (error)
            *error = DocumentError { QStringLiteral("No document type is available.") };
        return nullptr;
    }
    Document* document = m_untitledFactory(m_defaultType);
    if (!document) {
        if (error)
            *error = DocumentError { QStringLiteral("A new document could not be made.") };
        return nullptr;
    }
    // The count starts at 0 and is raised first, so the documents get 1, 2, 3. It never goes down,
    // so closing one does not free its number.
    document->setUntitledNumber(++m_untitledCount);
    addDocument(document);
    if (display) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

Document* DocumentController::openDocumentWithContentsOfUrl(const QString& path, bool display, DocumentError* error)
{
    // This comes before the factory and file checks, so an open document is found even when its
    // file has since been removed from disk.
    if (Document* open = documentForUrl(path)) {
        if (display)
            open->showWindows();
        return open;
    }
    auto fail = [error](const DocumentError& reason) -> Document* {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (!m_readingFactory)
        return fail(DocumentError { QStringLiteral("No document type is available.") });

    const QFileInfo info(path);
    if (!info.isFile())
        return fail(DocumentError { QStringLiteral("The file “%1” does not exist.").arg(info.fileName()) });

    Document* document = m_readingFactory();
    if (!document)
        return fail(DocumentError { QStringLiteral("A new document could not be made.") });
    const QString typeName = typeForContentsOfUrl(path);
    // Set before the read, because an import may clear the file or change the type; setting them
    // afterwards would undo that.
    document->setFileUrl(info.absoluteFilePath());
    document->setFileType(typeName);

    DocumentError readError;
    // A read that fails leaves a half-filled document: it is never shown or saved.
    if (!document->readFromUrl(info.absoluteFilePath(), typeName, &readError)) {
        // Direct deletion is fine here: the document is not yet listed, has no windows from this
        // method and no connection to the controller.
        delete document;
        return fail(readError);
    }
    // Asked again after the read: a document that still has its file gets leftovers beside it
    // cleared, while an import that dropped it is numbered like a new one.
    if (document->fileUrl())
        Document::removeStaleSaveFiles(*document->fileUrl());
    else
        document->setUntitledNumber(++m_untitledCount);
    addDocument(document);
    if (display) {
        document->makeWindowControllers();
        document->showWindows();
    }
    // Shown over the document's window, which holds what could be read.
    const QString warning = document->readWarning();
    if (!warning.isEmpty())
        present(warning, DocumentError {});
    return document;
}

void DocumentController::openDocumentsAtLaunch(const QStringList& paths, bool showOpenPanelInsteadOfUntitledFile)
{
    bool opened = false;
    for (const QString& path : paths) {
        DocumentError error;
        if (openDocumentWithContentsOfUrl(path, true, &error))
            opened = true;
        else
            present(QStringLiteral("The document “%1” could not be opened.").arg(QFileInfo(path).fileName()), error);
    }
    if (opened || showOpenPanelInsteadOfUntitledFile)
        return;
    DocumentError error;
    if (!openUntitledDocumentAndDisplay(true, &error))
        present(QStringLiteral("A new document could not be made."), error);
}

void DocumentController::addDocument(Document* document)
{
    // A second add would list the document twice and connect its closed signal twice.
    if (!document || m_documents.contains(document))
        return;
    document->setParent(this);
    m_documents.append(document);
    connect(document, &Document::closed, this, [this, document] {
        removeDocument(document);
        // The closed signal comes from the document itself, so deletion waits for the event loop
        // instead of destroying the sender while it is still emitting.
        document->deleteLater();
    });
    emit documentAdded(document);
}

void DocumentController::removeDocument(Document* document)
{
    if (!m_documents.removeOne(document))
        return;
    disconnect(document, &Document::closed, this, nullptr);
    emit documentRemoved(document);
}

void DocumentController::closeAllDocuments()
{
    // Closing a document removes it from m_documents through the closed signal, so the loop walks
    // a copy.
    const auto documents = m_documents;
    for (Document* document : documents)
        document->close();
}

void DocumentController::present(const QString& message, const DocumentError& error) const
{
    if (m_errorPresenter) {
        m_errorPresenter(message, error);
        return;
    }
    KL_LOG("presentError(_:)", message + QStringLiteral(" ") + error.description);
}

}
