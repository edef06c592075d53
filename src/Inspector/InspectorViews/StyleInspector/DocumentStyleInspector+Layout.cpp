/*
 * Translates between the document's base layout options and the titles of the layout pop-ups.
 * syncLayoutControls() selects items from the options; changeLayout() reads all the controls back,
 * whichever one was used, and lays the graph out again in one editing session. The titles serve as
 * keys in both directions, and the direction pop-up's titles depend on the layout type, so the
 * items' wording is part of the logic here.
 */
#include "Inspector/InspectorViews/StyleInspector/DocumentStyleInspector.h"

#include <QCheckBox>
#include <QComboBox>

#include <optional>

namespace kiteline {

namespace {

// These titles must match, letter for letter, the items buildControls() puts in the pop-ups. A
// title that differs is neither selected by a sync nor recognised by changeLayout().
const QString horizontalTitle = QStringLiteral("Horizontal");
const QString verticalTitle = QStringLiteral("Vertical");
const QString leftToRightTitle = QStringLiteral("Left to Right");
const QString rightToLeftTitle = QStringLiteral("Right to Left");
const QString topDownTitle = QStringLiteral("Top-Down");
const QString bottomUpTitle = QStringLiteral("Bottom-Up");
const QString balancedTitle = QStringLiteral("Balanced");
const QString roundedTitle = QStringLiteral("Rounded");
const QString angularTitle = QStringLiteral("Angular");
const QString lineTitle = QStringLiteral("Line");

int itemWithTitle(const QComboBox* popUp, const QString& title)
{
    // Gives -1 when no item has the title.
    return popUp->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void retitle(QComboBox* popUp, const QString& from, const QString& to)
{
    const int index = itemWithTitle(popUp, from);
    // An item that already has its new title isn't found under the old one, so the retitling can
    // be repeated on every sync.
    if (index >= 0)
        popUp->setItemText(index, to);
}

// A title that isn't in the pop-up yields index -1, which leaves it without a selected item.
void selectItemWithTitle(QComboBox* popUp, const QString& title) { popUp->setCurrentIndex(itemWithTitle(popUp, title)); }

std::optional<QString> titleOfSelectedItem(const QComboBox* popUp)
{
    // Keeps "nothing selected" apart from an item's text, so the caller can leave the option as it
    // was.
    if (popUp->currentIndex() < 0)
        return std::nullopt;
    return popUp->currentText();
}

}

void DocumentStyleInspector::syncLayoutControls()
{
    KLDocument* current = document();
    if (!current)
        return;
    const LayoutOptions& options = current->project().baseLayoutOptions;
    switch (options.branchType) {
    case LayoutOptions::BranchType::rounded: selectItemWithTitle(m_branchTypeSelector, roundedTitle); break;
    case LayoutOptions::BranchType::angular: selectItemWithTitle(m_branchTypeSelector, angularTitle); break;
    case LayoutOptions::BranchType::line: selectItemWithTitle(m_branchTypeSelector, lineTitle); break;
    }
    const bool vertical = options.layoutType == LayoutOptions::LayoutType::vertical;
    // The direction items are retitled for the layout type before one is selected.
    if (vertical) {
        retitle(m_layoutDirectionSelector, leftToRightTitle, topDownTitle);
        retitle(m_layoutDirectionSelector, rightToLeftTitle, bottomUpTitle);
    } else {
        retitle(m_layoutDirectionSelector, topDownTitle, leftToRightTitle);
        retitle(m_layoutDirectionSelector, bottomUpTitle, rightToLeftTitle);
    }
    selectItemWithTitle(m_layoutTypeSelector, vertical ? verticalTitle : horizontalTitle);
    switch (options.layoutDirection) {
    case LayoutOptions::LayoutDirection::ascending:
        selectItemWithTitle(m_layoutDirectionSelector, vertical ? topDownTitle : leftToRightTitle);
        break;
    case LayoutOptions::LayoutDirection::descending:
        selectItemWithTitle(m_layoutDirectionSelector, vertical ? bottomUpTitle : rightToLeftTitle);
        break;
    case LayoutOptions::LayoutDirection::balanced: selectItemWithTitle(m_layoutDirectionSelector, balancedTitle); break;
    }
    // The checkbox says "Automatic Layout", the opposite of the option, so the value is negated
    // here and again in changeLayout().
    m_isLayoutManualCheckbox->setChecked(!options.isManual);
}

void DocumentStyleInspector::changeLayout(QObject* sender)
{
    KLDocument* current = document();
    if (!current)
        return;
    current->beginEditingSession(QStringLiteral("Change Layout Options"));

    // A pop-up without a selected item, or with a title of neither set, keeps that field.
    LayoutOptions options = current->project().baseLayoutOptions;
    if (const std::optional<QString> title = titleOfSelectedItem(m_layoutTypeSelector)) {
        if (*title == horizontalTitle)
            options.layoutType = LayoutOptions::LayoutType::horizontal;
        else if (*title == verticalTitle)
            options.layoutType = LayoutOptions::LayoutType::vertical;
    }
    // Both wordings of a direction are accepted because the pop-up is retitled only at the next
    // sync. When the user switches from Horizontal to Vertical, it can still read "Left to Right"
    // here; that gives ascending, which the sync then shows as "Top-Down".
    if (const std::optional<QString> title = titleOfSelectedItem(m_layoutDirectionSelector)) {
        if (*title == leftToRightTitle || *title == topDownTitle)
            options.layoutDirection = LayoutOptions::LayoutDirection::ascending;
        else if (*title == rightToLeftTitle || *title == bottomUpTitle)
            options.layoutDirection = LayoutOptions::LayoutDirection::descending;
        else if (*title == balancedTitle)
            options.layoutDirection = LayoutOptions::LayoutDirection::balanced;
    }
    if (const std::optional<QString> title = titleOfSelectedItem(m_branchTypeSelector)) {
        if (*title == roundedTitle)
            options.branchType = LayoutOptions::BranchType::rounded;
        else if (*title == angularTitle)
            options.branchType = LayoutOptions::BranchType::angular;
        else if (*title == lineTitle)
            options.branchType = LayoutOptions::BranchType::line;
    }
    options.isManual = !m_isLayoutManualCheckbox->isChecked();
    // Stored before the balancing and layout below, so that both find the new options in the
    // document.
    current->setBaseLayoutOptions(options);

    // Choosing a direction or layout type balances the nodes whatever the direction; choosing a
    // branch type never does. The checkbox isn't a combo box, so it takes the other branch and
    // balances only when the direction is balanced.
    if (qobject_cast<QComboBox*>(sender)) {
        if (sender == m_layoutDirectionSelector || sender == m_layoutTypeSelector)
            current->balanceAllNodes();
    } else if (options.layoutDirection == LayoutOptions::LayoutDirection::balanced) {
        current->balanceAllNodes();
    }
    // Runs after every change, including one that balanced nothing, and before the commit, so the
    // new positions belong to the same session.
    current->autoLayoutGraph(true);
    if (current->isInEditingSession())
        current->commitEditingSession();
}

}
