/*
 * Builds a toolbar from a list of identified items, lays them out in one row and keeps that row
 * lined up with the window's split views. Changes to the item list go through makeItem and then
 * rebuildRow, which refills the row's layout from the list. The layout shares spare width among
 * flexible spaces, while updateTrackingWidths sizes the tracking dividers from the splitters'
 * positions whenever an event filter or a splitter signal reports a move. Clicks travel from a
 * button through its item to the chain of the window. Edits made by the user are written to the
 * settings store and read back when a delegate is set.
 */
#include "Platform/Widgets/Toolbar.h"

#include "Platform/Runtime/SettingsStore.h"
#include "Platform/Widgets/ActionSending.h"
#include "Platform/Widgets/ValidatedAction.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace kiteline {

namespace {

// One store provider shared by all toolbars. It starts as an empty function, so callers test it
// before calling it, and then test the pointer it returns.
Toolbar::ConfigurationStore& configurationStore()
{
    static Toolbar::ConfigurationStore store;
    return store;
}

constexpr int spaceWidth = 8;
// A spacer that only sizes itself: the row lays it out like any other item.
const char* const trackingTargetProperty = "kitelineTrackingTarget";
const char* const centeredProperty = "kitelineCentered";

// Goes by size policy, not by identifier: a delegate's view whose horizontal policy expands is
// laid out like a flexible space, starting from zero width instead of its preferred one.
bool isFlexible(const QLayoutItem* item)
{
    const QWidget* widget = item->widget();
    return widget && (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
}

// Reads the mark that rebuildRow leaves on each view, so the layout needs no knowledge of items or
// identifiers.
bool isCentered(const QLayoutItem* item) { return item->widget() && item->widget()->property(centeredProperty).toBool(); }

// The toolbar's row: items at their preferred widths from left to right, the room left over shared
// by the flexible spaces. When some items are to be centred, the flexible spaces before them take
// what puts the run of centred items in the middle of the row, as far as the room allows, and
// those after them take the rest.
class ToolbarRowLayout : public QLayout
{
public:
    explicit ToolbarRowLayout(QWidget* parent)
        : QLayout(parent)
    {
    }
    // QLayout leaves its items to the subclass. Only the layout items are deleted here; the
    // widgets belong to the toolbar items.
    ~ToolbarRowLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // Gives null for an index out of range, which is how Qt's own walks over a layout find the
    // end.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    // Hands the item to the caller, who must delete it. Null for a bad index ends the destructor's
    // loop.
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem* item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override { return total([](const QLayoutItem* item) { return item->sizeHint(); }); }
    // Flexible items count as nothing here because they can shrink to zero, so they never stop the
    // window from getting narrower.
    QSize minimumSize() const override
    {
        return total([](const QLayoutItem* item) { return isFlexible(item) ? QSize(0, 0) : item->minimumSize(); });
    }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        const QRect area = contentsRect();
        QList<QLayoutItem*> shown;
        // Hidden widgets report themselves empty. Leaving them out here also drops the spacing
        // they would have brought.
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty())
                shown.append(item);
        QList<int> widths;
        int used = std::max(0, int(shown.size()) - 1) * spacing();
        for (const QLayoutItem* item : shown) {
            // Flexible items start at zero so that `used` holds only the fixed widths and the
            // gaps; shareRoom then fills in their widths.
            widths.append(isFlexible(item) ? 0 : item->sizeHint().width());
            used += widths.last();
        }
        // The middle of the toolbar that holds the row, which may sit off its centre.
        int middle = area.width() / 2;
        if (const QWidget* row = parentWidget(); row && row->parentWidget()) {
            const QWidget* bar = row->parentWidget();
            // Maps the toolbar's middle into the row's coordinates and then takes off the left
            // margin, since shareRoom counts from the start of the contents.
            middle = row->mapFrom(bar, QPoint(bar->width() / 2, 0)).x() - area.left();
        }
        shareRoom(shown, widths, area.width() - used, middle);
        int x = area.left();
        for (int i = 0; i < shown.size(); ++i) {
            QLayoutItem* item = shown[i];
            // A view whose vertical policy can grow gets the full height of the row. Others keep
            // their preferred height, cut to the row's, and are centred vertically.
            const bool tall = item->widget() && (item->widget()->sizePolicy().verticalPolicy() & QSizePolicy::GrowFlag);
            const int height = tall ? area.height() : std::min(area.height(), item->sizeHint().height());
            item->setGeometry(QRect(x, area.top() + (area.height() - height) / 2, widths[i], height));
            x += widths[i] + spacing();
        }
    }

private:
    // Adds up widths and takes the greatest height over the items that are not empty, using `size`
    // to measure each one. Negative widths, which Qt uses for "no hint", count as zero.
    template<typename Size> QSize total(Size size) const
    {
        int width = 0;
        int height = 0;
        int shown = 0;
        for (const QLayoutItem* item : m_items) {
            if (item->isEmpty())
                continue;
            const QSize itemSize = size(item);
            width += std::max(0, itemSize.width());
            height = std::max(height, itemSize.height());
            ++shown;
        }
        const QMargins margins = contentsMargins();
        return QSize(width + std::max(0, shown - 1) * spacing() + margins.left() + margins.right(),
            height + margins.top() + margins.bottom());
    }

