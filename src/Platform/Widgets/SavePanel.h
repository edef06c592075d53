#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kiteline {

// Asks the user for a file to write. Panels come from `savePanel()`, which makes a file dialog
// unless a maker was set (tests answer without a person).
class SavePanel
{
public:
    static constexpr int cancelResponse = 0;
    static constexpr int okResponse = 1;

    using Factory = std::function<std::unique_ptr<SavePanel>()>;

    virtual ~SavePanel() = default;

    static std::unique_ptr<SavePanel> savePanel();
    // Replaces the maker (none puts the file dialog back) and returns the previous one.
    static Factory setFactory(Factory factory);

    bool allowsOtherFileTypes() const { return m_allowsOtherFileTypes; }
    void setAllowsOtherFileTypes(bool allows) { m_allowsOtherFileTypes = allows; }
    // Extensions without the dot; the first is the one a name gets when it has none of them.
    const QStringList& allowedFileTypes() const { return m_allowedFileTypes; }
    void setAllowedFileTypes(const QStringList& types) { m_allowedFileTypes = types; }
    // The name the panel suggests; empty leaves the panel's own.
    const QString& nameFieldStringValue() const { return m_nameFieldStringValue; }
    void setNameFieldStringValue(const QString& name) { m_nameFieldStringValue = name; }

    // Waits for the user: okResponse when a file was chosen.
    virtual int runModal() = 0;
    // The chosen file. While other types are not allowed, a name whose extension is none of the
    // allowed ones gets the first of them appended ("notes.doc" becomes "notes.doc.rtf").
    std::optional<QString> url() const;

    // The name with the extension enforced as `url` does.
    static QString enforcedFileName(const QString& path, const QStringList& allowedFileTypes);

protected:
    void setChosenPath(const QString& path) { m_chosenPath = path; }

private:
    bool m_allowsOtherFileTypes = true;
    QStringList m_allowedFileTypes;
    QString m_nameFieldStringValue;
    QString m_chosenPath;
};

}
