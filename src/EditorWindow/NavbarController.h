#pragma once

#include "KLDocument/KLDocument.h"

#include <QPointer>
#include <QWidget>

namespace kiteline {

// The navigator sidebar's controller: it holds the document and shows nothing of it yet.
class NavbarController : public QWidget
{
    Q_OBJECT
public:
    explicit NavbarController(QWidget* parent = nullptr);

    KLDocument* document() const { return m_document; }
    void setDocument(KLDocument* document) { m_document = document; }

private:
    QPointer<KLDocument> m_document;
};

}
