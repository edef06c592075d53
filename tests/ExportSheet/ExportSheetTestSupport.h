#pragma once

#include "ExportSheet/OffscreenMapRenderer.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Widgets/SavePanel.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kiteline::exportsheettest {

// A save panel that answers as the test says and remembers what it was asked.
struct ScriptedSavePanels
{
    struct Asked
    {
        QStringList allowedFileTypes;
        bool allowsOtherFileTypes = true;
        QString nameFieldStringValue;
    };

    // The file the next panels choose; none cancels them.
    std::optional<QString> answer;
    QList<Asked> asked;

    ScriptedSavePanels()
    {
        m_previous = SavePanel::setFactory([this] { return std::make_unique<Panel>(*this); });
    }
    ~ScriptedSavePanels() { SavePanel::setFactory(std::move(m_previous)); }

private:
    class Panel final : public SavePanel
    {
    public:
        explicit Panel(ScriptedSavePanels& script)
            : m_script(script)
        {
        }
        int runModal() override
        {
            m_script.asked.append({ allowedFileTypes(), allowsOtherFileTypes(), nameFieldStringValue() });
            if (!m_script.answer)
                return cancelResponse;
            setChosenPath(*m_script.answer);
            return okResponse;
        }

    private:
        ScriptedSavePanels& m_script;
    };

    SavePanel::Factory m_previous;
};

// A node of the given size centred on `center`.
inline Node sizedNode(const QString& title, QPointF center, QSizeF size, std::optional<NodeID> parent = std::nullopt)
{
    Node node(title, NodeStyle(), center, size);
    node.parentUID = parent;
    return node;
}

// Settings of their own with the registered defaults, the offscreen renderer and a document with
// a root and a child, for every test of the sheet.
class ExportSheetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.settings().registerDefaults(defaultSettings());
        m_previousRenderer = KLDocument::mapRenderer();
        KLDocument::setMapRenderer(std::make_shared<OffscreenMapRenderer>());
        KLProject project = document.project();
        Node root = sizedNode(QStringLiteral("Root"), QPointF(0, 0), QSizeF(80, 30));
        const Node child = sizedNode(QStringLiteral("Child"), QPointF(150, 0), QSizeF(80, 30), root.uid);
        root.childrenUIDs.append(child.uid);
        project.graph.insertNodes({ root, child });
        document.setProject(project);
    }
    void TearDown() override { KLDocument::setMapRenderer(m_previousRenderer); }

    QString path(const QString& name) const { return folder.filePath(name); }
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScopedSettings settings;
    KLDocument document;
    QTemporaryDir folder;

private:
    std::shared_ptr<MapRenderer> m_previousRenderer;
};

// What pdfinfo says of the file: "Pages" and "Page size" among others; empty without pdfinfo.
inline QMap<QString, QString> pdfInfo(const QString& path)
{
    QMap<QString, QString> info;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty())
        return info;
    QProcess process;
    process.start(tool, { path });
    process.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            info.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return info;
}

}
