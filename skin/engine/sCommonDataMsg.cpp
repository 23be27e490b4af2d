// The skin link's answers to the skin command message and its handling of the ordinary
// messages that change a control's look.
#include "gui/Forms.h"
#include "gui/StdCtrls.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sHooks.h"
#include "skin/engine/sSkinManager.h"

namespace {

// With no argument, the hook is tried first. Otherwise, or without a hook, a windowed control is
// sent the message only while its handle exists and it is not being destroyed (else 0). A graphic
// control gets it through Perform.
LRESULT SendToControl(TControl* control, WORD command, LPARAM lParam, WORD argument = 0)
{
    if (argument == 0)
        if (auto f = WindowSkinningHooks().SendSkinCommandToControl) return f(control, command, lParam);
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        if (!w->HandleAllocated() || w->InState(csDestroying)) return 0;
        return SendMessageA(w->Handle(), SM_VELOCONCMD, SkinCommandWParam(command, argument), lParam);
    }
    return control->Perform(SM_VELOCONCMD, SkinCommandWParam(command, argument), lParam);
}

// The control's window without visual themes, when themes are in use (through window
// skinning's one theme switch).
void SetEmptyTheme(HWND wnd)
{
    const TsWindowSkinningHooks& hooks = WindowSkinningHooks();
    // Both hooks must be installed and themes must be in use; otherwise nothing happens.
    if (hooks.ThemesEnabled && hooks.SetWindowTheme && hooks.ThemesEnabled()) hooks.SetWindowTheme(wnd, L"", L"");
}

// Edits and the list boxes of kind 97 take the section's colours.
bool EditLike(const TsCommonData& link) { return dynamic_cast<TCustomEdit*>(link.FOwnerControl) || link.COC == 97; }

// Commands 1-3 carry a manager in lParam and act only when it is the one the link uses now. A null
// lParam never matches.
bool OwnManager(const TsCommonData& link, LPARAM lParam)
{
    return lParam != 0 && reinterpret_cast<TsSkinManager*>(lParam) == link.GetSkinManager();
}

// Only a windowed owner with a live handle is redrawn; graphic owners are left alone.
void RedrawOwner(TsCommonData& link, UINT flags)
{
    if (auto* w = dynamic_cast<TWinControl*>(link.FOwnerControl); w && w->HandleAllocated())
        RedrawWindow(w->Handle(), nullptr, nullptr, flags);
}

// A manager being destroyed is dropped, every index goes to -1, BGChanged is set and the cache
// shrinks to 0 x 0. Edit-like owners get window colours back unless custom. Other windowed owners
// set each child label's font colour to clWindowText.
void RemoveSkin(TsCommonData& link, TsSkinManager* manager)
{
    // Only an explicitly set manager is cleared, and only when it is the one being destroyed.
    if (manager && manager->InState(csDestroying) && link.FSkinManager == manager) link.FSkinManager = nullptr;
    link.SkinIndex = link.BorderIndex = link.Texture = link.HotTexture = -1;
    link.BGChanged = true;
    if (link.FCacheBmp) link.FCacheBmp->SetSize(0, 0);
    TControl* owner = link.FOwnerControl;
    if (owner && EditLike(link)) {
        if (!link.CustomColor()) owner->SetColor(clWindow);
        if (!link.CustomFont()) owner->Font().SetColor(clWindowText);
        RedrawOwner(link, RDW_INVALIDATE | RDW_FRAME);
    } else if (auto* w = dynamic_cast<TWinControl*>(owner)) {
        for (int i = 0; i < w->ControlCount(); ++i)
            if (auto* label = dynamic_cast<TLabel*>(w->Controls(i))) label->Font().SetColor(clWindowText);
    }
}

// Dirties the cache and clears BGChanged. A skinned edit-like owner takes the section's colour and
// FontColor[1] unless custom. The container flag is then recomputed without children.
void Refresh(TsCommonData& link)
{
    link.CacheDirty = true;
    link.BGChanged = false;
    TsSkinManager* m = link.GetSkinManager();
    if (link.Skinned() && link.FOwnerControl && EditLike(link)) {
        const TsGeneralData& g = m->GeneralData[static_cast<size_t>(link.SkinIndex)];
        if (!link.CustomColor()) link.FOwnerControl->SetColor(g.Color);
        if (!link.CustomFont()) link.FOwnerControl->Font().SetColor(g.FontColor[1]);
        RedrawOwner(link, RDW_INVALIDATE | RDW_FRAME);
    }
    link.UpdateContainerFlag(false);
}

