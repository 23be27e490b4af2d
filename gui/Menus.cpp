/*
 * This file turns trees of menu items into Windows menus and routes their commands and owner-draw
 * messages back to the items. Each item holds its children, its parent and a command id. A change
 * to any item calls Changed, which climbs to the root item's TMenu, and that menu rebuilds its
 * HMENU if one has already been built. AppendTo writes each visible item into the HMENU with the
 * item's address as item data, and FromData checks that address against the set of live items
 * before the measure and draw handlers use it. A main menu can merge another main menu's bar items
 * by group index, offsetting their ids by MergedIdBase. A popup menu tracks the user's choice and
 * clicks the item whose command matches.
 */
#include "gui/Menus.h"

#include <algorithm>
#include <unordered_set>

#include "gui/Forms.h"
#include "gui/Graphics.h"
#include "gui/SysLocale.h"
#include "gui/ImgList.h"
#include "gui/base/SysUtils.h"

namespace {
// Command ids for items whose owner is not a form come from this counter, which grows by one per
// item.
UINT nextFreeCommand = 0x4000;

// The items alive now: an owner-draw message names its item by address. Never freed, so items
// that go with static objects at the program's end still find it.
std::unordered_set<const TMenuItem*>& LiveItems()
{
    static auto* items = new std::unordered_set<const TMenuItem*>;
    return *items;
}

struct KeyName {
    WORD key;
    const char* name;
};
// These names are used both to write and to parse shortcut text.
constexpr KeyName keyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},   {VK_END, "End"},    {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};
// This array and the one after it are parallel: index i pairs a prefix with its modifier flag.
constexpr const char* shiftNames[] = {"Shift+", "Ctrl+", "Alt+"};
constexpr TShortCut shiftFlags[] = {scShift, scCtrl, scAlt};

std::string KeyText(WORD key)
{
    // The virtual-key codes of digits and letters equal their ASCII codes, so the key is its own
    // name.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    // For example, VK_F5 gives "F5".
    if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
    for (const KeyName& k : keyNames)
        if (k.key == key) return k.name;
    // An empty name means the key has none, and ShortCutToText then returns an empty text.
    return "";
}

// The canvas for measuring items: a screen-compatible DC.
struct MeasureCanvas {
    MeasureCanvas() : dc(CreateCompatibleDC(nullptr)) { canvas.SetHandle(dc); }
    ~MeasureCanvas()
    {
        // The canvas lets go of the DC before it is deleted.
        canvas.SetHandle(nullptr);
        DeleteDC(dc);
    }
    HDC dc;
    TCanvas canvas;
};

std::string ItemText(const TMenuItem& item)
{
    std::string text = item.Caption();
    // For example, "&Open" with Ctrl+O gives "&Open\tCtrl+O", where the tab separates the caption
    // from the shortcut column.
    if (std::string keys = ShortCutToText(item.ShortCut()); !keys.empty()) text += "\t" + keys;
    return text;
}

UINT NewCommand(TComponent* owner)
{
    if (auto* f = dynamic_cast<TForm*>(owner)) return f->NextMenuCommand();
    return nextFreeCommand++;
}
} // namespace

std::string ShortCutToText(TShortCut shortCut)
{
    // The low byte is the key and the modifier flags lie above it. For example, scCtrl | 'S' gives
    // "Ctrl+S", with the prefixes always in the order Shift, Ctrl, Alt.
    std::string key = KeyText(shortCut & 0xFF);
    if (key.empty()) return "";
    std::string text;
    for (int i = 0; i < 3; ++i)
        if (shortCut & shiftFlags[i]) text += shiftNames[i];
    return text + key;
}

TShortCut TextToShortCut(const std::string& text)
{
    std::string rest = text;
    TShortCut shift = 0;
    // Passes repeat until no prefix matches, so prefixes can come in any order. The size test
    // leaves at least one character for the key. For example, "Alt+Ctrl+F5" yields scAlt | scCtrl
    // with the rest "F5".
    for (bool found = true; found;) {
        found = false;
        for (int i = 0; i < 3; ++i)
            if (rest.size() > std::string(shiftNames[i]).size() &&
                SameText(rest.substr(0, strlen(shiftNames[i])), shiftNames[i])) {
                shift |= shiftFlags[i];
                rest.erase(0, strlen(shiftNames[i]));
                found = true;
            }
    }
    // The first key code whose name matches the rest wins. A rest with no matching key gives 0,
    // even when modifiers were found.
    for (WORD key = 1; key < 0x100; ++key)
        if (std::string name = KeyText(key); !name.empty() && SameText(name, rest))
            return static_cast<TShortCut>(shift | key);
    return 0;
}

