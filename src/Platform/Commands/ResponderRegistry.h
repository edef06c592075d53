#pragma once

#include <QList>

class QObject;

namespace kiteline {

class Responder;

// Which responders stand behind an object of the window's tree: a view answers for itself, its
// controller after it. The router walks the focused object's owners up the tree and asks each
// owner's responders in order. Entries go when the owner or the responder is destroyed. Main thread only.
class ResponderRegistry
{
public:
    // Appends `responder` to the owner's responders (once).
    static void addResponder(QObject* owner, Responder* responder);
    static void removeResponder(QObject* owner, Responder* responder);
    // Removes the responder from every owner.
    static void removeResponder(Responder* responder);
    static QList<Responder*> responders(const QObject* owner);
};

}