    // Gives `room` pixels to the flexible spaces among `items`, whose other widths are set.
    // `middle` is where the centred run is to be centred, from the left of the row's contents.
    void shareRoom(const QList<QLayoutItem*>& items, QList<int>& widths, int room, int middle) const
    {
        // With nothing to share, the flexible spaces keep the zero width they were given.
        if (room <= 0)
            return;
        QList<int> before;
        QList<int> after;
        int first = -1;
        int last = -1;
        for (int i = 0; i < items.size(); ++i) {
            // The run goes from the first centred item to the last, so any item standing between
            // them is centred along with them.
            if (isCentered(items[i])) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        for (int i = 0; i < items.size(); ++i) {
            if (!isFlexible(items[i]))
                continue;
            // With no centred item, every flexible space lands in `before` and together they take
            // all the room. A flexible space inside the run lands in neither list and stays at
            // zero.
            if (first < 0 || i < first)
                before.append(i);
            else if (i > last)
                after.append(i);
        }
        // Without a flexible space after the run, those before it take everything, which pushes
        // the run to the right instead of centring it.
        int roomBefore = room;
        if (first >= 0 && !after.isEmpty()) {
            roomBefore = 0;
            if (!before.isEmpty()) {
                int run = (last - first) * spacing();
                for (int i = first; i <= last; ++i)
                    run += widths[i];
                int start = 0;
                for (int i = 0; i < first; ++i)
                    start += widths[i] + spacing();
                // Example with 4 pixel gaps and contents 400 wide: a 40 button, a space, a centred
                // 100 item, a space and an 80 button leave 164 of room. With the middle at 200,
                // the run should start at 150 and the items before it already take 48, so 102 goes
                // before and 62 after. The clamp keeps both shares from going negative when the
                // sides are too uneven.
                roomBefore = std::clamp(middle - run / 2 - start, 0, room);
            }
        }
        share(before, roomBefore, widths);
        share(after, room - roomBefore, widths);
    }

    // Splits the room evenly and gives the leftover pixels to the first spaces, so the widths add
    // up exactly: 10 among 3 gives 4, 3, 3. An empty list never reaches the division.
    static void share(const QList<int>& spaces, int room, QList<int>& widths)
    {
        for (int k = 0; k < spaces.size(); ++k)
            widths[spaces[k]] = room / int(spaces.size()) + (k < room % int(spaces.size()) ? 1 : 0);
    }

    QList<QLayoutItem*> m_items;
};

}

// ---- ToolbarItem

ToolbarItem::ToolbarItem(const QString& identifier, QObject* parent)
    : QObject(parent)
    , m_identifier(identifier)
{
}

// Both are guarded pointers: if the view's parent widget or the action's owner has deleted them
// already, they are null and nothing is deleted twice.
ToolbarItem::~ToolbarItem()
{
    delete m_view;
    delete m_menuForm;
}

