#pragma once

#include "Inspector/InspectorController.h"
#include "KLDocument/KLDocumentEventListener.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace kiteline {

class Graph;
struct Node;

// The facts of the one selected node as monospaced plain text: title, id, level, position, size,
// parent, children, creation and change times, affinities. Read-only; rebuilt whole on every change
// it hears of while shown.
class ObjectInfoInspector : public InspectorController, public KLDocumentEventListener
{
    Q_OBJECT
public:
    explicit ObjectInfoInspector(QWidget* parent = nullptr);
    ~ObjectInfoInspector() override;

    void inspectorDidShow() override;
    void inspectorDidHide() override;

    QWidget* containerView() const { return m_containerView; }
    QPlainTextEdit* infoTextView() const { return m_infoTextView; }
    QLabel* mouseLocationLabel() const { return m_mouseLocationLabel; }

    void sync();

    // The information text of a node of `graph`, each line ending in a line feed. Numbers are
    // written with a point whatever the locale; dates in the user's locale.
    static QString informationText(const Node& node, const Graph& graph);
    // A title as a quoted literal: between double quotes, with quotes, apostrophes, backslashes and
    // control characters escaped.
    static QString quotedLiteral(const QString& text);
    // Short date and medium time (with seconds) in the user's locale and time zone.
    static QString formattedTimestamp(double secondsSince1970);

    void documentDidReloadProject() override { sync(); }
    void documentDidCancelEditingSession() override { sync(); }
    void documentDidCommitEditingSession() override { sync(); }
    void documentDidChangeStyle() override { sync(); }
    void documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation) override;
    void documentDidChangeSelection() override { sync(); }
    void documentDidEndNodeTitleEditing() override { sync(); }

private:
    QPointer<QWidget> m_containerView;
    QPointer<QPlainTextEdit> m_infoTextView;
    QPointer<QLabel> m_mouseLocationLabel;
};

}
