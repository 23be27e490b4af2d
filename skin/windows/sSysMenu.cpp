#include "skin/windows/sSysMenu.h"

#include <windows.h>

#include "gui/Forms.h"
#include "skin/engine/sConst.h"
#include "skin/windows/sSkinProvider.h"

namespace {

// The text of a system-menu item (by command or position), "" when it has none.
std::string MenuText(HMENU menu, UINT item, UINT flags)
{
    char text[256] = "";
    // A failed call or an item without text yields "", which callers treat as "no caption".
    return GetMenuStringA(menu, item, text, sizeof text - 1, flags) > 0 ? std::string(text) : std::string();
}

} // namespace

TsSystemMenu::TsSystemMenu(TsSkinProvider* provider)
    : TsCustomSysMenu(provider), provider_(provider), form_(provider->Form())
{
    SetName("SysMenu");
    MakeSkinItems();
}

TMenuItem* TsSystemMenu::AddItem(const std::string& name, const std::string& text, UINT command)
{
    auto* item = new TMenuItem(this);
    item->SetName(name);
    const size_t tab = text.find('\t');
    item->SetCaption(text.substr(0, tab));
    // For "&Close\tAlt+F4" the caption is "&Close" and the shortcut is Alt+F4. Text without a tab
    // becomes the whole caption with no shortcut.
    if (tab != std::string::npos) item->SetShortCut(TextToShortCut(text.substr(tab + 1)));
    item->SetTag(static_cast<intptr_t>(command));
    Items()->Add(item);
    return item;
}

void TsSystemMenu::Send(UINT command)
{
    // Without a window handle the command is dropped.
    if (form_->HandleAllocated()) SendMessageA(form_->Handle(), WM_SYSCOMMAND, command, 0);
}

void TsSystemMenu::MakeSkinItems()
{
    Items()->Clear();
    appItems_ = 0;
    restore_ = move_ = size_ = minimize_ = maximize_ = close_ = nullptr;
    // A form without a window menu (no WS_SYSMENU the provider took) gets none.
    const HWND wnd = form_->HandleAllocated() ? form_->Handle() : nullptr;
    // Returning here leaves the menu empty with close_ null, so every later UpdateItems tries to
    // build it again.
    if (!wnd || (!(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_SYSMENU) && !provider_->SysMenuTaken())) return;
    const HMENU system = GetSystemMenu(wnd, FALSE);
    if (!system) return;
    // The system's own text of a command, else the package's (translatable) text.
    const auto standard = [&](const char* name, UINT command, int textId) {
        const std::string text = MenuText(system, command, MF_BYCOMMAND);
        return AddItem(name, text.empty() ? PackageText(textId) : text, command);
    };
    restore_ = standard("vxIR", SC_RESTORE, sidRestore);
    // Restore, minimize and maximize refresh the items after SendMessage returns, because the
    // window state has already changed by then.
    restore_->OnClick = [this](TObject*) {
        Send(SC_RESTORE);
        UpdateItems(false);
    };
    move_ = standard("vxIM", SC_MOVE, sidMove);
    move_->OnClick = [this](TObject*) { Send(SC_MOVE); };
    size_ = standard("vxIS", SC_SIZE, sidSize);
    size_->OnClick = [this](TObject*) { Send(SC_SIZE); };
    minimize_ = standard("vxIN", SC_MINIMIZE, sidMinimize);
    minimize_->OnClick = [this](TObject*) {
        // The provider's minimizing flag is set only for the duration of the synchronous minimize.
        provider_->SetMinimizing(true);
        Send(SC_MINIMIZE);
        provider_->SetMinimizing(false);
        UpdateItems(false);
    };
    maximize_ = standard("vxIX", SC_MAXIMIZE, sidMaximize);
    maximize_->OnClick = [this](TObject*) {
        Send(SC_MAXIMIZE);
        UpdateItems(false);
    };
    // This divider is always added. The second one below appears only when application items were
    // copied.
    Items()->InsertNewLineAfter(maximize_);
    TMenuItem* last = nullptr;
    for (int k = 0, n = GetMenuItemCount(system); k < n; ++k) {
        const UINT id = GetMenuItemID(system, k);
        const std::string text = MenuText(system, static_cast<UINT>(k), MF_BYPOSITION);
        // Standard system commands start at SC_SIZE (0xF000), so ids at or above it are skipped
        // here. Separators (id 0, no text) and submenus (id -1) are skipped as well.
        if (id >= SC_SIZE || text.empty()) continue;
        last = AddItem("", text, id);
        // The id is captured by value. Posting means the form handles the command after the menu
        // call returns.
        last->OnClick = [this, id](TObject*) {
            if (form_->HandleAllocated()) PostMessageA(form_->Handle(), WM_SYSCOMMAND, id, 0);
        };
        ++appItems_;
    }
    if (last) Items()->InsertNewLineAfter(last);
    close_ = standard("vxIC", SC_CLOSE, sidClose);
    close_->OnClick = [this](TObject*) { Send(SC_CLOSE); };
}