void ToolbarItem::setToolTip(const QString& toolTip) { m_toolTip = toolTip; }

void ToolbarItem::setView(QWidget* view)
{
    // Setting the same view again must stop here, or the next step would delete the view being
    // set.
    if (m_view == view)
        return;
    delete m_view;
    m_view = view;
    if (auto* button = qobject_cast<QToolButton*>(view)) {
        // Toolbar buttons leave the keyboard focus where it is, so commands reach the canvas or the
        // text being edited rather than the button.
        button->setFocusPolicy(Qt::NoFocus);
        // Qt has already flipped a checkable button when this signal arrives, so flipping it again
        // restores the earlier state before the action goes out.
        connect(button, &QToolButton::clicked, this, [this] {
            QToolButton* clicked = this->button();
            // A push-on/push-off button shows the state its validator gives, not its own flip.
            if (clicked && clicked->isCheckable())
                clicked->setChecked(!clicked->isChecked());
            sendAction();
        });
    }
}

QToolButton* ToolbarItem::button() const { return qobject_cast<QToolButton*>(m_view.data()); }

// Takes ownership as setView does: the old action is deleted, and triggering the new one sends the
// same action as a click on the view.
void ToolbarItem::setMenuFormRepresentation(QAction* item)
{
    if (m_menuForm == item)
        return;
    delete m_menuForm;
    m_menuForm = item;
    if (item)
        connect(item, &QAction::triggered, this, [this] { sendAction(); });
}

// An item without a view counts as disabled.
bool ToolbarItem::isEnabled() const { return m_view && m_view->isEnabled(); }

void ToolbarItem::setEnabled(bool enabled)
{
    if (m_view)
        m_view->setEnabled(enabled);
    if (m_menuForm)
        m_menuForm->setEnabled(enabled);
}

UserInterfaceItem::State ToolbarItem::state() const
{
    QToolButton* button = this->button();
    return button && button->isChecked() ? State::on : State::off;
}

// Does nothing for a button that cannot be checked or a view that is no button. Any state other
// than on unchecks the button.
void ToolbarItem::setState(State state)
{
    if (QToolButton* button = this->button())
        if (button->isCheckable())
            button->setChecked(state == State::on);
}

bool ToolbarItem::sendAction()
{
    // Without a view there is no window whose chain could be searched, so an item not yet given
    // one cannot send.
    if (m_selector.isEmpty() || !m_view)
        return false;
    const Sender sender { Sender::Kind::toolbarItem, m_tag, QString(), m_view.data() };
    return sendActionInWindow(m_selector, m_view->window(), sender);
}

// ---- TrackingSeparatorToolbarItem

TrackingSeparatorToolbarItem::TrackingSeparatorToolbarItem(
    const QString& identifier, QSplitter* splitView, int dividerIndex, QObject* parent)
    : ToolbarItem(identifier, parent)
    , m_splitView(splitView)
    , m_dividerIndex(dividerIndex)
{
    auto* spacer = new QWidget;
    // Zero until Toolbar::updateTrackingWidths measures the splitter. A fixed width also keeps the
    // row from treating the spacer as flexible.
    spacer->setFixedWidth(0);
    spacer->setProperty(trackingTargetProperty, true);
    setView(spacer);
}

// ---- Toolbar

Toolbar::Toolbar(const QString& identifier, QWidget* parent)
    : QToolBar(parent)
    , m_identifier(identifier)
{
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    // This policy is what makes Qt call contextMenuEvent, where the customisation menu is built.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Keeps the entry that shows or hides the toolbar out of the main window's own popup menu.
    toggleViewAction()->setVisible(false);
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("ToolbarRow"));
    auto* layout = new ToolbarRowLayout(m_row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    // The row must spread over the toolbar's width, or the flexible spaces would have no room to
    // share.
    m_row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // When the row is resized, dividers measured from its right edge need new widths.
    m_row->installEventFilter(this);
    addWidget(m_row);
    ValidatedAction::addValidator(this, [this] { validateVisibleItems(); });
}

