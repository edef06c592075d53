#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QPointer>

class QClipboard;

namespace kiteline {

// The system clipboard. Whatever the program writes after emptying it is handed to the clipboard
// at once, as one set of formats, so other applications always see a whole copy. Content from
// other applications is read with the names they commonly use for the standard types ("text/rtf"
// also as "application/rtf" or "text/richtext", "text/plain" also as "text/plain;charset=utf-8").
class GeneralPasteboard : public Pasteboard
{
public:
    GeneralPasteboard() = default;
    ~GeneralPasteboard() override;

    QString name() const override { return QStringLiteral("general"); }
    void clearContents() override;
    bool setData(const QByteArray& data, const QString& type) override;
    QStringList types() const override;
    std::optional<QByteArray> dataForType(const QString& type) const override;

private:
    QClipboard* clipboard() const;
    void publish();

    // What this program put on the clipboard since it last emptied it, in the order written.
    QList<QPair<QString, QByteArray>> m_items;
    // True from an emptying until another application fills the clipboard.
    bool m_isOwner = false;
    bool m_isPublishing = false;
    mutable QPointer<QClipboard> m_watched;
    mutable QMetaObject::Connection m_changes;
};

}