// Command 19: whether the link's look needs its parent's background.
bool ComplexBackground(TsCommonData& link, LRESULT& answer)
{
    TsSkinManager* m = link.GetSkinManager();
    // No manager or no valid section leaves the command unhandled.
    if (!m || !m->IsValidSkinIndex(link.SkinIndex)) return false;
    const TsGeneralData& g = m->GeneralData[static_cast<size_t>(link.SkinIndex)];
    // A 100 % transparent section repeats its parent's answer, keeping the low 7 bits. Otherwise
    // any gradient or image answers 1, and failing that DependsOnParentBG decides.
    if (g.Transparency == 100 && link.FOwnerControl && link.FOwnerControl->Parent())
        answer = SendToControl(link.FOwnerControl->Parent(), cmdHasComplexBG, 0) & 0x7F;
    else if (g.GradientPercent + g.ImagePercent >= 1) answer = 1;
    else answer = DependsOnParentBG(&link) ? 1 : 0;
    return true;
}

// Command 21: the link's background colour as RGB.
bool BackgroundColor(TsCommonData& link, LRESULT& answer)
{
    TControl* owner = link.FOwnerControl;
    // A provider owner leaves the command unhandled.
    if (!owner) return false;
    const TColor own = static_cast<TColor>(ColorToRGB(owner->Color()));
    if (!link.Skinned()) {
        answer = own;
        return true;
    }
    const TsGeneralData& g = link.GetSkinManager()->GeneralData[static_cast<size_t>(link.SkinIndex)];
    const int t = g.Transparency;
    // Transparency at or below 0 counts as opaque and answers the section colour as stored.
    if (t <= 0) {
        answer = g.Color;
        return true;
    }
    TControl* parent = owner->Parent();
    if (t >= 100) {
        if (!parent) {
            answer = own;
            return true;
        }
        // The parent is asked with clFuchsia as lParam. An answer equal to clFuchsia falls back to
        // the parent's own colour in RGB.
        const LRESULT c = SendToControl(parent, cmdGetBGColor, clFuchsia);
        answer = c == clFuchsia ? static_cast<LRESULT>(ColorToRGB(parent->Color())) : c;
        return true;
    }
    // Partly transparent: the base is the parent's answer (lParam 0) converted to RGB, or the
    // owner's colour without a parent. It is mixed with the section colour by t.
    const TColor base =
        parent ? static_cast<TColor>(ColorToRGB(static_cast<TColor>(SendToControl(parent, cmdGetBGColor, 0)))) : own;
    answer = MixTransparentColor(t, g.Color, base);
    return true;
}

// Command 20 to every child of a windowed owner that is not being destroyed.
void ToChildren(TsCommonData& link, WORD command, WORD argument, bool skipStyled)
{
    auto* w = dynamic_cast<TWinControl*>(link.FOwnerControl);
    if (!w) return;
    for (int i = 0; i < w->ControlCount(); ++i) {
        TControl* c = w->Controls(i);
        if (c->InState(csDestroying)) continue;
        // With skipStyled, windowed children whose style has a horizontal or vertical scroll bar
        // are skipped.
        if (skipStyled)
            if (auto* cw = dynamic_cast<TWinControl*>(c);
                cw && cw->HandleAllocated() && (GetWindowLongA(cw->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)))
                continue;
        SendToControl(c, command, 0, argument);
    }
}

} // namespace

