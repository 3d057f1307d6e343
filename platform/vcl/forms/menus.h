#pragma once
// Menus: items with captions, enabling, checks and click events, in a main
// menu (the form's menu bar) or a pop-up menu.

#include "vcl/component.h"
#include "vcl/forms/export.h"

#include <QAction>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace vcl {

class TMenu;

class KLSVCLFORMS_EXPORT TMenuItem : public TComponent {
    VCL_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // "-" makes a separator.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const;
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    TMenuItem* Parent() const { return FParent; }

    // Runs OnClick, as choosing the item does.
    virtual void Click();
    TNotifyEvent OnClick;

    QAction* Action() const { return FAction.get(); }
    // The submenu of an item that has items.
    QMenu* SubMenu();

private:
    void Rebuild();
    std::string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    int FHelpContext = 0;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    std::unique_ptr<QAction> FAction;
    std::unique_ptr<QMenu> FSubMenu;
    friend class TMenu;
};

class KLSVCLFORMS_EXPORT TMenu : public TComponent {
    VCL_CLASS(TMenu, TComponent)
public:
    ~TMenu() override;
    // The invisible root whose items are the menu's entries.
    TMenuItem* Items() const { return FItems.get(); }

protected:
    explicit TMenu(TComponent* AOwner);
    // Shows the root's entries in the menu's widget.
    virtual void Rebuild() = 0;

private:
    friend class TMenuItem;
    std::unique_ptr<TMenuItem> FItems;
};

class KLSVCLFORMS_EXPORT TMainMenu : public TMenu {
    VCL_CLASS(TMainMenu, TMenu)
public:
    // Becomes the menu of an owning form that has none yet.
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    QMenuBar* MenuBar() const { return FMenuBar.get(); }

protected:
    void Rebuild() override;

private:
    std::unique_ptr<QMenuBar> FMenuBar;
};

class KLSVCLFORMS_EXPORT TPopupMenu : public TMenu {
    VCL_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    // Opens the menu at a screen position; returns at once.
    void Popup(int x, int y);
    QMenu* Menu() const { return FMenu.get(); }

    TNotifyEvent OnPopup;

protected:
    void Rebuild() override;

private:
    std::unique_ptr<QMenu> FMenu;
};

} // namespace vcl