// The address is registered so that owner-draw messages can find this item.
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(NewCommand(owner)) { LiveItems().insert(this); }

TMenuItem::~TMenuItem()
{
    // The item is unregistered first, so owner-draw messages no longer resolve to it. csDestroying
    // then makes Changed a no-op during teardown.
    LiveItems().erase(this);
    SetState(csDestroying);
    for (TMenuItem* i : items_) {
        // parent_ is cleared before each delete, so the child's destructor does not call Remove
        // and alter items_ while this loop walks it. Children that have an owner are only
        // detached.
        i->parent_ = nullptr;
        if (!i->Owner()) delete i;
    }
    items_.clear();
    // Leaving the parent calls its Changed, which rebuilds the menu without this item.
    if (parent_) parent_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& c)
{
    // The caption always triggers a rebuild, even when it is unchanged. The other setters below
    // return early when the value is the same.
    caption_ = c;
    Changed();
}

void TMenuItem::SetChecked(bool v)
{
    if (v == checked_) return;
    checked_ = v;
    Changed();
}

void TMenuItem::SetEnabled(bool v)
{
    if (v == enabled_) return;
    enabled_ = v;
    Changed();
}

void TMenuItem::SetVisible(bool v)
{
    if (v == visible_) return;
    visible_ = v;
    Changed();
}

void TMenuItem::SetBreak(TMenuBreak v)
{
    if (v == break_) return;
    break_ = v;
    Changed();
}

void TMenuItem::SetRadioItem(bool v)
{
    if (v == radioItem_) return;
    radioItem_ = v;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut v)
{
    if (v == shortCut_) return;
    shortCut_ = v;
    Changed();
}

void TMenuItem::SetDefault(bool v)
{
    if (v == default_) return;
    default_ = v;
    Changed();
}

TBitmap& TMenuItem::Bitmap()
{
    // The bitmap is created on first access. HasBitmap does not create one.
    if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
    return *bitmap_;
}

bool TMenuItem::HasBitmap() const { return bitmap_ && !bitmap_->Empty(); }

void TMenuItem::SetImageIndex(int v)
{
    if (v == imageIndex_) return;
    imageIndex_ = v;
    Changed();
}

void TMenuItem::SetSubMenuImages(TCustomImageList* list)
{
    subMenuImages_ = list;
    Changed();
}

