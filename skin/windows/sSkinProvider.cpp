// The form skin provider: its creation and the settings read from a form description, and the
// operations on its form (preparing it, the system menu, the adapters, the cover, updates).
#include "skin/windows/sSkinProvider.h"

#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gui/Collections.h"
#include "gui/Menus.h"
#include "gui/Messages.h"
#include "gui/base/Exceptions.h"
#include "gui/base/Strings.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sConst.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStyleSimply.h"
#include "skin/engine/sUtils.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sFade.h"
#include "skin/windows/sMDIForm.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxGlow.h"
#include "skin/windows/vxSBUtils.h"
#include "skin/windows/vxScrollWnd.h"
#include "skin/windows/sSkinProviderShared.h"

namespace {

// Casts the owner to a form and throws EAbort for anything else. The constructor runs it in its
// base initializer, so the check happens before any member is built, and the later static_cast of
// the owner only ever sees a form.
TForm* FormOwner(TComponent* owner)
{
    auto* form = dynamic_cast<TForm*>(owner);
    if (!form) throw EAbort("TsSkinProvider component may be used with forms only!");
    return form;
}

// True only when name is strictly longer than prefix and starts with it, ignoring case. For
// example, "AddedTitle.Font.Height" against "AddedTitle.Font." gives true, while the prefix on its
// own gives false.
bool StartsWithText(const std::string& name, const std::string& prefix)
{
    return name.size() > prefix.size() && SameText(name.substr(0, prefix.size()), prefix);
}

} // namespace

using skinprovider::Style;

// ---- life

TvxAddedTitle::TvxAddedTitle(TsSkinProvider& owner) : owner_(owner) { font_.SetColor(clNone); }

// The provider queries its own form before hooking, so a form that already has a provider answers
// the query and this one becomes inactive. An inactive provider keeps only its skin link: it gets
// no cache bitmap, no list entry and no hook. The destructor and Of test the same flag so that
// they skip those steps.
TsSkinProvider::TsSkinProvider(TComponent* owner)
    : TComponent(FormOwner(owner)), form_(static_cast<TForm*>(owner)), addedTitle_(*this)
{
    // Another provider on the form answers the provider query: this one stays out of the way.
    inactive_ = form_->Perform(SM_VELOCONCMD, SkinCommandWParam(cmdGetProvider), 0) != 0;
    // The skin link is made before the inactive return, so SkinData() and SkinSection() work for
    // both kinds of provider.
    skinData_ = std::make_unique<TsCommonData>(this, false);
    skinData_->COC = 224;
    skinData_->SetSkinSection("FORM");
    if (form_->ControlState() != 0) skinData_->Updating = true;
    if (inactive_) return;
    skinData_->FCacheBmp = std::make_unique<TBitmap>();
    rgnParts_.reserve(1);
    AddProviderToList(form_);
    // The hook captures this. The destructor removes the hook by hookId_ unless the form is
    // already being destroyed.
    hookId_ = form_->HookWindowProc([this](TMessage& m, const TWndMethod& old) { ProviderWndProc(m, old); });
    formActive_ = true;
    // The form is prepared here only when a manager exists and is active. Otherwise preparation
    // waits for Loaded, which calls InitAfterLoad once the link is skinned.
    if (TsSkinManager* m = SkinManager(); m && m->Active()) PrepareForm();
}

// Delegates to the main constructor and ignores the flag.
TsSkinProvider::TsSkinProvider(TComponent* owner, bool) : TsSkinProvider(owner) {}

// The manager named in the form description is resolved before the base Loaded runs. This lets the
// SkinManager() test below see it.
void TsSkinProvider::Loaded()
{
    skinData_->ResolveSkinManager();
    TComponent::Loaded();
    if (!inactive_ && SkinManager() && skinData_->Skinned(true)) InitAfterLoad();
}

