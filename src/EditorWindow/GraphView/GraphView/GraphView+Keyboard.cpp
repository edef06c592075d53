/*
 * Handles the keys of the canvas. keyDown deals with Escape, Home, End and Tab first; then, with
 * exactly one node selected, a typed title character opens that node's title for editing with the
 * typed text. Other keys go to interpretKeyEvent, where unmodified arrows move the selection and
 * the rest reach passKeyOn.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Widgets/ActionSending.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/Sound.h"

#include <algorithm>

namespace kiteline {

namespace {

// Letters, marks, digits, punctuation or symbols: what a user types as a title.
bool hasTitleCharacter(const QString& characters)
{
    // Works on code points, not UTF-16 units: an emoji is stored as two surrogates, neither of
    // which is a symbol by itself. A space or control character alone does not count.
    const QList<uint> codePoints = characters.toUcs4();
    return std::any_of(codePoints.begin(), codePoints.end(), [](uint codePoint) {
        const auto c = char32_t(codePoint);
        return QChar::isLetterOrNumber(c) || QChar::isMark(c) || QChar::isPunct(c) || QChar::isSymbol(c);
    });
}

}

void GraphView::keyDown(const InputEvent& event)
{
    const QList<Node> selected = m_graph.nodes(m_selectedNodeUIDs);
    switch (event.keyCode) {
    case InputEvent::escapeKey:
        // With nothing selected, Escape falls through to interpretKeyEvent, which passes it on.
        if (!selected.isEmpty()) {
            sendAction(QStringLiteral("deselectAll:"), nullptr, Sender { .kind = Sender::Kind::view, .object = this });
            return;
        }
        break;
    case InputEvent::homeKey:
        // The second choice is tried only when the first fails; the beep means both did.
        if (!selectRootOfSelection() && !selectFirstRootNode())
            Sound::beep();
        return;
    case InputEvent::endKey: {
        if (selected.isEmpty()) {
            Sound::beep();
            return;
        }
        QList<Node> tree = m_graph.subtree(m_graph.root(selected.front()));
        if (tree.isEmpty()) {
            Sound::beep();
            return;
        }
        // The most recently modified node of the tree comes first; the stable sort lets subtree
        // order settle equal timestamps.
        std::stable_sort(tree.begin(), tree.end(),
            [](const Node& a, const Node& b) { return a.modifiedTimestamp > b.modifiedTimestamp; });
        const QList<Node> target { tree.front() };
        updateSelectionIndicators(target);
        if (GraphViewDelegate* delegate = this->delegate())
            delegate->graphViewDidChangeSelection(target, true);
        return;
    }
    case InputEvent::tabKey:
        if (selected.isEmpty())
            Sound::beep();
        else if (GraphViewDelegate* delegate = this->delegate())
            delegate->addChildNode(selected.front(), std::nullopt);
        return;
    default:
        break;
    }

    const std::optional<InputEvent> current = CurrentEvent::current();
    // CurrentEvent, when it has one, decides about Command; the event passed in is only the
    // fallback.
    const bool command = current ? current->has(InputEvent::commandKey) : event.has(InputEvent::commandKey);
    if (selected.isEmpty() || command || event.characters.isEmpty() || !hasTitleCharacter(event.characters)
        || selected.size() != 1) {
        interpretKeyEvent(event);
        return;
    }
    // Walking a copy keeps the loop valid and each layer alive even if editTitle changes
    // m_nodeLayers.
    const std::vector<std::shared_ptr<NodeLayer>> layers = m_nodeLayers;
    for (const std::shared_ptr<NodeLayer>& layer : layers) {
        if (layer->isSelected())
            editTitle(layer, false, event.characters, false, nullptr);
    }
}

void GraphView::interpretKeyEvent(const InputEvent& event)
{
    const bool plain = !event.has(InputEvent::commandKey) && !event.has(InputEvent::optionKey)
        && !event.has(InputEvent::controlKey) && !event.has(InputEvent::shiftKey);
    if (plain) {
        switch (event.keyCode) {
        case InputEvent::upArrowKey: moveUp(); return;
        case InputEvent::leftArrowKey: moveLeft(); return;
        case InputEvent::downArrowKey: moveDown(); return;
        case InputEvent::rightArrowKey: moveRight(); return;
        default: break;
        }
    }
    passKeyOn();
}

void GraphView::moveSelection(SelectionDirection direction)
{
    if (!selectNode(direction))
        Sound::beep();
}

}