TCustomImageList* TMenuItem::GetImageList() const
{
    // The images for this item come from its parent's subMenuImages_ first, then from the root
    // menu's Images.
    if (parent_ && parent_->subMenuImages_) return parent_->subMenuImages_;
    TMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    // An item that has a parent is taken out of it first, so it never sits in two lists.
    if (item->parent_) item->parent_->Remove(item);
    item->parent_ = this;
    // For example, with 3 children, -5 becomes 0 and 99 becomes 3.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    Changed();
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TMenuItem::InsertNewLineAfter(TMenuItem* after)
{
    // This returns -1 when after is not a child. The new item has the caption "-", which this file
    // treats as a separator everywhere.
    const int at = IndexOf(after);
    if (at < 0) return -1;
    auto* line = new TMenuItem(Owner());
    line->caption_ = "-";
    Insert(at + 1, line);
    return at + 1;
}

bool TMenuItem::IsInMainMenuLine() const
{
    // Only a root item has menu_ set, so this is true for the top-level items of a main menu's
    // bar.
    return parent_ && parent_->menu_ && dynamic_cast<TMainMenu*>(parent_->menu_);
}

void TMenuItem::Remove(TMenuItem* item)
{
    // Every occurrence of the item is removed.
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->parent_ = nullptr;
    Changed();
}

void TMenuItem::Clear()
{
    // Each deleted child's destructor calls Remove on this item, which shrinks items_, so the loop
    // ends once all children are gone.
    while (!items_.empty())
        delete items_.back();
}

TMenuItem* TMenuItem::Find(const std::string& caption) const
{
    auto plain = [](std::string s) {
        // Ampersands are removed from both sides, so "&File" matches "File".
        s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
        return s;
    };
    for (TMenuItem* i : items_)
        if (SameText(plain(i->caption_), plain(caption))) return i;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const
{
    // The climb ends at the root item, whose menu_ is set only when a TMenu owns it.
    const TMenuItem* i = this;
    while (i->parent_)
        i = i->parent_;
    return i->menu_;
}

void TMenuItem::SetGroupIndex(int v)
{
    // For example, 300 becomes 255.
    v = std::clamp(v, 0, 255);
    if (v == groupIndex_) return;
    groupIndex_ = v;
    Changed();
}

void TMenuItem::Changed()
{
    if (InState(csDestroying)) return;
    // Any change rebuilds the whole menu, and nothing is rebuilt while the item or the menu is
    // being destroyed.
    if (TMenu* m = GetParentMenu(); m && !m->InState(csDestroying)) m->Rebuild();
}

void TMenuItem::Click()
{
    if (enabled_ && OnClick) OnClick(this);
}

void TMenuItem::AppendTo(HMENU menu, bool ownerDraw, UINT idBase) const
{
    // These are reset first, so a hidden item or a failed insert keeps no stale position for
    // ItemRect.
    ownerMenu_ = nullptr;
    menuIndex_ = -1;
    if (!visible_) return;
    std::string text = ItemText(*this);
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    const bool line = caption_ == "-";
    // Separators get no string.
    mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | (line ? 0 : MIIM_STRING);
    mi.fType = (line ? MFT_SEPARATOR : 0) | (ownerDraw ? MFT_OWNERDRAW : 0) | (radioItem_ ? MFT_RADIOCHECK : 0) |
               (break_ == mbBreak      ? MFT_MENUBREAK
                : break_ == mbBarBreak ? MFT_MENUBARBREAK
                                       : 0);
    mi.fState = (checked_ ? MFS_CHECKED : 0) | (enabled_ ? 0 : MFS_GRAYED) | (default_ ? MFS_DEFAULT : 0);
    // WM_COMMAND carries the id in the low word of wParam, so the id is masked to 16 bits.
    mi.wID = (command_ + idBase) & 0xFFFF;
    // FromData looks this address up again when an owner-draw message arrives.
    mi.dwItemData = reinterpret_cast<ULONG_PTR>(this);
    mi.dwTypeData = text.data();
    if (!items_.empty()) {
        mi.fMask |= MIIM_SUBMENU;
        // The submenu is filled recursively before this item is inserted, and it is destroyed here
        // if the insert fails.
        mi.hSubMenu = CreatePopupMenu();
        for (TMenuItem* i : items_)
            i->AppendTo(mi.hSubMenu, ownerDraw, idBase);
    }
    const int at = GetMenuItemCount(menu);
    if (!InsertMenuItemA(menu, static_cast<UINT>(at), TRUE, &mi)) {
        if (mi.hSubMenu) DestroyMenu(mi.hSubMenu);
        return;
    }
    ownerMenu_ = menu;
    // menuIndex_ counts only the siblings that were inserted, since hidden items are skipped.
    menuIndex_ = at;
}

RECT TMenuItem::ItemRect(HWND window) const
{
    RECT r{};
    // An item not in a live menu, or a failed lookup, gives an empty rectangle.
    if (!ownerMenu_ || !IsMenu(ownerMenu_) || !GetMenuItemRect(window, ownerMenu_, static_cast<UINT>(menuIndex_), &r))
        return RECT{};
    return r;
}

TMenuItem* TMenuItem::FromData(ULONG_PTR data)
{
    auto* item = reinterpret_cast<TMenuItem*>(data);
    // The pointer is checked against the live set before any use, so data naming a destroyed item
    // yields null.
    return LiveItems().contains(item) ? item : nullptr;
}

void TMenuItem::MeasureItem(TCanvas& canvas, int& width, int& height)
{
    if (OnMeasureItem) {
        OnMeasureItem(this, &canvas, width, height);
        return;
    }
    if (caption_ == "-") {
        width = 0;
        // A separator is half a menu line high.
        height = GetSystemMetrics(SM_CYMENU) / 2;
        return;
    }
    SIZE size = canvas.TextExtent(ItemText(*this));
    // Items outside the bar get room for a check mark on both sides plus 8 pixels. For example, a
    // text 60 wide with a check mark width of 15 gives 98. Bar items get only the text width.
    width = size.cx + (IsInMainMenuLine() ? 0 : 2 * GetSystemMetrics(SM_CXMENUCHECK) + 8);
    height = std::max<int>(size.cy + 4, GetSystemMetrics(SM_CYMENU));
}

void TMenuItem::AdvancedDrawItem(TCanvas& canvas, const RECT& rect, TOwnerDrawState state)
{
    if (OnAdvancedDrawItem) {
        OnAdvancedDrawItem(this, &canvas, rect, state);
        return;
    }
    const bool selected = (state & odSelected) != 0;
    canvas.Brush().SetColor(selected ? clHighlight : clMenu);
    canvas.FillRect(rect);
    if (caption_ == "-") {
        // This is a band 2 pixels high at the middle of the rectangle. For example, top 0 and
        // bottom 10 give 4 to 6.
        RECT line{rect.left, (rect.top + rect.bottom) / 2 - 1, rect.right, (rect.top + rect.bottom) / 2 + 1};
        DrawEdge(canvas.Handle(), &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    SetBkMode(canvas.Handle(), TRANSPARENT);
    // A disabled item is drawn gray even when it is selected.
    SetTextColor(canvas.Handle(), ColorToRGB(!enabled_  ? clGrayText
                                             : selected ? clHighlightText
                                                        : SysColor(COLOR_MENUTEXT)));
    RECT text = rect;
    // Items outside the bar leave room for the check mark and are left-aligned. Bar items are
    // centred.
    text.left += IsInMainMenuLine() ? 0 : GetSystemMetrics(SM_CXMENUCHECK) + 4;
    text.right -= 4;
    const UINT align = IsInMainMenuLine() ? DT_CENTER : DT_LEFT;
    DrawTextA(canvas.Handle(), caption_.c_str(), -1, &text, align | DT_VCENTER | DT_SINGLELINE);
    if (std::string keys = ShortCutToText(shortCut_); !keys.empty())
        DrawTextA(canvas.Handle(), keys.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

bool TMenuItem::MeasureItemMessage(MEASUREITEMSTRUCT& m)
{
    // Returning false means the message was not handled here, either because it is not for a menu
    // or because no live item matches.
    if (m.CtlType != ODT_MENU) return false;
    TMenuItem* item = FromData(m.itemData);
    if (!item) return false;
    MeasureCanvas c;
    if (Screen) c.canvas.Font() = Screen->MenuFont();
    // The default item is measured in bold, the same font DrawItemMessage uses to draw it.
    if (item->default_) c.canvas.Font().SetStyle(c.canvas.Font().Style() | fsBold);
    int w = static_cast<int>(m.itemWidth), h = static_cast<int>(m.itemHeight);
    item->MeasureItem(c.canvas, w, h);
    // Negative sizes from a handler are clamped to 0.
    m.itemWidth = static_cast<UINT>(std::max(w, 0));
    m.itemHeight = static_cast<UINT>(std::max(h, 0));
    return true;
}

bool TMenuItem::DrawItemMessage(const DRAWITEMSTRUCT& d)
{
    if (d.CtlType != ODT_MENU) return false;
    TMenuItem* item = FromData(d.itemData);
    if (!item) return false;
    // SaveDC and RestoreDC undo the font, colour and background-mode changes made on the DC
    // Windows passed in. The canvas lets go of the DC in the inner scope before it is restored.
    const int saved = SaveDC(d.hDC);
    {
        TCanvas canvas;
        canvas.SetHandle(d.hDC);
        if (Screen) canvas.Font() = Screen->MenuFont();
        if (item->default_) canvas.Font().SetStyle(canvas.Font().Style() | fsBold);
        item->AdvancedDrawItem(canvas, d.rcItem, d.itemState);
        canvas.SetHandle(nullptr);
    }
    RestoreDC(d.hDC, saved);
    return true;
}

void TMenuItem::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "Caption")) SetCaption(v.AsString());
    else if (SameText(name, "Hint")) SetHint(v.AsString());
    else if (SameText(name, "Checked")) SetChecked(v.AsBool());
    else if (SameText(name, "Enabled")) SetEnabled(v.AsBool());
    else if (SameText(name, "Visible")) SetVisible(v.AsBool());
    else if (SameText(name, "ShortCut"))
        SetShortCut(v.kind == TPropValue::String ? TextToShortCut(v.AsString()) : static_cast<TShortCut>(v.AsInt()));
    else if (SameText(name, "RadioItem")) SetRadioItem(v.AsBool());
    else if (SameText(name, "Default")) SetDefault(v.AsBool());
    else if (SameText(name, "ImageIndex")) SetImageIndex(v.AsInt());
    else if (SameText(name, "Break"))
        SetBreak(SameText(v.AsIdent(), "mbBreak")      ? mbBreak
                 : SameText(v.AsIdent(), "mbBarBreak") ? mbBarBreak
                                                       : mbNone);
    else if (SameText(name, "GroupIndex")) SetGroupIndex(v.AsInt());
    else TComponent::SetProperty(name, v);
}

void TMenuItem::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    if (SameText(event, "OnClick")) OnClick = h.As<TNotifyEvent>(event);
    else TComponent::SetEventHandler(event, h);
}

void TMenuItem::Notification(TComponent* c)
{
    if (c == subMenuImages_) subMenuImages_ = nullptr;
}

void TMenuItem::SetParentComponent(TComponent* parent)
{
    // The item is placed under a parent item, or under a menu's root item.
    if (auto* item = dynamic_cast<TMenuItem*>(parent)) item->Add(this);
    else if (auto* menu = dynamic_cast<TMenu*>(parent)) menu->Items()->Add(this);
}

// ---- TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu()
{
    // The destroying state is set first, so the items' Changed calls do not rebuild while the root
    // is deleted.
    SetState(csDestroying);
    items_->menu_ = nullptr;
    delete items_;
}

HMENU TMenu::Handle()
{
    // The menu is built on first request. Rebuild only replaces a handle that already exists, so
    // changes made before then cost nothing.
    if (!handle_) handle_.reset(Build());
    return handle_.get();
}

void TMenu::Rebuild()
{
    if (handle_) handle_.reset(Build());
}

void TMenu::SetOwnerDraw(bool v)
{
    if (v == ownerDraw_) return;
    ownerDraw_ = v;
    Rebuild();
}

void TMenu::SetImages(TCustomImageList* list)
{
    images_ = list;
    Rebuild();
}

void TMenu::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "OwnerDraw")) SetOwnerDraw(v.AsBool());
    else if (SameText(name, "AutoMerge")) SetAutoMerge(v.AsBool());
    else if (SameText(name, "ParentBiDiMode")) SetParentBiDiMode(v.AsBool());
    else if (SameText(name, "BiDiMode")) {
        static const char* const modes[] = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                            "bdRightToLeftReadingOnly"};
        // Each name's position is the TBiDiMode value it is cast to. A name that is not listed
        // goes to UnknownProperty.
        for (int i = 0; i < 4; ++i)
            if (SameText(v.AsIdent(), modes[i])) return SetBiDiMode(static_cast<TBiDiMode>(i));
        UnknownProperty(name);
    } else TComponent::SetProperty(name, v);
}

