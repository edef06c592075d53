/*
 * Supplies a node style inspector attached to a small document, with helpers that turn control
 * state into plain lists a test can compare. Setup builds the node trees, attaches the inspector
 * and waits for its font families before showing it. Tests then change the selection or a node
 * through the fixture, which passes selection changes on to the document's listeners. A pinned
 * font catalogue stays in force for the fixture's whole life, so the menus do not depend on the
 * fonts of the machine.
 */
#pragma once

#include "Inspector/CustomViews/OVClickableBorderedView.h"
#include "Inspector/CustomViews/OVColorWell.h"
#include "Inspector/CustomViews/OVIconSegmentControl.h"
#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"
#include "KLDocument/DocumentTestSupport.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Values/FontCatalog.h"
#include "Platform/Widgets/ActionSlider.h"
#include "Platform/Widgets/Popover.h"
#include "Platform/Widgets/PopUpButton.h"
#include "Platform/Widgets/SegmentedControl.h"
#include "Platform/Widgets/Stepper.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace kiteline::testing {

// The faces the tests' font catalogue knows, all drawn in DejaVu Sans so sizes are the same everywhere.
inline QStringList pinnedFaceNames()
{
    // The families are uneven on purpose of coverage: "Helvetica Neue" has four faces, "Duo Sans"
    // has no italic, and "Odd Sans" has no face under its bare name.
    return { QStringLiteral("Helvetica Neue"), QStringLiteral("Helvetica Neue Bold"),
        QStringLiteral("Helvetica Neue Italic"), QStringLiteral("Helvetica Neue Bold Italic"),
        QStringLiteral("Duo Sans"), QStringLiteral("Duo Sans Bold"), QStringLiteral("Slant Sans"),
        QStringLiteral("Slant Sans Bold Oblique"), QStringLiteral("Odd Sans Light Italic"),
        QStringLiteral("Odd Sans Semibold") };
}

// Keeps the order of the control's items and returns an empty list when none is selected.
inline QStringList selectedIdentifiers(const OVIconSegmentControl* control)
{
    QStringList identifiers;
    for (const OVIconSegmentControl::Item& item : control->items()) {
        if (item.isSelected)
            identifiers << item.identifier;
    }
    return identifiers;
}

// Edits a copy of the items and hands it back through setItems, since changing the copy alone
// would not reach the control. An identifier that matches no item clears the selection.
inline void selectOnly(OVIconSegmentControl* control, const QString& identifier)
{
    QList<OVIconSegmentControl::Item> items = control->items();
    for (OVIconSegmentControl::Item& item : items)
        item.isSelected = item.identifier == identifier;
    control->setItems(items);
}

// Entry i is the state of segment i, so a test can compare the whole control at once.
inline QList<bool> segmentStates(const SegmentedControl* control)
{
    QList<bool> states;
    for (int i = 0; i < control->segmentCount(); ++i)
        states << control->isSelectedForSegment(i);
    return states;
}

inline QStringList itemTitles(const PopUpButton* popUp)
{
    QStringList titles;
    for (int i = 0; i < popUp->count(); ++i)
        titles << popUp->itemText(i);
    return titles;
}

// A shown inspector over a document holding root R with mains A and B, A's child C, and a second
// tree R2 with its main D. The font list has arrived before a test starts.
class NodeStyleInspectorFixture : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Parents are added before their children, because a child needs the uid its parent got.
        r = add(QStringLiteral("R"), std::nullopt, QPointF(0, 0));
        a = add(QStringLiteral("A"), r.uid, QPointF(200, -50));
        b = add(QStringLiteral("B"), r.uid, QPointF(200, 50));
        c = add(QStringLiteral("C"), a.uid, QPointF(400, -50));
        r2 = add(QStringLiteral("R2"), std::nullopt, QPointF(0, 500));
        d = add(QStringLiteral("D"), r2.uid, QPointF(200, 500));
        inspector = std::make_unique<NodeStyleInspector>();
        QSignalSpy filled(inspector.get(), &NodeStyleInspector::fontFamilyListDidFill);
        inspector->setDocument(&document);
        // The spy's wait counts only signals sent while it runs the event loop, so the list has to
        // arrive after setDocument returns. It gives up after 10 seconds.
        EXPECT_TRUE(filled.wait(10000)) << "the font family list arrives";
        inspector->inspectorDidShow();
        listener.drained();
    }

    // Destroys the inspector while the document it points to still exists.
    void TearDown() override { inspector.reset(); }

    // Selects the nodes as the canvas does and lets the inspector hear of it.
    void select(const QList<Node>& nodes)
    {
        document.selectNodes(nodes);
        document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
        listener.drained();
    }

    void editNode(const Node& node, const std::function<void(Node&)>& edit)
    {
        editGraph([&](Graph& graph) {
            // Looks the node up afresh by uid, so edits made since the caller's copy was taken are
            // kept. The uid must still be in the graph.
            Node record = graph.node(node.uid).value();
            edit(record);
            graph.insertNode(record);
        });
    }

    UndoStack& undo() { return *document.undoManager(); }

    // Declared ahead of the inspector, so it is in place before the inspector is built and is
    // destroyed after it.
    ScopedFontCatalog fonts { FontCatalog::pinned(pinnedFaceNames()) };
    // Copies from setup; editNode does not update them, so their style can fall behind the
    // document while the uid still finds the node.
    Node r, a, b, c, r2, d;
    std::unique_ptr<NodeStyleInspector> inspector;
};

}
