/*
 * Turns listener callbacks into lines of text, so a test can compare a whole run of events, order
 * included, with a plain list of strings. Each callback appends to one shared list, and callbacks
 * that carry nodes add the node titles. A test acts on the document, then calls drained(), which
 * lets pending work run and empties the list for the next step.
 */
#pragma once

#include "KLDocument/KLDocumentEventListener.h"
#include "Platform/Document/RunLoop.h"

#include <QObject>
#include <QStringList>

namespace kiteline::testing {

// Writes down every message it hears, with its arguments, as one line each.
class RecordingListener : public QObject, public KLDocumentEventListener
{
public:
    QStringList messages;

    // Each line is the callback's name without documentDid, its first letter in lower case.
    // Callbacks without arguments write nothing more.
    void documentDidReloadProject() override { messages << QStringLiteral("reloadProject"); }
    void documentDidBeginEditingSession() override { messages << QStringLiteral("beginEditingSession"); }
    void documentDidCancelEditingSession() override { messages << QStringLiteral("cancelEditingSession"); }
    void documentDidCommitEditingSession() override { messages << QStringLiteral("commitEditingSession"); }
    void documentDidChangeProjectInfo() override { messages << QStringLiteral("changeProjectInfo"); }
    void documentDidChangeBackgroundColor() override { messages << QStringLiteral("changeBackgroundColor"); }
    void documentDidChangeStyle() override { messages << QStringLiteral("changeStyle"); }
    void documentDidAddNodes(const QList<Node>& nodes) override
    {
        messages << QStringLiteral("addNodes ") + describe(nodes);
    }
    void documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation) override
    {
        // Both values go into one arg() call, so a title that itself contains "%1" or "%2" is not
        // taken for a placeholder.
        messages << QStringLiteral("updateNodes %1 %2").arg(name(operation), describe(nodes));
    }
    void documentDidDeleteNodes(const QList<Node>& nodes) override
    {
        messages << QStringLiteral("deleteNodes ") + describe(nodes);
    }
    void documentDidChangeSelection() override { messages << QStringLiteral("changeSelection"); }
    void documentDidRead() override { messages << QStringLiteral("read"); }
    void documentDidSave() override { messages << QStringLiteral("save"); }
    void documentDidBeginNodeTitleEditing() override { messages << QStringLiteral("beginNodeTitleEditing"); }
    void documentDidEndNodeTitleEditing() override { messages << QStringLiteral("endNodeTitleEditing"); }

    // "[title, title]" of the records as they were sent.
    static QString describe(const QList<Node>& nodes)
    {
        // Titles are copied into the line at once, so later changes to a node do not alter what
        // was recorded. An empty list gives "[]".
        QStringList titles;
        for (const Node& node : nodes)
            titles << node.title;
        return QStringLiteral("[") + titles.join(QStringLiteral(", ")) + QStringLiteral("]");
    }

    // Runs the main loop until every deferred delivery has happened, then hands over what was heard.
    QStringList drained()
    {
        RunLoop::drain();
        // Copied before the clear, so the next call returns just the messages that came after this
        // one.
        QStringList heard = messages;
        messages.clear();
        return heard;
    }
};

}
