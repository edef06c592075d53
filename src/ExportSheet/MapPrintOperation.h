#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace kiteline {

class GraphView;
struct KLProject;

// Prints a whole map on one landscape page: the map's print rectangle for the paper's proportions
// is shrunk to fit when it is larger than the paper and drawn at its natural size from the page's
// top-left corner when it is smaller. Every operation sets landscape, the full page and zero
// margins on the printer again, whatever was chosen in an earlier print dialog.
class MapPrintOperation
{
public:
    // Asks the user how to print; true to print. A dialog of the printer unless replaced.
    using PrintPanel = std::function<bool(QPrinter& printer, QWidget* window)>;

    // `printInfo` is the document's own printer, kept across prints.
    MapPrintOperation(const KLProject& project, QPrinter& printInfo);
    ~MapPrintOperation();

    QPrinter& printInfo() const { return m_printInfo; }
    // In points, after the turn to landscape.
    QSizeF paperSize() const { return m_paperSize; }
    // The part of the map drawn onto the paper.
    QRectF viewBounds() const { return m_viewBounds; }
    GraphView& view() const { return *m_view; }

    // Draws the page on the printer; false when the printer could not be started.
    bool print();
    // Shows the print panel on `window` and prints when the user confirms; false otherwise.
    bool runOperationModalForWindow(QWidget* window);

    static PrintPanel setPrintPanel(PrintPanel panel);

private:
    QPrinter& m_printInfo;
    QSizeF m_paperSize;
    QRectF m_viewBounds;
    std::unique_ptr<GraphView> m_view;
};

}