// Returns true only when the answer is final. Commands that just update the link return false, so
// the owner's own handling still runs.
bool HandleSkinCommand(TMessage& message, TsCommonData& link)
{
    if (message.Msg != SM_VELOCONCMD) return false;
    // A command that AcceptSkinCommand refuses is swallowed with result 0.
    if (!AcceptSkinCommand(message)) {
        message.Result = 0;
        return true;
    }
    const WORD command = HIWORD(message.WParam);
    const WORD argument = LOWORD(message.WParam);
    // Commands beyond the link's range pass on untouched.
    if (command > cmdLastLinkCommand) return false;
    switch (command) {
    case cmdSkinChanged:
        // For the link's own manager, indexes are looked up again and the container flag is
        // refreshed.
        if (OwnManager(link, message.LParam)) {
            link.UpdateIndexes();
            link.UpdateContainerFlag(false);
        }
        return false;
    case cmdRemoveSkin:
        if (OwnManager(link, message.LParam)) RemoveSkin(link, reinterpret_cast<TsSkinManager*>(message.LParam));
        return false;
    case cmdRefresh:
        if (OwnManager(link, message.LParam)) Refresh(link);
        return false;
    case cmdIsSkinned:
        message.Result = 1;
        return true;
    case cmdSetBGChanged:
        // Argument 1 sets the flag; any other value clears it.
        link.BGChanged = argument == 1;
        return false;
    case cmdFreezeCache:
        link.CacheFrozen = argument == 1;
        return false;
    case cmdGetBGChanged:
        // Answers 1 when the cache is dirty, the background changed or painting is suspended.
        message.Result = link.CacheDirty || link.BGChanged || link.Updating ? 1 : 0;
        return true;
    case cmdGetPartlyHidden:
        message.Result = link.PartlyHidden ? 1 : 0;
        return true;
    case cmdHasComplexBG: {
        LRESULT answer = 0;
        if (!ComplexBackground(link, answer)) return false;
        message.Result = answer;
        // The answer is written into LParam as well as Result.
        message.LParam = answer;
        return true;
    }
    case cmdParentBGChanged: {
        // The cache is dirtied and the change passed to the children only when the look depends on
        // the parent. Argument 1 also invalidates the window and its children without erasing.
        const bool depends = DependsOnParentBG(&link);
        link.CacheDirty = link.CacheDirty || depends;
        if (auto* w = dynamic_cast<TWinControl*>(link.FOwnerControl)) {
            if (argument == 1 && w->HandleAllocated())
                RedrawWindow(w->Handle(), nullptr, nullptr,
                             RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_ALLCHILDREN);
            if (depends) ToChildren(link, cmdParentBGChanged, 0, false);
        }
        return false;
    }
    case cmdGetBGColor: {
        LRESULT answer = 0;
        if (!BackgroundColor(link, answer)) return false;
        message.Result = answer;
        return true;
    }
    case cmdSetPartlyHidden:
        // Sets PartlyHidden whatever the argument, and leaves the message to the owner.
        link.PartlyHidden = true;
        return false;
    case cmdGetSkinIndex:
        // Writes the index into the caller's int. The command counts as handled even when lParam
        // is null.
        if (message.LParam) *reinterpret_cast<int*>(message.LParam) = link.SkinIndex;
        return true;
    case cmdGetBGInfo:
        if (message.LParam) {
            auto* info = reinterpret_cast<TsBackgroundInfo*>(message.LParam);
            // The state is 1 while hot, else 0. The message still goes on to the owner afterwards.
            GetBGInfo(&link, *info, link.ControlIsActive() ? 1 : 0);
        }
        return false;
    case cmdContainerFlags:
        // lParam 1 recomputes the flag including children and answers 0; any other lParam reads
        // CtrlFlags.
        if (message.LParam == 1) {
            link.UpdateContainerFlag(true);
            message.Result = 0;
        } else {
            message.Result = link.CtrlFlags;
        }
        return true;
    case 60:
        // Command 60 answers with the Application object's pointer.
        message.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    default:
        return false;
    }
}

