#pragma once

#include "KLDocument/KLDocument.h"
#include "KLDocument/RecordingListener.h"
#include "Platform/Document/RunLoop.h"

#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace kiteline::testing {

// What the action printed on standard output, where the log goes.
inline QString captured(const std::function<void()>& action)
{
    ::testing::internal::CaptureStdout();
    action();
    return QString::fromStdString(::testing::internal::GetCapturedStdout());
}

// An 80 x 30 record under `parent`, not stored yet.
inline Node plainNode(const QString& title, std::optional<NodeID> parent, QPointF center)
{
    Node node(title, NodeStyle(), center, QSizeF(80, 30));
    node.parentUID = parent;
    return node;
}

// Writes the record straight into the graph, listed last among its parent's children.
inline Node insertListed(Graph& graph, const Node& node)
{
    graph.insertNode(node);
    if (node.parentUID) {
        Node record = graph.node(*node.parentUID).value();
        record.childrenUIDs.append(node.uid);
        graph.insertNode(record);
    }
    return node;
}

// A document whose messages a listener writes down, with records written into its graph by hand.
class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::drain();
        document.registerEventListener(&listener);
    }

    // Opens the session the commands run in and forgets what was heard before.
    void beginSession(const QString& name)
    {
        document.beginEditingSession(name);
        listener.drained();
    }

    const Graph& graph() const { return document.project().graph; }
    Node stored(NodeID uid) { return graph().node(uid).value(); }
    Node stored(const Node& node) { return stored(node.uid); }

    // Hand-made and damaged records no operation would write: the project is changed on a copy
    // that then replaces the document's, with no session, undo step or message.
    void editProject(const std::function<void(KLProject&)>& edit)
    {
        KLProject project = document.project();
        edit(project);
        document.setProject(project);
    }
    void editGraph(const std::function<void(Graph&)>& edit)
    {
        editProject([&](KLProject& project) { edit(project.graph); });
    }
    void setGraph(const Graph& graph)
    {
        editGraph([&](Graph& current) { current = graph; });
    }
    void insertRecord(const Node& node)
    {
        editGraph([&](Graph& graph) { graph.insertNode(node); });
    }
    Node insertListed(const Node& node)
    {
        editGraph([&](Graph& graph) { kiteline::testing::insertListed(graph, node); });
        return node;
    }

    Node add(const QString& title, std::optional<NodeID> parent, QPointF center)
    {
        return insertListed(plainNode(title, parent, center));
    }

    // Titles of the records, "?" for one that is gone.
    QStringList titlesOf(const QList<NodeID>& uids)
    {
        QStringList titles;
        for (NodeID uid : uids) {
            const std::optional<Node> node = graph().node(uid);
            titles << (node ? node->title : QStringLiteral("?"));
        }
        return titles;
    }

    QStringList childTitles(NodeID parent) { return titlesOf(stored(parent).childrenUIDs); }
    QStringList childTitles(const Node& parent) { return childTitles(parent.uid); }

    void setBaseOptions(LayoutOptions::LayoutType type, LayoutOptions::LayoutDirection direction, bool manual = false)
    {
        editProject([&](KLProject& project) {
            project.baseLayoutOptions = { type, direction, LayoutOptions::BranchType::rounded, manual };
        });
    }

    // The positions the graph holds now, by uid.
    QMap<NodeID, QPointF> centers()
    {
        QMap<NodeID, QPointF> result;
        for (const Node& node : graph().nodeBin())
            result.insert(node.uid, node.center);
        return result;
    }

    KLDocument document;
    RecordingListener listener;
};

}