TBiDiMode TMenu::BiDiMode() const
{
    // When following its parent, the menu takes its owner control's mode; an owner that is not a
    // control gives left-to-right.
    if (!parentBiDiMode_) return biDiMode_;
    const auto* control = dynamic_cast<const TControl*>(Owner());
    return control ? control->BiDiMode() : bdLeftToRight;
}

void TMenu::SetBiDiMode(TBiDiMode mode)
{
    biDiMode_ = mode;
    parentBiDiMode_ = false;
}

// Right-to-left applies only under a Middle East locale.
bool TMenu::IsRightToLeft() const { return SysLocale().MiddleEast && BiDiMode() != bdLeftToRight; }

void TMenu::Notification(TComponent* c)
{
    if (c == images_) images_ = nullptr;
}

TMenuItem* TMenu::FindItem(UINT command) const
{
    // This is a depth-first search that skips the root, since the root also has a command id.
    // Hidden items are found too, and the first match wins.
    std::vector<TMenuItem*> stack{items_};
    while (!stack.empty()) {
        TMenuItem* i = stack.back();
        stack.pop_back();
        if (i != items_ && i->Command() == command) return i;
        for (int k = 0; k < i->Count(); ++k)
            stack.push_back(i->Items(k));
    }
    return nullptr;
}

