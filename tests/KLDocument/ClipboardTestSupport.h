#pragma once

#include "KLDocument/DocumentTestSupport.h"
#include "KLDocument/PasteboardTypes.h"
#include "Model/Foundation/Settings.h"
#include "Model/Graph/Node+JSON.h"
#include "Platform/Pasteboard/NamedPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

namespace kiteline::testing {

// What another application puts on the clipboard, formats in order.
inline void putOnClipboard(const QList<QPair<QString, QByteArray>>& formats)
{
    auto* mime = new QMimeData;
    for (const auto& format : formats)
        mime->setData(format.first, format.second);
    QGuiApplication::clipboard()->setMimeData(mime);
}

inline QStringList clipboardFormats() { return QGuiApplication::clipboard()->mimeData()->formats(); }

inline QByteArray clipboardData(const QString& format)
{
    return QGuiApplication::clipboard()->mimeData()->data(format);
}

inline QStringList titles(const QList<Node>& nodes)
{
    QStringList result;
    for (const Node& node : nodes)
        result << node.title;
    return result;
}

// A board that takes nothing: the one way a copy meets a refused write.
class RefusingPasteboard : public NamedPasteboard
{
public:
    RefusingPasteboard()
        : NamedPasteboard(QStringLiteral("refusing"))
    {
    }
    bool setData(const QByteArray&, const QString&) override { return false; }
};

// A document on the registered default settings with collisions off, so pasted nodes stay where
// they are put, holding the tree Root > (A > A1, B) with its own odd style.
class ClipboardFixture : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        settings.settings().registerDefaults(defaultSettings());
        settings.settings().setBool(settingsKey::isCollisionDetectionEnabled, false);
        putOnClipboard({});
        root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
        a = add(QStringLiteral("A"), root.uid, QPointF(150, -40));
        a1 = add(QStringLiteral("A1"), a.uid, QPointF(300, -40));
        b = add(QStringLiteral("B"), root.uid, QPointF(150, 40));
        editGraph([](Graph& graph) {
            for (Node node : graph.allNodes()) {
                node.style.textColor = Color::sRGB(0.8, 0.1, 0.2);
                node.style.font = Font::named(QStringLiteral("Nimbus Sans"), 31);
                graph.insertNode(node);
            }
        });
        root = stored(root);
        a = stored(a);
        a1 = stored(a1);
        b = stored(b);
    }

    // The node list on the clipboard, as written.
    QList<Node> clipboardNodes() { return nodesFromPropertyList(clipboardData(nodesPasteboardType)); }

    ScopedSettings settings;
    Node root, a, a1, b;
};

}
