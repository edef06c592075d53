#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace kiteline {

// Hands addresses to the user's default applications (browser, mail program). Only absolute http,
// https and mailto addresses are opened; anything else (files, other schemes, unparseable text)
// is ignored, so a text from a document can never start a program or open a local file.
namespace Workspace {

// True when the address was handed on; whether a program took it is not known.
bool openURL(const QString& address);
bool openURL(const QUrl& url);

bool isOpenableURL(const QUrl& url);

// Tests replace the opener (the desktop's by default) and get the previous one back.
using URLOpener = std::function<void(const QUrl& url)>;
URLOpener setURLOpener(URLOpener opener);

}

}
