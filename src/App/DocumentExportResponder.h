#pragma once

#include "Platform/Commands/Responder.h"

#include <QPointer>

#include <memory>

class QPrinter;
class QWidget;

namespace kiteline {

class ExportWindowController;
class WindowController;

// The export and print commands of a document window ("showExportWindow:", "printDocument:").
// The window keeps one export sheet, made on first use, and one printer whose settings carry
// over from print to print.
class DocumentExportResponder : public Responder
{
public:
    DocumentExportResponder(WindowController* controller, QWidget* window);
    ~DocumentExportResponder() override;

    bool validateMenuItem(UserInterfaceItem& item) override;

    // None until the sheet was first opened.
    ExportWindowController* exportWindowController() const { return m_exportWindowController.get(); }
    void showExportWindow();
    void printDocument();

private:
    QPointer<WindowController> m_controller;
    QPointer<QWidget> m_window;
    std::unique_ptr<ExportWindowController> m_exportWindowController;
    std::unique_ptr<QPrinter> m_printInfo;
};

}
