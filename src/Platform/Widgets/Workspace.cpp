/*
 * Filters addresses by scheme and hands accepted ones to a replaceable opener.
 */
#include "Platform/Widgets/Workspace.h"

#include <QDesktopServices>

namespace kiteline::Workspace {

namespace {

URLOpener& opener()
{
    static URLOpener current;
    return current;
}

}

// Web addresses need a host and mailto a path, so a bare "mailto:" is refused.
bool isOpenableURL(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openURL(const QUrl& url)
{
    if (!isOpenableURL(url))
        return false;
    // An empty function means the desktop's own opener.
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

// Strict parsing leaves malformed text invalid instead of repairing it.
bool openURL(const QString& address) { return openURL(QUrl(address, QUrl::StrictMode)); }

URLOpener setURLOpener(URLOpener newOpener)
{
    URLOpener previous = std::move(opener());
    opener() = std::move(newOpener);
    return previous;
}

}
