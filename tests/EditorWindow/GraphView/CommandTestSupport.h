#pragma once

#include "ControllerTestSupport.h"
#include "KLDocument/DocumentTestSupport.h"
#include "Model/Foundation/Settings.h"

#include <QHash>
#include <QStringList>

namespace kiteline::testing {

// The document window of ControllerFixture on the registered default settings with collisions
// off, so nodes stay where the commands put them. The map, built through the document:
//
//   Root (0, 0) with children A (with children A1, A2), B and C; a second root Other below.
class CommandFixture : public ControllerFixture
{
protected:
    void SetUp() override
    {
        settings.settings().registerDefaults(defaultSettings());
        settings.settings().setBool(settingsKey::isCollisionDetectionEnabled, false);
        ControllerFixture::SetUp();
        for (const Node& node : graph().nodeBin())
            m_titles.insert(node.uid, node.title);
    }

    void buildMap() override
    {
        document.beginEditingSession(QStringLiteral("Build"));
        root = document.createRootNode(QStringLiteral("Root"), QPointF(0, 0), false);
        a = *document.createChildNode(root, QStringLiteral("A"), std::nullopt, true, false);
        b = *document.createChildNode(stored(root), QStringLiteral("B"), std::nullopt, true, false);
        c = *document.createChildNode(stored(root), QStringLiteral("C"), std::nullopt, true, false);
        a1 = *document.createChildNode(stored(a), QStringLiteral("A1"), std::nullopt, true, false);
        a2 = *document.createChildNode(stored(a), QStringLiteral("A2"), std::nullopt, true, false);
        other = document.createRootNode(QStringLiteral("Other"), QPointF(0, 600), false);
        document.commitEditingSession();
        document.undoManager()->clear();
        RunLoop::drain();
        root = stored(root);
        a = stored(a);
        b = stored(b);
        c = stored(c);
        a1 = stored(a1);
        a2 = stored(a2);
    }

    // The node of the map as built, by title.
    Node node(const QString& title) const
    {
        for (const Node* n : { &root, &a, &b, &c, &a1, &a2, &other })
            if (n->title == title)
                return *n;
        ADD_FAILURE() << "no node " << title.toStdString();
        return Node();
    }
    QList<Node> nodes(const QStringList& titles) const
    {
        QList<Node> result;
        for (const QString& title : titles)
            result.append(node(title));
        return result;
    }

    // The project's selection by the titles of the map as built; "(gone)" marks ids the graph no
    // longer holds.
    QStringList selectionTitles() const
    {
        QStringList result;
        for (NodeID uid : document.project().selectedNodeUIDs) {
            QString title = m_titles.value(uid, QStringLiteral("?"));
            if (!graph().node(uid))
                title += QStringLiteral(" (gone)");
            result << title;
        }
        return result;
    }

    // Selected ids written straight into the project, as no command would leave them.
    void editProjectSelection(const QList<NodeID>& uids)
    {
        KLProject project = document.project();
        project.selectedNodeUIDs = uids;
        document.setProject(project);
        document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
        RunLoop::drain();
    }

    QList<Node> documentSelectionNodes() const { return controller->documentSelection(); }

    bool contains(const Node& node) const { return graph().node(node.uid).has_value(); }

    ScopedSettings settings;
    Node c, a2;

private:
    QHash<NodeID, QString> m_titles;
};

}
