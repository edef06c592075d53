#include "Inspector/InspectorViews/StyleInspector/NodeStyleInspector/NodeStyleInspector.h"

#include "Platform/Values/FontCatalog.h"
#include "Platform/Values/FontManager.h"
#include "Platform/Widgets/PopUpButton.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace kiteline {

QStringList NodeStyleInspector::buildFontFamilyList()
{
    const QStringList names = FontManager::installedFamilyNames();
    const QSet<QString> unique(names.begin(), names.end());
    QStringList families(unique.begin(), unique.end());
    // Plain code-point order: no locale collation, upper case before lower case.
    std::sort(families.begin(), families.end(),
        [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return families;
}

void NodeStyleInspector::loadFontFamilyList()
{
    // Reading every family is slow on a machine with many fonts, so it runs on a thread of its
    // own; the list comes back by value on the main thread, and is dropped when the inspector went
    // away meanwhile.
    QPointer<NodeStyleInspector> inspector(this);
    QThread* queue = QThread::create([inspector] {
        const QStringList families = buildFontFamilyList();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [inspector, families] {
                if (inspector)
                    inspector->fillFontNameDropdown(families);
            },
            Qt::QueuedConnection);
    });
    queue->setObjectName(QStringLiteral("Font Enumeration Queue"));
    m_fontEnumeration = queue;
    connect(queue, &QThread::finished, queue, &QObject::deleteLater);
    queue->start();
}

void NodeStyleInspector::fillFontNameDropdown(const QStringList& families)
{
    fontNameDropdown->removeAllItems();
    for (const QString& family : families)
        fontNameDropdown->addItemWithTitle(family);
    updateFontSection();
    emit fontFamilyListDidFill();
}

void NodeStyleInspector::menuWillOpen()
{
    // Made once per item and kept, so later openings only redo the item that lost its face.
    const double size = QFontInfo(fontNameDropdown->font()).pixelSize();
    for (int i = 0; i < fontNameDropdown->count(); ++i) {
        if (fontNameDropdown->itemData(i, Qt::FontRole).isValid())
            continue;
        const std::optional<Font> font = FontManager::fontWithName(fontNameDropdown->itemText(i), size);
        if (font)
            fontNameDropdown->setItemData(i, qfont(*font), Qt::FontRole);
    }
}

void NodeStyleInspector::menuDidClose()
{
    const std::optional<QString> title = fontNameDropdown->titleOfSelectedItem();
    if (!title)
        return;
    const int index = fontNameDropdown->indexOfItemWithTitle(*title);
    if (index >= 0)
        fontNameDropdown->setItemData(index, QVariant(), Qt::FontRole);
}

}
