/*
 * Builds a static page: one word-wrapped label above a stretch, so the text stays at the top when
 * the pane grows.
 */
#include "App/HelpPreferencesViewController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kiteline {

HelpPreferencesViewController::HelpPreferencesViewController(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HelpPreferencesViewController"));
    auto* text = new QLabel(QStringLiteral(
        "The Help menu opens the manual and the list of keyboard shortcuts, and writes to support with the "
        "facts about your system that an answer needs. You see the message in your mail program before "
        "anything is sent."));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(text);
    layout->addStretch();
    // The preferences window records this size before it first shows the pane and sizes itself
    // from it.
    resize(460, 130);
}

}
