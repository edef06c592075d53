#pragma once

#include "Platform/Document/Document.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace kiteline {

// Opens, tracks and closes the documents of the running application. It owns the documents it opens;
// a document leaves when it is closed.
class DocumentController : public QObject
{
    Q_OBJECT
public:
    // A document made with its plain initialiser, to be filled by a read.
    using ReadingFactory = std::function<Document*()>;
    // A new untitled document of a type, with the defaults of a new document.
    using UntitledFactory = std::function<Document*(const QString& typeName)>;
    // Shows a failed open to the user; the default logs it.
    using ErrorPresenter = std::function<void(const QString& message, const DocumentError& error)>;

    explicit DocumentController(QObject* parent = nullptr);
    ~DocumentController() override;

    // The application's one controller.
    static DocumentController& shared();

    void setDocumentFactories(ReadingFactory reading, UntitledFactory untitled);
    void setErrorPresenter(ErrorPresenter presenter);

    // The type new documents get.
    void setDefaultType(const QString& typeName) { m_defaultType = typeName; }
    const QString& defaultType() const { return m_defaultType; }
    // Claims file-name extensions (compared without case) for a type name.
    void registerType(const QString& typeName, const QStringList& extensions);
    // The type claimed for the file's extension; the default type when none claims it.
    QString typeForContentsOfUrl(const QString& path) const;

    QList<Document*> documents() const;
    // The open document whose file is `path`, or none.
    Document* documentForUrl(const QString& path) const;

    // A new untitled document, with its windows when `display` is true; none when no factory is set.
    Document* openUntitledDocumentAndDisplay(bool display, DocumentError* error);
    // Opens the file into a new document, or brings forward the document that already has it open.
    // A document whose read failed is discarded and the failure reported; the warning of a read
    // that left something out is presented once the document is open.
    Document* openDocumentWithContentsOfUrl(const QString& path, bool display, DocumentError* error);

    // At launch: one document per named file; one untitled document when none of them opened, unless
    // the user asked for an Open panel instead ("NSShowAppCentricOpenPanelInsteadOfUntitledFile").
    void openDocumentsAtLaunch(const QStringList& paths, bool showOpenPanelInsteadOfUntitledFile);

    void addDocument(Document* document);
    void removeDocument(Document* document);
    void closeAllDocuments();

signals:
    void documentAdded(Document* document);
    void documentRemoved(Document* document);

private:
    void present(const QString& message, const DocumentError& error) const;

    ReadingFactory m_readingFactory;
    UntitledFactory m_untitledFactory;
    ErrorPresenter m_errorPresenter;
    QString m_defaultType;
    QList<QPair<QString, QStringList>> m_types;
    QList<Document*> m_documents;
    int m_untitledCount = 0;
};

}
