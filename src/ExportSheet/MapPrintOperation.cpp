/*
 * Prepares an offscreen GraphView once, in the constructor, and paints it on the printer when
 * asked. The constructor fixes paper size and map area in points; print scales those points to
 * printer dots. The project is read only during construction, while the printer is held by
 * reference and must outlive the operation.
 */
#include "ExportSheet/MapPrintOperation.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "Model/Project/KLProject.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace kiteline {

namespace {

MapPrintOperation::PrintPanel& installedPrintPanel()
{
    // Empty until setPrintPanel installs something, and shared by all operations.
    static MapPrintOperation::PrintPanel panel;
    return panel;
}

bool runPrintDialog(QPrinter& printer, QWidget* window)
{
    QPrintDialog dialog(&printer, window);
    return dialog.exec() == QDialog::Accepted;
}

}

MapPrintOperation::MapPrintOperation(const KLProject& project, QPrinter& printInfo)
    : m_printInfo(printInfo)
{
    m_printInfo.setPageOrientation(QPageLayout::Landscape);
    // Full page comes before the margins, because in its standard mode Qt refuses margins below
    // the printer's minimum.
    m_printInfo.setFullPage(true);
    m_printInfo.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // Read after the turn to landscape, so width and height are already swapped.
    m_paperSize = m_printInfo.pageLayout().fullRect(QPageLayout::Point).size();
    const double ratio = m_paperSize.width() / m_paperSize.height();
    const QRectF printRect = project.graph.printRect(ratio);
    // Each side is at least the paper's. On paper of 842 by 595 points, a 400 by 300 map gets
    // bounds of 842 by 595 and keeps its size, while one of 1684 by 1190 keeps its bounds and is
    // drawn at half size.
    m_viewBounds = QRectF(printRect.topLeft(),
        QSizeF(std::max(printRect.width(), m_paperSize.width()), std::max(printRect.height(), m_paperSize.height())));

    m_view = std::make_unique<GraphView>(QRectF(QPointF(0, 0), m_paperSize));
    m_view->setPrintingMode(true);
    m_view->setBounds(m_viewBounds);
    // Nodes without options of their own dock their branches as the map's base options say, as
    // on screen and in the exported pictures.
    m_view->setBaseLayoutOptions(project.baseLayoutOptions);
    m_view->setGraph(project.graph);
    m_view->setProjectStyle(project.projectStyle);
    m_view->setGrid(project.grid);
    m_view->updateLayers();
}

MapPrintOperation::~MapPrintOperation() = default;

bool MapPrintOperation::print()
{
    QPainter painter;
    if (!painter.begin(&m_printInfo))
        return false;
    // A point is 1/72 inch, so at 600 dots per inch one point becomes about 8.33 dots.
    const double scale = m_printInfo.resolution() / 72.0;
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(QPointF(0, 0), m_paperSize));
    m_view->render(painter, QRectF(QPointF(0, 0), m_paperSize));
    return painter.end();
}

bool MapPrintOperation::runOperationModalForWindow(QWidget* window)
{
    const PrintPanel& panel = installedPrintPanel();
    if (!(panel ? panel(m_printInfo, window) : runPrintDialog(m_printInfo, window)))
        return false;
    return print();
}

MapPrintOperation::PrintPanel MapPrintOperation::setPrintPanel(PrintPanel panel)
{
    // The former panel is returned so that a caller can put it back; installing an empty one
    // brings back the printer dialog.
    PrintPanel previous = std::move(installedPrintPanel());
    installedPrintPanel() = std::move(panel);
    return previous;
}

}