// Items have no QObject parent, so nothing else would free them. Their views go with them, before
// the base class deletes the row.
Toolbar::~Toolbar() { qDeleteAll(m_items); }

void Toolbar::setConfigurationStore(ConfigurationStore store) { configurationStore() = std::move(store); }

// Autosaving must be switched on before this call for a saved arrangement to be used, since this
// is where it is read. Passing null only forgets the delegate and leaves the present items in
// place.
void Toolbar::setDelegate(ToolbarDelegate* delegate)
{
    m_delegate = delegate;
    if (!delegate)
        return;
    QStringList identifiers = delegate->toolbarDefaultItemIdentifiers(this);
    if (m_autosavesConfiguration && configurationStore())
        if (SettingsStore* store = configurationStore()())
            if (const auto saved = store->value(configurationKey()))
                identifiers = saved->toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    setItems(identifiers);
}

void Toolbar::setDisplayMode(DisplayMode mode)
{
    m_displayMode = mode;
    switch (mode) {
    case DisplayMode::iconOnly:
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case DisplayMode::labelOnly:
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    case DisplayMode::iconAndLabel:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    }
    // The buttons sit in the row, not directly in the QToolBar, so the style has to be handed to
    // each one. makeItem does the same for items made later.
    for (ToolbarItem* item : m_items)
        if (QToolButton* button = item->button())
            button->setToolButtonStyle(toolButtonStyle());
}

void Toolbar::setCenteredItemIdentifiers(const QSet<QString>& identifiers)
{
    if (m_centeredItemIdentifiers == identifiers)
        return;
    m_centeredItemIdentifiers = identifiers;
    // The marks that the layout reads are set on the views only while the row is rebuilt.
    rebuildRow();
}

void Toolbar::setSidebarSplitView(QSplitter* splitView)
{
    if (m_sidebarSplitView == splitView)
        return;
    m_sidebarSplitView = splitView;
    // Rebuilding installs the event filters on the new splitter and measures the dividers against
    // it.
    rebuildRow();
}

QStringList Toolbar::itemIdentifiers() const
{
    QStringList identifiers;
    for (const ToolbarItem* item : m_items)
        identifiers.append(item->itemIdentifier());
    return identifiers;
}

ToolbarItem* Toolbar::itemWithIdentifier(const QString& identifier) const
{
    for (ToolbarItem* item : m_items)
        if (item->itemIdentifier() == identifier)
            return item;
    return nullptr;
}

void Toolbar::insertItemWithItemIdentifier(const QString& identifier, int index)
{
    ToolbarItem* item = makeItem(identifier, true);
    if (!item)
        return;
    if (index < 0 || index > m_items.size())
        index = int(m_items.size());
    m_items.insert(index, item);
    rebuildRow();
    saveConfiguration();
}

void Toolbar::removeItemAtIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Deletes the item together with its view, so any pointer to either must not be used after
    // this call.
    delete m_items.takeAt(index);
    rebuildRow();
    saveConfiguration();
}

void Toolbar::restoreDefaultItems()
{
    if (!m_delegate)
        return;
    setItems(m_delegate->toolbarDefaultItemIdentifiers(this));
    // The defaults are saved as an explicit list, so with autosaving on, later loads read that
    // list and not the delegate's current defaults.
    saveConfiguration();
}

void Toolbar::validateVisibleItems()
{
    for (ToolbarItem* item : m_items)
        item->validate();
}

