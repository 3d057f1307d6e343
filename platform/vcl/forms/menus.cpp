/*
 * Each menu item drives a QAction, and the tree of items is mirrored into Qt menus. Caption,
 * enabled, visible and checked changes go straight to the action. A change in the tree's shape
 * climbs to the root item, finds its menu in the shared roots() list and has that menu refill its
 * widget, submenus included. A triggered action comes back through Click to OnClick.
 */
#include "vcl/forms/menus.h"

#include "vcl/exception.h"
#include "vcl/forms/dispatch.h"
#include "vcl/forms/forms.h"
#include "win/codepage.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace vcl {

namespace {
// The menu whose root item is `root`, set by TMenu.
std::vector<std::pair<const TMenuItem*, TMenu*>>& roots() {
    static std::vector<std::pair<const TMenuItem*, TMenu*>> list;
    return list;
}
} // namespace

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner), FAction(std::make_unique<QAction>()) {
    QObject::connect(FAction.get(), &QAction::triggered, FAction.get(),
                     [this] { SafeCall(this, [this] { Click(); }); });
}

TMenuItem::~TMenuItem() {
    Destroying();
    // The parent deletes its children. Each child's destructor calls Remove here, which shrinks
    // FItems and so ends the loop; Remove skips the rebuild because this item is already being
    // destroyed.
    while (!FItems.empty())
        delete FItems.back();
    // FAction still exists here, so the parent's rebuild takes it out of the widgets before it
    // goes.
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::SetCaption(const std::string& caption) {
    FCaption = caption;
    // A separator is the line alone: some styles draw a separator's text too.
    const bool separator = caption == "-";
    FAction->setSeparator(separator);
    FAction->setText(separator ? QString() : win::ToQString(caption));
}

void TMenuItem::SetEnabled(bool value) {
    FEnabled = value;
    FAction->setEnabled(value);
}

void TMenuItem::SetVisible(bool value) {
    FVisible = value;
    FAction->setVisible(value);
}

void TMenuItem::SetChecked(bool value) {
    FChecked = value;
    // Qt ignores setChecked on an action that is not checkable, so this comes first. Once checked,
    // an item stays checkable when the mark is cleared.
    FAction->setCheckable(value || FAction->isCheckable());
    FAction->setChecked(value);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
    if (!item || item->FParent == this)
        return;
    // Leaving the old parent first keeps an item in one FItems list at most, the one its
    // destructor unlinks it from.
    if (item->FParent)
        item->FParent->Remove(item);
    item->FParent = this;
    FItems.push_back(item);
    Rebuild();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
    if (!IsDestroying())
        Rebuild();
}

QMenu* TMenuItem::SubMenu() {
    if (FItems.empty())
        return nullptr;
    if (!FSubMenu)
        FSubMenu = std::make_unique<QMenu>();
    // The QMenu is kept and refilled. Clearing it does not delete the items' actions, since the
    // items own them.
    FSubMenu->clear();
    for (TMenuItem* child : FItems) {
        if (QMenu* sub = child->SubMenu())
            child->FAction->setMenu(sub);
        FSubMenu->addAction(child->FAction.get());
    }
    return FSubMenu.get();
}

// Items not yet under a menu's root match no entry, so nothing is shown until their topmost item
// is added to one.
void TMenuItem::Rebuild() {
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    for (auto& [item, menu] : roots())
        if (item == root)
            menu->Rebuild();
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    roots().emplace_back(FItems.get(), this);
}

TMenu::~TMenu() {
    // Unregistering comes before FItems is destroyed, so no item going away can reach this menu's
    // Rebuild, whose override is already gone.
    auto& list = roots();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const auto& entry) { return entry.second == this; }),
               list.end());
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner), FMenuBar(std::make_unique<QMenuBar>()) {
    if (auto* form = dynamic_cast<TForm*>(AOwner); form && !form->Menu())
        form->SetMenu(this);
}

TMainMenu::~TMainMenu() {
    // A form that has since been given another menu keeps it.
    if (auto* form = dynamic_cast<TForm*>(Owner()); form && form->Menu() == this)
        form->SetMenu(nullptr);
}

void TMainMenu::Rebuild() {
    FMenuBar->clear();
    for (int i = 0; i < Items()->Count(); ++i) {
        TMenuItem* item = Items()->Items(i);
        if (QMenu* sub = item->SubMenu())
            item->Action()->setMenu(sub);
        FMenuBar->addAction(item->Action());
    }
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner), FMenu(std::make_unique<QMenu>()) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Rebuild() {
    FMenu->clear();
    for (int i = 0; i < Items()->Count(); ++i) {
        TMenuItem* item = Items()->Items(i);
        if (QMenu* sub = item->SubMenu())
            item->Action()->setMenu(sub);
        FMenu->addAction(item->Action());
    }
}

void TPopupMenu::Popup(int x, int y) {
    // The handler runs before the menu opens, so items it adds or removes are already in place.
    if (OnPopup)
        OnPopup(this);
    FMenu->popup(QPoint(x, y));
}

} // namespace vcl