void TsSystemMenu::UpdateItems(bool rebuild)
{
    // With no close item yet, every call rebuilds, including rebuild == false.
    if (rebuild || !close_) MakeSkinItems();
    if (!close_) return;
    restore_->SetVisible(VisibleRestore());
    restore_->SetEnabled(EnabledRestore());
    // Move is always visible and Close is always enabled; only their other state varies.
    move_->SetVisible(true);
    move_->SetEnabled(EnabledMove());
    size_->SetVisible(VisibleSize());
    size_->SetEnabled(EnabledSize());
    minimize_->SetVisible(VisibleMin());
    minimize_->SetEnabled(EnabledMin());
    maximize_->SetVisible(VisibleMax());
    maximize_->SetEnabled(EnabledMax());
    close_->SetVisible(VisibleClose());
    close_->SetEnabled(true);
}

bool TsSystemMenu::Iconic() const { return form_->HandleAllocated() && IsIconic(form_->Handle()); }

bool TsSystemMenu::Zoomed() const { return form_->HandleAllocated() && IsZoomed(form_->Handle()); }

bool TsSystemMenu::VisibleClose() const { return provider_->SysMenuTaken(); }

bool TsSystemMenu::MDIChild() const { return form_->FormStyle() == fsMDIChild; }

// An iconic or MDI-child form shows the icon whatever its border style. A bsDialog form that is
// minimised gives true, while a normal bsDialog form gives false.
bool TsSystemMenu::VisibleTitleIcon(unsigned icon) const
{
    if (!VisibleClose()) return false;
    if (Iconic() || MDIChild()) return true;
    switch (form_->BorderStyle()) {
    case bsDialog:
    case bsNone:
    case bsToolWindow:
    case bsSizeToolWin:
        return false;
    default:
        return (form_->BorderIcons() & icon) != 0;
    }
}

bool TsSystemMenu::VisibleMax() const { return VisibleTitleIcon(biMaximize); }

bool TsSystemMenu::VisibleMin() const { return VisibleTitleIcon(biMinimize); }

bool TsSystemMenu::VisibleRestore() const
{
    if (!VisibleClose()) return false;
    if (MDIChild()) return true;
    const TFormBorderStyle s = form_->BorderStyle();
    // bsSizeToolWin hides Restore here, although VisibleSize below still shows Size for it.
    return s != bsDialog && s != bsNone && s != bsToolWindow && s != bsSizeToolWin;
}

bool TsSystemMenu::VisibleSize() const
{
    // Unlike Restore, Size does not depend on the system menu being taken.
    if (MDIChild()) return true;
    const TFormBorderStyle s = form_->BorderStyle();
    return s != bsDialog && s != bsNone && s != bsToolWindow;
}

bool TsSystemMenu::EnabledMax() const
{
    const TFormBorderStyle s = form_->BorderStyle();
    // An MDI child with biMaximize can be maximised even while zoomed. Other forms need to be
    // unzoomed with a bsSingle or bsSizeable border.
    return (form_->BorderIcons() & biMaximize) && (MDIChild() || (!Zoomed() && (s == bsSingle || s == bsSizeable)));
}

bool TsSystemMenu::EnabledMin() const { return (form_->BorderIcons() & biMinimize) && !Iconic(); }

bool TsSystemMenu::EnabledRestore() const
{
    // A minimised form can always be restored. A zoomed form can be restored only when biMaximize
    // is set.
    return ((form_->BorderIcons() & biMaximize) && (Iconic() || Zoomed())) || Iconic();
}

bool TsSystemMenu::EnabledMove() const { return !Zoomed(); }

// Only bsSingle borders and minimised forms disable Size; a zoomed form keeps it enabled.
bool TsSystemMenu::EnabledSize() const { return form_->BorderStyle() != bsSingle && !Iconic(); }