TMainMenu::~TMainMenu()
{
    // The merge link is undone in both directions, so neither menu keeps a pointer to this one.
    if (mergedInto_) mergedInto_->Unmerge(this);
    if (merged_) merged_->mergedInto_ = nullptr;
}

std::vector<TMenuItem*> TMainMenu::BarItems() const
{
    std::vector<TMenuItem*> bar;
    std::vector<int> groups;
    // The groups taken by the merged menu's bar items.
    if (merged_)
        for (int k = 0; k < merged_->Items()->Count(); ++k)
            groups.push_back(merged_->Items()->Items(k)->GroupIndex());
    // Own items in a group the merged menu also uses are left out. For example, own groups [0,1,3]
    // and merged groups [1,2] give [0,3] here, and after the loop below [0,1m,2m,3].
    for (int k = 0; k < Items()->Count(); ++k)
        if (TMenuItem* i = Items()->Items(k); std::find(groups.begin(), groups.end(), i->GroupIndex()) == groups.end())
            bar.push_back(i);
    if (!merged_) return bar;
    // Each merged item after every item of a lower or the same group.
    for (int k = 0; k < merged_->Items()->Count(); ++k) {
        TMenuItem* i = merged_->Items()->Items(k);
        const auto at =
            std::find_if(bar.begin(), bar.end(), [&](const TMenuItem* b) { return b->GroupIndex() > i->GroupIndex(); });
        bar.insert(at, i);
    }
    return bar;
}