namespace {

void MouseEnter(TMessage& message, TsCommonData& link)
{
    auto* w = dynamic_cast<TWinControl*>(link.FOwnerControl);
    TsSkinManager* def = DefaultManager();
    // Without a windowed owner or a default manager, only the hover flag is set.
    if (!w || !def) {
        if (!IsNoHotKind(link.COC)) link.MouseAbove = true;
        return;
    }
    // A frame beside the control that still shows the mouse above it is left.
    auto isFrame = WindowSkinningHooks().IsFrame;
    if (isFrame && w->Parent())
        for (int i = 0; i < w->Parent()->ControlCount(); ++i) {
            TControl* c = w->Parent()->Controls(i);
            // Skips this control, the control passed in lParam and non-frames; a frame is sent
            // CM_MOUSELEAVE only while its link still holds MouseAbove.
            if (c == w || reinterpret_cast<LPARAM>(c) == message.LParam || !isFrame(c)) continue;
            if (const TsCommonData* other = TsCommonData::OfControl(c); other && other->MouseAbove)
                c->Perform(CM_MOUSELEAVE, 0, 0);
        }
    if (!IsNoHotKind(link.COC)) link.MouseAbove = true;
    def->SetActiveControl(w->HandleAllocated() ? w->Handle() : nullptr);
    // Kinds 92 to 94 get no glow on entering, like the kinds in the no-glow set.
    if (!IsNoGlowKind(link.COC) && (link.COC < 92 || link.COC > 94)) UpdateGlow(&link, false);
    if (IsRepaintOnHoverKind(link.COC)) {
        link.CacheDirty = true;
        if (w->HandleAllocated())
            RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    }
}

// Leaving clears every glow through the hook's ClearGlows, which takes no link. Hover-repainting
// kinds are repainted only while visible.
void MouseLeave(TsCommonData& link)
{
    if (!IsNoHotKind(link.COC)) link.MouseAbove = false;
    if (!IsNoGlowKind(link.COC) && (link.COC < 92 || link.COC > 94))
        if (auto clear = WindowSkinningHooks().ClearGlows) clear();
    auto* w = dynamic_cast<TWinControl*>(link.FOwnerControl);
    if (w && w->Visible() && IsRepaintOnHoverKind(link.COC)) {
        link.CacheDirty = true;
        if (w->HandleAllocated())
            RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    }
}

void FocusChange(TsCommonData& link, bool focused)
{
    auto* w = dynamic_cast<TWinControl*>(link.FOwnerControl);
    // Graphic, unfocusable or hidden owners are ignored. Otherwise the focus flag is stored and
    // the cache dirtied.
    if (!w || !w->CanFocus() || !w->Visible()) return;
    link.CacheDirty = true;
    link.Focused = focused;
    if (IsRepaintOnHoverKind(link.COC) && (focused || w->Visible()) && w->HandleAllocated())
        RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

} // namespace

// Skin commands go to HandleSkinCommand. For the others, the link updates its flags and returns
// false so the owner still handles them. The exception is WM_UPDATEUISTATE, which a skinned owner
// swallows.
bool HandleControlMessage(TMessage& message, TsCommonData& link)
{
    if (message.Msg == SM_VELOCONCMD) return HandleSkinCommand(message, link);
    auto* w = dynamic_cast<TWinControl*>(link.FOwnerControl);
    switch (message.Msg) {
    case WM_UPDATEUISTATE:
        // An unskinned windowed owner loses its visual theme and the message goes on.
        if (link.Skinned()) return true;
        if (w && w->HandleAllocated()) SetEmptyTheme(w->Handle());
        return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        FocusChange(link, message.Msg == WM_SETFOCUS);
        return false;
    case WM_MOVE:
        // A move matters only when the look depends on the parent. The owner is then told its
        // parent background changed (argument 1, which also invalidates it), and its glow is
        // removed.
        if (DependsOnParentBG(&link)) {
            link.CacheDirty = true;
            if (link.FOwnerControl)
                link.FOwnerControl->Perform(SM_VELOCONCMD, SkinCommandWParam(cmdParentBGChanged, 1), 0);
            RemoveGlow(&link);
        }
        return false;
    case WM_SIZE:
        if (link.Skinned()) {
            link.CacheDirty = true;
            const TsGeneralData& g = link.GetSkinManager()->GeneralData[static_cast<size_t>(link.SkinIndex)];
            // Only a section with a gradient passes the change on, with argument 1. Scrollable
            // child windows are skipped.
            if (g.GradientPercent > 0) ToChildren(link, cmdParentBGChanged, 1, true);
            RemoveGlow(&link);
        }
        return false;
    case WM_FONTCHANGE:
    case CM_ENABLEDCHANGED:
        // Hover and focus are forgotten; a disabled owner also loses its glow.
        link.MouseAbove = false;
        link.Focused = false;
        if (link.FOwnerControl && !link.FOwnerControl->Enabled()) RemoveGlow(&link);
        return false;
    case WM_CONTEXTMENU:
        if (link.FOwnerControl && link.FOwnerControl->PopupMenu())
            if (TsSkinManager* m = link.GetSkinManager())
                if (auto f = WindowSkinningHooks().SkinPopupMenu) f(link.FOwnerControl->PopupMenu(), m->Active());
        return false;
    case WM_PARENTNOTIFY:
        // When a child window is created, the hook is told about this windowed owner.
        if (LOWORD(message.WParam) == WM_CREATE && w)
            if (auto notify = WindowSkinningHooks().NotifyParentForm) notify(w);
        return false;
    case CM_VISIBLECHANGED:
        if (link.FCacheBmp) {
            // Shown again: the cache is marked for rebuilding. Hidden: the cache is freed to 0 x
            // 0.
            if (message.WParam != 0) {
                link.BGChanged = false;
                link.CacheDirty = true;
            } else {
                link.FCacheBmp->SetSize(0, 0);
            }
        }
        return false;
    case CM_MOUSEENTER:
        MouseEnter(message, link);
        return false;
    case CM_MOUSELEAVE:
        MouseLeave(link);
        return false;
    default:
        return false;
    }
}