// The shared alive flag is cleared first, so any holder of a copy of alive_ can tell that the
// provider is gone before the teardown below runs.
TsSkinProvider::~TsSkinProvider()
{
    *alive_ = false;
    HideCover();
    // Extended borders and title-button fades.
    StopButtonAnimations();
    // borderForm_ is a raw owned pointer. It is deleted and nulled in one step, so later teardown
    // steps see no border window.
    delete std::exchange(borderForm_, nullptr);
    for (TsCaptionButton& b : buttons_)
        if (b.GlowID >= 0) HideGlow(b.GlowID);
    for (TsCaptionButton& b : mdiButtons_)
        if (b.GlowID >= 0) HideGlow(b.GlowID);
    // Cancels any outline drag (cancelled = true), so the form stays where it was and the outline
    // is taken away.
    EndOutlineDrag(0, 0, true); // a drag of this form's outline, window or not
    // Computed once. Every step below that touches the form's window, hook or colour runs only
    // when the form itself is not being destroyed.
    const bool formAlive = !form_->InState(csDestroying);
    // Controls that stay with their form get back all the control adapter took.
    if (ctrlAdapter_ && formAlive) ctrlAdapter_->ReleaseAll();
    ctrlAdapter_.reset();
    // The scroll adapter hooked the form after the provider: it goes first, so that nothing
    // hands messages back to a procedure that is gone.
    FreeScrollAdapter();
    // A form being destroyed has dropped its hooks already.
    if (formAlive && !inactive_) form_->UnhookWindowProc(hookId_);
    // The MDI companion goes before LeaveMDI, which repaints an MDI child's main form without this
    // provider.
    if (mdiForm_) SetMDIFormObject(false);
    LeaveMDI();
    if (!inactive_) RemoveProviderFromList(form_);
    // An inactive provider never took the form: the active one's region and style stay.
    if (formAlive && !inactive_ && form_->HandleAllocated()) {
        // WS_SYSMENU comes back only if the provider took it, and then the skin region is removed,
        // leaving a plain window.
        UpdateSysMenuStyle(false);
        RemoveRegion();
    }
    // The plain colour is restored only while the form still shows the colour the provider gave
    // it. A colour set later by someone else is kept.
    if (formAlive && !inactive_ && givenColor_ != clNone && form_->Color() == givenColor_) form_->SetColor(clBtnFace);
    // The system menu is a raw pointer created lazily by PrepareForm, so it may still be null
    // here.
    if (systemMenu_) systemMenu_->Free();
}

// Returns the first provider among the form's components that is not inactive. A null form, or a
// form with only an inactive provider, gives nullptr.
TsSkinProvider* TsSkinProvider::Of(TForm* form)
{
    if (!form) return nullptr;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* p = As<TsSkinProvider>(form->Components(i)); p && !p->inactive_) return p;
    return nullptr;
}

TsSkinManager* TsSkinProvider::SkinManager() const { return skinData_->GetSkinManager(); }

bool TsSkinProvider::IsSkinned() const { return !form_->InState(csDestroying) && skinData_->Skinned(true); }

// Uses the link's Skinned() without the argument that IsSkinned passes, and does not check whether
// the form is being destroyed.
bool TsSkinProvider::OwnBorder() const { return drawNonClientArea_ && skinData_->Skinned(); }

void TsSkinProvider::EmptyHandler(TMessage&) {}

// ---- settings

