#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kiteline {

// Asks the user for one file to read. Panels come from `openPanel()`, which makes a file dialog
// unless a maker was set (tests answer without a person).
class OpenPanel
{
public:
    static constexpr int cancelResponse = 0;
    static constexpr int okResponse = 1;

    using Factory = std::function<std::unique_ptr<OpenPanel>()>;

    virtual ~OpenPanel() = default;

    static std::unique_ptr<OpenPanel> openPanel();
    // Replaces the maker (none puts the file dialog back) and returns the previous one.
    static Factory setFactory(Factory factory);

    // Only picture files the image reader knows.
    bool allowsOnlyImages() const { return m_allowsOnlyImages; }
    void setAllowsOnlyImages(bool only) { m_allowsOnlyImages = only; }

    // Waits for the user, application-modal: okResponse when a file was chosen.
    virtual int runModal() = 0;
    std::optional<QString> url() const;

protected:
    void setChosenPath(const QString& path) { m_chosenPath = path; }

private:
    bool m_allowsOnlyImages = false;
    QString m_chosenPath;
};

}