// Returns an item the caller owns, or null for an identifier nobody makes. `willBeInserted` is
// false when the context menu only wants to read the palette label.
ToolbarItem* Toolbar::makeItem(const QString& identifier, bool willBeInserted)
{
    ToolbarItem* item = nullptr;
    if (identifier == flexibleSpaceItemIdentifier || identifier == spaceItemIdentifier) {
        item = new ToolbarItem(identifier);
        auto* spacer = new QWidget;
        if (identifier == flexibleSpaceItemIdentifier)
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        else
            spacer->setFixedWidth(spaceWidth);
        item->setView(spacer);
    } else if (identifier == sidebarTrackingSeparatorItemIdentifier) {
        item = new TrackingSeparatorToolbarItem(identifier, m_sidebarSplitView, 0);
    } else if (m_delegate) {
        item = m_delegate->toolbarItemForItemIdentifier(this, identifier, willBeInserted);
    }
    if (item) {
        // Drops any parent the delegate gave it, so that the item list, or the menu's temporary
        // pointer, is the sole owner.
        item->setParent(nullptr);
        if (QWidget* view = item->view())
            view->setObjectName(identifier);
        if (QToolButton* button = item->button())
            button->setToolButtonStyle(toolButtonStyle());
    }
    return item;
}

// Replaces all items, skipping identifiers that make none. It does not save, so loading an
// arrangement never writes it back; callers that change it for the user save afterwards.
void Toolbar::setItems(const QStringList& identifiers)
{
    qDeleteAll(m_items);
    m_items.clear();
    for (const QString& identifier : identifiers)
        if (ToolbarItem* item = makeItem(identifier, true))
            m_items.append(item);
    rebuildRow();
}

void Toolbar::rebuildRow()
{
    QLayout* layout = m_row->layout();
    // Removes only the layout items. The views survive and are added again below in the order of
    // the list.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    for (ToolbarItem* item : m_items) {
        if (auto* tracking = qobject_cast<TrackingSeparatorToolbarItem*>(item))
            track(tracking->splitView());
        if (QWidget* view = item->view()) {
            view->setParent(m_row);
            view->setProperty(centeredProperty, m_centeredItemIdentifiers.contains(item->itemIdentifier()));
            layout->addWidget(view);
            // Qt hides a widget when it gets a new parent, so a freshly added view must be shown
            // explicitly.
            view->show();
        }
    }
    track(m_sidebarSplitView);
    updateTrackingWidths();
}

// May run many times for one splitter: Qt keeps a single copy of an event filter on an object, and
// the unique connection refuses duplicates. That check works only for member functions, so the
// slot cannot become a lambda.
void Toolbar::track(QSplitter* splitter)
{
    if (!splitter)
        return;
    splitter->installEventFilter(this);
    for (int i = 0; i < splitter->count(); ++i)
        splitter->widget(i)->installEventFilter(this);
    connect(splitter, &QSplitter::splitterMoved, this, &Toolbar::updateTrackingWidths, Qt::UniqueConnection);
}

void Toolbar::saveConfiguration()
{
    if (!m_autosavesConfiguration || !configurationStore())
        return;
    if (SettingsStore* store = configurationStore()())
        store->setValue(configurationKey(), itemIdentifiers().join(QLatin1Char(',')));
}