void TsSkinProvider::SetAllowExtBorders(bool v)
{
    // While the provider is loading, the value is only stored. Otherwise UpdateExtBorders is asked
    // with allow = true and applies this flag itself, then the whole frame is invalidated.
    allowExtBorders_ = v;
    if (InState(csLoading)) return;
    UpdateExtBorders(true);
    FlagImageChanged();
    if (form_->HandleAllocated()) RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void TsSkinProvider::SetCaptionAlignment(TAlignment v)
{
    // Always stored. The frame is repainted only for a visible, skinned form; a hidden form picks
    // up the change at its next paint because the image is flagged.
    captionAlignment_ = v;
    FlagImageChanged();
    if (form_->Visible() && IsSkinned()) RefreshNonClient();
}

void TsSkinProvider::SetShowAppIcon(bool v)
{
    showAppIcon_ = v;
    FlagImageChanged();
    if (form_->Visible() && form_->HandleAllocated()) SendMessageA(form_->Handle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetTitleSkin(const std::string& v)
{
    // An unchanged name returns early with no repaint. A new one resets titleIndex_ to -1, so
    // TitleIndex looks the section up again.
    if (v == titleSkin_) return;
    titleSkin_ = v;
    titleIndex_ = -1;
    FlagImageChanged();
    if (!form_->Visible() || !form_->HandleAllocated()) return;
    // The border window shows the new title at once; the form's own frame follows its WM_NCPAINT.
    if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
    SendMessageA(form_->Handle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetMenuLineSkin(const std::string& v)
{
    if (v == menuLineSkin_) return;
    menuLineSkin_ = v;
    FlagImageChanged();
}

void TsSkinProvider::SetUseGlobalColor(bool v)
{
    useGlobalColor_ = v;
    // The form takes the manager's global colour only when it is skinned, the option is on and the
    // link has no custom colour. Every other case resets the form to clBtnFace. If there is no
    // manager, the colour stays as it was.
    if (IsSkinned() && v && !skinData_->CustomColor()) {
        if (TsSkinManager* m = SkinManager()) form_->SetColor(m->GetGlobalColor());
    } else {
        form_->SetColor(clBtnFace);
    }
}

void TsSkinProvider::SetDrawNonClientArea(bool v)
{
    // Turning the option on rebuilds everything the provider draws: system buttons, title
    // background, region, menus, extended borders and scroll adapter. This happens only for a
    // skinned form with a window. Turning it off undoes those steps one by one and hands the frame
    // back to the system.
    if (v == drawNonClientArea_) return;
    drawNonClientArea_ = v;
    if (v) {
        UpdateSysMenuStyle(true);
        if (form_->HandleAllocated() && skinData_->Skinned()) {
            systemButtonsShown_ = true;
            FlagImageChanged();
            titleBackground_.reset();
            rgnChanged_ = true;
            PrepareMenus(true);
            UpdateExtBorders(SkinManager() && SkinManager()->ExtendedBorders());
            RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
            UpdateScrollAdapter();
        }
    } else {
        UpdateExtBorders(false);
        // The line goes back to the system; popups stay as the skin has them.
        PrepareMenus(IsSkinned());
        if (form_->HandleAllocated()) CallSetWindowTheme(form_->Handle(), L"", L"");
        FreeScrollAdapter();
        UpdateSysMenuStyle(false);
        RemoveRegion();
    }
}

// Property names are matched case-insensitively, and any name not listed here is passed to
// TComponent. AllowExtBorders, UseGlobalColor and ShowAppIcon are stored directly, with no
// repaint.
void TsSkinProvider::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "SkinData.SkinSection")) SetSkinSection(v.AsString());
    else if (SameText(name, "SkinData.SkinManager")) skinData_->SetSkinManagerName(v.AsIdent());
    else if (SameText(name, "MakeSkinMenu")) SetMakeSkinMenu(v.AsBool());
    else if (SameText(name, "AddedTitle.Text")) addedTitle_.SetText(v.AsString());
    else if (StartsWithText(name, "AddedTitle.Font.")) {
        // 16 is the length of "AddedTitle.Font.", so for example "AddedTitle.Font.Height" passes
        // "Height" to the font. A name the font rejects is reported as unknown.
        if (!addedTitle_.Font().SetProperty(name.substr(16), v)) UnknownProperty(name);
    } else if (SameText(name, "TitleButtons")) {
        ReadCollection(titleButtons_, v);
        // Once the collection is read, the images of all buttons are chosen again so that new user
        // buttons get theirs.
        InitTitleButtons();
    } else if (SameText(name, "TitleIcon.Width")) titleIcon_.Width = v.AsInt();
    else if (SameText(name, "TitleIcon.Height")) titleIcon_.Height = v.AsInt();
    else if (SameText(name, "DrawNonClientArea")) SetDrawNonClientArea(v.AsBool());
    else if (SameText(name, "AllowExtBorders")) allowExtBorders_ = v.AsBool();
    else if (SameText(name, "ScreenSnap")) ScreenSnap = v.AsBool();
    else if (SameText(name, "SnapBuffer")) SnapBuffer = v.AsInt();
    else if (SameText(name, "MenuLineSkin")) SetMenuLineSkin(v.AsString());
    else if (SameText(name, "TitleSkin")) SetTitleSkin(v.AsString());
    else if (SameText(name, "UseGlobalColor")) useGlobalColor_ = v.AsBool();
    else if (SameText(name, "ShowAppIcon")) showAppIcon_ = v.AsBool();
    // -- the frame's settings by name
    else if (SameText(name, "CaptionAlignment")) {
        // Enumerations arrive as identifiers and are matched by name. Any other identifier is
        // reported through UnknownProperty rather than ignored.
        const std::string& a = v.AsIdent();
        if (SameText(a, "taLeftJustify")) SetCaptionAlignment(taLeftJustify);
        else if (SameText(a, "taRightJustify")) SetCaptionAlignment(taRightJustify);
        else if (SameText(a, "taCenter")) SetCaptionAlignment(taCenter);
        else UnknownProperty(name);
    } else if (SameText(name, "GripMode")) {
        const std::string& g = v.AsIdent();
        if (SameText(g, "gmNone")) GripMode = gmNone;
        else if (SameText(g, "gmRightBottom")) GripMode = gmRightBottom;
        else UnknownProperty(name);
    } else if (SameText(name, "ResizeMode")) {
        const std::string& r = v.AsIdent();
        if (SameText(r, "rmStandard")) ResizeMode = rmStandard;
        else if (SameText(r, "rmBorder")) ResizeMode = rmBorder;
        else UnknownProperty(name);
    } else if (SameText(name, "TitleIcon.Glyph.Data")) ReadBitmapData(titleIcon_.Glyph(), v);
    // --
    else TComponent::SetProperty(name, v);
}

// ---- operations

void TsSkinProvider::UpdateSysMenuStyle(bool skinned)
{
    // Nothing happens without a window handle. When skinned, a form that never had WS_SYSMENU, and
    // whose style the provider has not taken, is left alone. Otherwise the bit is cleared while
    // the provider draws the frame and set while it does not. When unskinned, the bit is given
    // back only if it was taken.
    if (!form_->HandleAllocated()) return;
    const HWND wnd = form_->Handle();
    const LONG_PTR style = Style(wnd);
    if (skinned) {
        if (!(style & WS_SYSMENU) && !sysMenuTaken_) return;
        SetWindowLongPtrA(wnd, GWL_STYLE,
                          drawNonClientArea_ ? style & ~static_cast<LONG_PTR>(WS_SYSMENU) : style | WS_SYSMENU);
        // The buttons' images were chosen while the window menu was not the provider's (a skin
        // given back): chosen again now that the maximise and minimise buttons show.
        const bool taken = !sysMenuTaken_;
        sysMenuTaken_ = true;
        // taken is true only on the first takeover, so title-button images are re-chosen once.
        // This happens only if the system menu already exists.
        if (taken && systemMenu_) InitTitleButtons();
    } else {
        if (sysMenuTaken_) SetWindowLongPtrA(wnd, GWL_STYLE, style | WS_SYSMENU);
        sysMenuTaken_ = false;
    }
}

void TsSkinProvider::ApplyGlobalColor()
{
    // Records the colour in givenColor_, which lets the destructor tell whether the form still
    // shows it.
    if (useGlobalColor_ && !skinData_->CustomColor())
        if (TsSkinManager* m = SkinManager()) form_->SetColor(givenColor_ = m->GetGlobalColor());
}

// An inactive provider returns at once. Section indexes and colours are refreshed even without a
// handle or skin. The window-level steps (system menu, style, MDI companion, buttons, menus, DWM,
// borders, adapter) run only for a skinned form with a handle. menuRows_ and menuLineHeight_ are
// set to -1 so they are counted again, including the MDI main form's rows.
void TsSkinProvider::PrepareForm()
{
    if (inactive_) return;
    if (SkinManager() && form_->HandleAllocated()) skinData_->UpdateControlColors();
    skinData_->UpdateIndexes();
    titleIndex_ = captionIndex_ = -1;
    TitleIndex();
    if (TsSkinManager* m = SkinManager()) captionIndex_ = m->GetSkinIndex("CAPTION");
    if (!form_->HandleAllocated() || !skinData_->Skinned()) return;
    if (!systemMenu_) systemMenu_ = new TsSystemMenu(this);
    systemMenu_->UpdateItems(false);
    UpdateSysMenuStyle(true);
    // The pending flag is cleared on the first call that gets this far, whatever the style. Only
    // then does an MDI main form get its companion; later calls just reconnect an existing one.
    if (std::exchange(mdiCheckPending_, false) && form_->FormStyle() == fsMDIForm) SetMDIFormObject(true);
    else if (mdiForm_) mdiForm_->Connect();
    InitTitleButtons();
    systemButtonsShown_ = true;
    FlagImageChanged();
    rgnChanged_ = true;
    menuLineHeight_ = -1;
    menuRows_ = -1;
    if (TsSkinProvider* main = MainProvider()) {
        main->FlagImageChanged();
        main->menuRows_ = -1;
    }
    ApplyGlobalColor();
    PrepareMenus(true);
    // Once a rebuild succeeds, menuInitialised_ stays set and later preparations skip the rebuild.
    if (!menuInitialised_ && RebuildMenu()) menuInitialised_ = true;
    DisableDwmTransitions(form_->Handle(), true);
    UpdateExtBorders(SkinManager()->ExtendedBorders());
    // The title buttons' images come with the title bar of window skinning.
    if (!ctrlAdapter_) CreateCtrlAdapter();
}

// DWM transitions are switched off before PrepareForm. The adapter is created here if PrepareForm
// returned before reaching that step.
void TsSkinProvider::InitAfterLoad()
{
    if (form_->HandleAllocated()) DisableDwmTransitions(form_->Handle(), true);
    PrepareForm();
    if (!ctrlAdapter_) CreateCtrlAdapter();
}

void TsSkinProvider::UpdateScrollAdapter()
{
    // Only applies to a living AutoScroll form with a window. When skinned, the flat scroll bars
    // are removed and an adapter that reports itself destroyed is replaced. When unskinned, the
    // adapter goes and the flat scroll bars are set up again. Each flat scroll bar routine is
    // called only if its pointer is set.
    if (form_->InState(csDestroying) || InState(csDestroying) || !form_->HandleAllocated() || !form_->AutoScroll())
        return;
    const HWND wnd = form_->Handle();
    if (skinData_->Skinned()) {
        // The flat scroll bars would paint over the skinned ones.
        if (UninitializeFlatSBProc) UninitializeFlatSBProc(wnd);
        if (scrollAdapter_ && scrollAdapter_->Destroyed) FreeScrollAdapter();
        if (!scrollAdapter_)
            scrollAdapter_ = CreateAdapter<TvxScrollWnd>(wnd, skinData_.get(), SkinManager(), "", false);
    } else {
        FreeScrollAdapter();
        if (InitializeFlatSBProc) InitializeFlatSBProc(wnd);
    }
}

void TsSkinProvider::FreeScrollAdapter()
{
    // The member is nulled before detaching, so any call that reaches this method or
    // UpdateScrollAdapter during the detach finds no adapter.
    if (!scrollAdapter_) return;
    TvxMainWnd* a = scrollAdapter_;
    scrollAdapter_ = nullptr;
    DetachAdapter(a->CtrlHandle, true, false, a);
    if (a) delete a;
}

void TsSkinProvider::CreateCtrlAdapter()
{
    // Does nothing for an inactive provider, an existing adapter or an unskinned link. A null
    // parent makes the adapter walk the whole form.
    if (inactive_ || ctrlAdapter_ || !skinData_->Skinned()) return;
    ctrlAdapter_ = std::make_unique<TvxCtrlAdapter>(this);
    ctrlAdapter_->AddAllItems(nullptr);
}

void TsSkinProvider::WalkControls(TWinControl* parent)
{
    // A new adapter already walks the whole form, so parent is used only when an adapter exists.
    if (!ctrlAdapter_) CreateCtrlAdapter();
    else ctrlAdapter_->AddAllItems(parent);
}

void TsSkinProvider::InitSysMenuPopup(TMessage& m)
{
    // In WM_INITMENUPOPUP, a nonzero high word of lParam marks the window menu, whose Size item is
    // greyed here.
    if (HIWORD(m.LParam) != 0) EnableMenuItem(reinterpret_cast<HMENU>(m.WParam), SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    else ClearPopupItemMeasured();
}

// Without skinned popups, the system's own window menu is shown, with its items enabled to match
// the provider's system menu. Move is also greyed while the form is minimised, and Close depends
// only on visibility. With skinned popups, the skinned menu is shown, after the skin list has been
// rebuilt.
void TsSkinProvider::ShowSystemMenu(int x, int y)
{
    TsSkinManager* manager = SkinManager();
    if (!systemMenu_ || !form_->HandleAllocated() || !manager) return;
    const HWND wnd = form_->Handle();
    if (!manager->SkinnedPopups()) {
        const HMENU menu = GetSystemMenu(wnd, FALSE);
        if (!menu) return;
        // Nothing is painted while the items change.
        const LONG_PTR style = Style(wnd);
        SetWindowLongPtrA(wnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
        const TsSystemMenu& s = *systemMenu_;
        const bool iconic = IsIconic(wnd) != 0;
        const std::pair<UINT, bool> states[] = {
            {SC_RESTORE, s.VisibleRestore() && s.EnabledRestore()}, {SC_MOVE, s.EnabledMove() && !iconic},
            {SC_SIZE, s.VisibleSize() && s.EnabledSize()},          {SC_MINIMIZE, s.VisibleMin() && s.EnabledMin()},
            {SC_MAXIMIZE, s.VisibleMax() && s.EnabledMax()},        {SC_CLOSE, s.VisibleClose()},
        };
        for (const auto& [command, on] : states)
            EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
        // The style is read again rather than restored from the saved copy, so only WS_VISIBLE is
        // added back.
        SetWindowLongPtrA(wnd, GWL_STYLE, Style(wnd) | WS_VISIBLE);
        const UINT command =
            static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, wnd, nullptr));
        // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu was
        // dismissed. The choice is posted only if the window survived the menu loop.
        if (command && IsWindow(wnd)) PostMessageA(wnd, WM_SYSCOMMAND, command, 0);
        return;
    }
    systemMenu_->UpdateItems(false);
    if (makeSkinMenu_) {
        TMenuItem* items = systemMenu_->Items();
        // The skin list from the previous showing is removed and freed first, so repeated showings
        // do not stack lists. Its separator stays and is reused, as explained below.
        if (items->Count() > 0 && items->Items(0)->Name() == "SkinSelectItem") {
            TMenuItem* select = items->Items(0);
            items->Remove(select);
            select->Free();
        }
        AddSkinItems();
    }
    SkinPopupMenu(systemMenu_, true);
    systemMenu_->Popup(x, y);
}

// Does nothing without a manager, without a system menu, or when the manager lists no skins.
void TsSkinProvider::AddSkinItems()
{
    TsSkinManager* manager = SkinManager();
    if (!manager || !systemMenu_) return;
    TStringList names;
    manager->GetSkinNames(names, 2);
    if (names.Count() == 0) return;
    TMenuItem* items = systemMenu_->Items();
    auto* select = new TMenuItem(systemMenu_);
    select->SetName("SkinSelectItem");
    select->SetCaption(PackageText(sidAvailableSkins));
    items->Insert(0, select);
    // A separator is added only if the item after the new list is not one already. After a
    // previous list has been removed, the old separator sits at index 1 once the new list is
    // inserted at 0, so no second separator appears.
    if (items->Count() < 2 || items->Items(1)->Caption() != "-") items->InsertNewLineAfter(select);
    for (int i = 0; i < names.Count(); ++i) {
        auto* item = new TMenuItem(systemMenu_);
        item->SetName("SkinSelectItem" + std::to_string(i));
        item->SetCaption(names[i]);
        item->SetRadioItem(true);
        item->SetChecked(names[i] == manager->SkinName());
        // Starts a new column at items 20, 40 and so on. For example, 45 skins give columns of 20,
        // 20 and 5.
        if (i > 0 && i % 20 == 0) item->SetBreak(mbBreak);
        item->OnClick = [this](TObject* sender) {
            // The '&' characters that the menu may add as accelerator marks are stripped first, so
            // the name matches the manager's.
            std::string name = DelChars(static_cast<TMenuItem*>(sender)->Caption(), '&');
            const std::string& internal = PackageText(sidInternal);
            // A string table without the mark cuts nothing.
            if (const size_t at = name.find(internal); !internal.empty() && at != std::string::npos)
                name.erase(at + internal.size());
            if (TsSkinManager* m = SkinManager()) m->SetSkinName(name);
        };
        select->Add(item);
    }
}

void TsSkinProvider::RemoveAdapter()
{
    // The remove-skin command is broadcast while the adapter still exists, so adapted controls can
    // undo their skinning before it is freed.
    if (!ctrlAdapter_) return;
    ctrlAdapter_->BroadcastMessage(
        TMessage{SM_VELOCONCMD, SkinCommandWParam(cmdRemoveSkin), reinterpret_cast<LPARAM>(SkinManager()), 0});
    ctrlAdapter_.reset();
}

void TsSkinProvider::Notification(TComponent* component)
{
    TComponent::Notification(component);
    // A departing component that is the link's manager is cleared from the link. The adapter is
    // told about every component either way.
    if (component && component == skinData_->FSkinManager) skinData_->SetSkinManager(nullptr);
    if (ctrlAdapter_) ctrlAdapter_->ControlGone(component);
}

void TsSkinProvider::CloseForm()
{
    if (form_->HandleAllocated()) SendMessageA(form_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TsSkinProvider::RefreshFrame()
{
    FlagImageChanged();
    menuChanged_ = true;
    menuRows_ = -1;
    if (form_->HandleAllocated()) SendMessageA(form_->Handle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::BeginFormUpdate(bool alsoParent)
{
    // Calls must be paired with EndFormUpdate. The main form is forwarded false, so the call never
    // recurses further. redrawOff_ is not changed here.
    skinData_->BeginUpdate();
    if (form_->HandleAllocated()) SendMessageA(form_->Handle(), WM_SETREDRAW, 0, 0);
    if (alsoParent && IsMDIChild())
        if (TsSkinProvider* main = MainProvider()) main->BeginFormUpdate(false);
}

void TsSkinProvider::EndFormUpdate(bool alsoParent)
{
    skinData_->EndUpdate(false);
    if (form_->HandleAllocated()) SendMessageA(form_->Handle(), WM_SETREDRAW, 1, 0);
    if (alsoParent && IsMDIChild())
        if (TsSkinProvider* main = MainProvider()) main->EndFormUpdate(false);
}

// A maximised MDI child forwards to its main form and stops. Otherwise the frame is painted
// straight through a window DC, unless the form is animating, hidden, unskinned, being destroyed
// or not drawing its frame. SaveDC and RestoreDC undo whatever state PrintFrame leaves in the DC.
void TsSkinProvider::RefreshNonClient()
{
    // A maximised MDI child's caption and icon stand in its main form's title.
    if (IsMDIChild() && form_->HandleAllocated() && IsZoomed(form_->Handle())) {
        if (TsSkinProvider* main = MainProvider()) main->RefreshNonClient();
        return;
    }
    if (InAnimation() || !form_->HandleAllocated() || !IsWindowVisible(form_->Handle()) || !drawNonClientArea_ ||
        form_->InState(csDestroying) || !IsSkinned())
        return;
    FlagImageChanged();
    const HWND wnd = form_->Handle();
    HDC dc = GetWindowDC(wnd);
    const int saved = SaveDC(dc);
    PrintFrame(dc);
    RestoreDC(dc, saved);
    ReleaseDC(wnd, dc);
    if (borderForm_) borderForm_->UpdateExBorderPos(true, 255);
}

HWND TsSkinProvider::CoverWindow() const { return cover_ && cover_->HandleAllocated() ? cover_->Handle() : nullptr; }

void TsSkinProvider::ShowCover(bool wholeForm)
{
    // No cover is shown while redraw is switched off on this form or on its MDI main form, during
    // an animation, or when the frame is the system's.
    if (!drawNonClientArea_ || InAnimation() || redrawOff_ >= 1 || !form_->HandleAllocated()) return;
    TsSkinProvider* main = MainProvider();
    if (main && main->redrawOff_ > 0) return;
    // The cover form is made once and kept until HideCover. It has no border, an empty OnPaint and
    // a WM_ERASEBKGND answered with 1, so it erases and paints nothing itself.
    if (!cover_) {
        cover_ =
            std::unique_ptr<TForm, void (*)(TForm*)>(TForm::Create<TForm>(Application), [](TForm* f) { f->Free(); });
        cover_->SetTag(-98);
        cover_->SetBorderStyle(bsNone);
        cover_->OnPaint = [](TObject*) {};
        coverHook_ = cover_->HookWindowProc([](TMessage& m, const TWndMethod& inherited) {
            if (m.Msg == WM_ERASEBKGND) m.Result = 1;
            else inherited(m);
        });
    }
    const HWND wnd = form_->Handle(), cover = cover_->Handle();
    // The cover is hidden before it is placed again, so SetWindowPos shows it fresh at the new
    // place.
    ShowWindow(cover, SW_HIDE);
    RECT r{};
    GetWindowRect(wnd, &r);
    int height = wholeForm ? r.bottom - r.top : TopAreaHeight();
    if (ExtendedGeometry()) {
        // The window shows only its menu line (and client area) of all that the system draws.
        const int f = FrameWidth(wnd, nullptr, false), menu = MenuHeight() * MenuRows();
        // Only the menu rows are covered, plus one pixel when there is a line. For example, a menu
        // height of 19 with 2 rows gives 39, and no menu line gives 0. The rectangle ends just
        // above the client area, inset by the frame width on each side.
        height = menu + (menu != 0 ? 1 : 0);
        const int top = r.top + ClientOffsetY() - ImageOffset().y - height;
        r = RECT{r.left + f, top, r.right - f, top + height};
    }
    // An MDI child's cover lies over the child at the top (its neighbours are children too).
    const HWND after = IsMDIChild()                                            ? HWND_TOP
                       : (GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) ? HWND_TOPMOST
                                                                               : GetWindow(wnd, GW_HWNDPREV);
    // The width comes from the rectangle but the height from the value worked out above. A form
    // with no previous window puts the cover at HWND_TOP.
    SetWindowPos(cover, after ? after : HWND_TOP, r.left, r.top, r.right - r.left, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING | SWP_NOREDRAW);
}

// The hook is removed only from a cover that is not already being destroyed. The reset then frees
// the cover through its deleter.
void TsSkinProvider::HideCover()
{
    if (!cover_) return;
    if (!cover_->InState(csDestroying)) cover_->UnhookWindowProc(coverHook_);
    cover_.reset();
}