void TMainMenu::Merge(TMainMenu* menu)
{
    // Merging itself or the menu already merged does nothing. A menu merged into another main menu
    // is unmerged from there first.
    if (menu == merged_ || menu == this) return;
    if (merged_) merged_->mergedInto_ = nullptr;
    merged_ = menu;
    if (menu) {
        if (menu->mergedInto_ && menu->mergedInto_ != this) menu->mergedInto_->Unmerge(menu);
        menu->mergedInto_ = this;
    }
    Rebuild();
}

void TMainMenu::Unmerge(TMainMenu* menu)
{
    // Only the menu that is currently merged can be unmerged.
    if (!menu || menu != merged_) return;
    merged_->mergedInto_ = nullptr;
    merged_ = nullptr;
    if (!InState(csDestroying)) Rebuild();
}

HMENU TMainMenu::Build() const
{
    HMENU bar = CreateMenu();
    // The merged menu's items drawn by their owner as the bar's own are, their ids in the upper
    // half (each form counts its items' ids from 100: the bar's WM_COMMAND finds the item by them).
    for (TMenuItem* i : BarItems())
        i->AppendTo(bar, OwnerDraw(), i->GetParentMenu() == this ? 0 : MergedIdBase);
    return bar;
}

void TMainMenu::Rebuild()
{
    // A merged menu's items stand in the bar it is merged into (building its own handle would
    // take them out of there).
    if (mergedInto_) {
        if (!mergedInto_->InState(csDestroying)) mergedInto_->Rebuild();
        return;
    }
    // With no handle built yet, there is nothing to replace.
    if (!handle_) return;
    // The form shows the new bar before the old one is destroyed.
    TMenuHandle fresh(Build());
    auto* form = dynamic_cast<TForm*>(Owner());
    // SetMenu is called only when the owner form shows this menu and has a window. CM_MENUCHANGED
    // then tells the form that its menu changed.
    if (form && form->Menu() == this && form->HandleAllocated()) {
        SetMenu(form->Handle(), fresh.get());
        form->Perform(CM_MENUCHANGED);
    }
    // The old handle is released only now, after the form has been given the new one.
    handle_ = std::move(fresh);
}

HMENU TPopupMenu::Build() const
{
    HMENU menu = CreatePopupMenu();
    // A popup has no merging, so its ids keep the default base.
    for (int k = 0; k < Items()->Count(); ++k)
        Items()->Items(k)->AppendTo(menu, OwnerDraw());
    return menu;
}

void TPopupMenu::Popup(int x, int y)
{
    // OnPopup runs before Handle, so changes its handler makes go into the menu that is shown.
    if (OnPopup) OnPopup(this);
    // The form that owns the menu, also through a component of the form.
    TForm* form = nullptr;
    for (TComponent* c = Owner(); c && !form; c = c->Owner())
        form = dynamic_cast<TForm*>(c);
    HWND owner = form ? form->Handle() : GetActiveWindow();
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, and it
    // returns 0 when the menu is dismissed.
    UINT cmd = static_cast<UINT>(
        TrackPopupMenu(Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, x, y, 0, owner, nullptr));
    if (cmd)
        if (TMenuItem* item = FindItem(cmd)) item->Click();
}

void TPopupMenu::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    if (SameText(event, "OnPopup")) OnPopup = h.As<TNotifyEvent>(event);
    else TMenu::SetEventHandler(event, h);
}

void TPopupMenu::Notification(TComponent* c)
{
    TMenu::Notification(c);
    if (c == popupComponent_) popupComponent_ = nullptr;
}