// Each tracking divider is as wide as it takes for what follows it to start right of its split
// view's divider, measured from the row's edge on the divider's side, so the flexible spaces
// between them do not feed back into the width.
void Toolbar::updateTrackingWidths()
{
    QWidget* window = this->window();
    for (int i = 0; i < m_items.size(); ++i) {
        auto* tracking = qobject_cast<TrackingSeparatorToolbarItem*>(m_items[i]);
        if (!tracking || !tracking->view())
            continue;
        // The sidebar divider asks the toolbar for its splitter because the item holds the one
        // known when it was made, and setSidebarSplitView may have been called since.
        QSplitter* splitter = tracking->itemIdentifier() == sidebarTrackingSeparatorItemIdentifier
            ? m_sidebarSplitView.data()
            : tracking->splitView();
        int width = 0;
        // Divider n lies between panes n and n + 1, so the pane after it must exist for there to
        // be anything to follow.
        const int handleIndex = tracking->dividerIndex() + 1;
        if (splitter && window && handleIndex < splitter->count()) {
            QWidget* before = splitter->widget(handleIndex - 1);
            QWidget* after = splitter->widget(handleIndex);
            // A hidden pane leaves no divider to line up with, and the width falls to zero. mapTo
            // below needs the window to be an ancestor of the pane, hence the last test.
            const bool showing = before && after && !before->isHidden() && !after->isHidden()
                && after->window() == window;
            if (showing) {
                const int target = after->mapTo(window, QPoint(0, 0)).x();
                const int rowLeft = m_row->mapTo(window, QPoint(0, 0)).x();
                const int spacing = m_row->layout()->spacing();
                const bool leading = tracking->itemIdentifier() == sidebarTrackingSeparatorItemIdentifier;
                if (leading) {
                    int used = m_row->layout()->contentsMargins().left();
                    for (int j = 0; j < i; ++j)
                        if (QWidget* view = m_items[j]->view())
                            used += view->sizeHint().width() + spacing;
                    // Example: with the pane starting at 240, the row at 0, a left margin of 4 and
                    // one 32 wide button before the divider, 40 is used and the width is 200. The
                    // divider then ends at 240 and the next item starts one gap later, at 244.
                    width = target - rowLeft - used;
                } else {
                    int used = m_row->layout()->contentsMargins().right();
                    for (int j = i + 1; j < m_items.size(); ++j)
                        if (QWidget* view = m_items[j]->view())
                            used += view->sizeHint().width() + spacing;
                    // The same sum from the other side: the distance from the split view's divider
                    // to the row's right edge, less the right margin and the items that follow
                    // with their gaps.
                    width = rowLeft + m_row->width() - target - used;
                }
            }
        }
        // Clamped because the items on the measured side may already reach past the split view's
        // divider.
        tracking->view()->setFixedWidth(std::max(0, width));
    }
}

// Watches the row, the splitters and their panes. It only takes note of the event and passes it
// on, so the watched widgets still handle it themselves.
bool Toolbar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        updateTrackingWidths();
        break;
    default:
        break;
    }
    return QToolBar::eventFilter(watched, event);
}

void Toolbar::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_allowsUserCustomization || !m_delegate)
        return;
    QMenu menu(this);
    const QStringList current = itemIdentifiers();
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget* view = m_items[i]->view();
        // Finds the item under the pointer by mapping the click into each view's own coordinates,
        // so a click on empty toolbar space offers no removal.
        if (view && view->rect().contains(view->mapFromGlobal(event->globalPos()))) {
            const QString label = m_items[i]->paletteLabel().isEmpty() ? QStringLiteral("Item") : m_items[i]->paletteLabel();
            menu.addAction(QStringLiteral("Remove “%1”").arg(label), this, [this, i] { removeItemAtIndex(i); });
            menu.addSeparator();
            break;
        }
    }
    for (const QString& identifier : m_delegate->toolbarAllowedItemIdentifiers(this)) {
        // Spaces are plain entries without a check mark because a toolbar can hold several of
        // them; each choice appends another.
        const bool isSpace = identifier == flexibleSpaceItemIdentifier || identifier == spaceItemIdentifier;
        if (isSpace) {
            const QString title = identifier == flexibleSpaceItemIdentifier ? QStringLiteral("Add Flexible Space")
                                                                            : QStringLiteral("Add Space");
            menu.addAction(title, this, [this, identifier] { insertItemWithItemIdentifier(identifier, -1); });
            continue;
        }
        // A temporary item made only to read its label and freed at the end of this pass.
        std::unique_ptr<ToolbarItem> probe(makeItem(identifier, false));
        if (!probe)
            continue;
        QAction* entry = menu.addAction(probe->paletteLabel());
        entry->setCheckable(true);
        // Must come before the connection below: checking the entry emits toggled, which would
        // insert a second copy of an item already present.
        entry->setChecked(current.contains(identifier));
        connect(entry, &QAction::toggled, this, [this, identifier](bool on) {
            if (on)
                insertItemWithItemIdentifier(identifier, -1);
            else
                removeItemAtIndex(int(itemIdentifiers().indexOf(identifier)));
        });
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("Restore Default Items"), this, [this] { restoreDefaultItems(); });
    // Blocks until the menu closes, which keeps the menu and its entries alive on the stack while
    // a choice is carried out.
    menu.exec(event->globalPos());
}

}
