// The skinned combo box: its cache image (frame, button, edit text), its read-only filter, the
// drop-down list's adapter, its skin commands and hot tracking, and the bound label.
#include "skin/controls/sComboBox.h"

#include <optional>

#include "gui/Forms.h"
#include "gui/Messages.h"
#include "gui/base/SysUtils.h"
#include "skin/controls/sLabel.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sHooks.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxComboBoxWnd.h"
#include "skin/windows/vxGlow.h"

namespace {

// Frame is the frame width taken from TvxComboBoxWnd. The edit-text and owner-drawn areas are
// inset by it on each side. When the live edit draws its own interior, PaintControl copies only
// this width of border from the cache.
constexpr int Frame = TvxComboBoxWnd::FrameWidth;
// SkinnedWndProc answers this skin command with the pressed-button flag: 1 while the list is open,
// 0 otherwise.
constexpr WORD cmdDroppedDown = 14;
// SetMinVisible sends this with DropDownCount as WPARAM, and only while themes are enabled.
constexpr UINT CB_SETMINVISIBLE_MSG = 0x1701;
// Where a subclassed child of the combo keeps its combo and the procedure it covered.
constexpr const char* ChildOwnerProperty = "TsComboBoxOwner";
constexpr const char* ChildPrevProperty = "TsComboBoxPrev";

// Maps the Alignment property's identifier text to its TAlignment value, for IdentToInt in
// SetProperty.
const TIdentEntry kAlignments[] = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};

// Validates the window without drawing. ChildMessage uses it for a child whose look comes from the
// combo's cache.
void ValidateOnly(HWND wnd) { TPaintDC paint(wnd); }

// The keys that change a read-only combo's value or open its list: space, the page, end, home
// and arrow keys, digits and letters (typed search), F4.
bool ValueKey(WPARAM key)
{
    // VK_DOWN (40) passes the first range. VK_TAB (9) and VK_DELETE (46) pass none, so they still
    // reach the window.
    return (key >= 32 && key <= 40) || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_F4;
}

// Lists the keyboard and editing messages that ChildMessage swallows for a read-only combo's edit
// child. Neither typed text nor cut, paste, clear or undo can change the value.
bool ChildEditMessage(UINT msg)
{
    switch (msg) {
    case CN_KEYDOWN:
    case CN_CHAR:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYUP:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        return true;
    default:
        return false;
    }
}

// Puts proc in front of the child's own window procedure. SetWindowLongPtrA returns the covered
// procedure, which is stored for ComboChildProc to chain to. The owner property marks a child as
// done, so a repeated call never stores proc as its own previous procedure.
void SubclassChild(HWND child, TsCustomComboBox* owner, WNDPROC proc)
{
    if (!child || GetPropA(child, ChildOwnerProperty)) return;
    SetPropA(child, ChildOwnerProperty, owner);
    SetPropA(child, ChildPrevProperty,
             reinterpret_cast<HANDLE>(SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc))));
}

} // namespace

// Window procedure for the subclassed edit and list children. It reads the owner and the covered
// procedure back from the window properties and lets the combo's ChildMessage handle or swallow
// the message. Otherwise it passes the message to the covered procedure, or to DefWindowProcA when
// none was stored.
LRESULT CALLBACK ComboChildProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* owner = static_cast<TsCustomComboBox*>(GetPropA(wnd, ChildOwnerProperty));
    const auto prev = reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(GetPropA(wnd, ChildPrevProperty)));
    // WM_NCDESTROY is the window's last message. The properties are removed and the covered
    // procedure put back before it runs, so no property outlives the window.
    if (msg == WM_NCDESTROY) {
        RemovePropA(wnd, ChildOwnerProperty);
        RemovePropA(wnd, ChildPrevProperty);
        if (prev) SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
    } else if (owner) {
        TMessage m{msg, wParam, lParam, 0};
        // A true result means the combo handled the message and m.Result is the answer; the
        // child's own procedure never sees it.
        if (owner->ChildMessage(wnd, m)) return m.Result;
    }
    return prev ? CallWindowProcA(prev, wnd, msg, wParam, lParam) : DefWindowProcA(wnd, msg, wParam, lParam);
}

// The skin link starts on the COMBOBOX section with the blended disabled look, and the bound label
// shares the same skin data. SetDropDownCount runs here so the count also reaches SetMinVisible,
// which sends nothing until a handle exists.
TsCustomComboBox::TsCustomComboBox(TComponent* owner)
    : TsLinkedControl(owner), disabledKind_(dkBlended), boundLabel_(std::make_unique<TsBoundLabel>(&SkinData()))
{
    SkinData().SetSkinSection("COMBOBOX");
    SetDropDownCount(16);
}

TsCustomComboBox::~TsCustomComboBox()
{
    // The window goes while the combo is whole, as with Free: its edit and list children still
    // ask the combo (and its skin link) while they are destroyed.
    BeforeDestruction();
    // Next, the list adapter is freed; a list window that still exists gets its thin border back.
    FreeListAdapter();
    boundLabel_.reset();
}

// Equal values return early. Otherwise the skin data is invalidated, and PaintEditText reads
// alignment_ when the cache is next built.
void TsCustomComboBox::SetAlignment(TAlignment a)
{
    if (a == alignment_) return;
    alignment_ = a;
    SkinData().Invalidate();
}

// kinds is a bit set of dkBlended and dkGrayed. ApplyDisabledKind uses it on the cache, and the
// bound label gets it in FollowBoundLabel.
void TsCustomComboBox::SetDisabledKind(unsigned kinds)
{
    if (kinds == disabledKind_) return;
    disabledKind_ = kinds;
    SkinData().Invalidate();
}

void TsCustomComboBox::SetDropDownCount(int count)
{
    TsLinkedControl::SetDropDownCount(count);
    SetMinVisible();
}

// The hook may be empty, so it is checked before the call. CreateWnd calls this again, so a count
// set before the window existed still reaches it.
void TsCustomComboBox::SetMinVisible()
{
    const TsWindowSkinningHooks& hooks = WindowSkinningHooks();
    if (HandleAllocated() && hooks.ThemesEnabled && hooks.ThemesEnabled())
        SendMessageA(Handle(), CB_SETMINVISIBLE_MSG, static_cast<WPARAM>(DropDownCount()), 0);
}

// It can be called with no adapter or with the list window already gone. The style is touched only
// while both exist. Both pointers are cleared in every case, so the next WM_CTLCOLORLISTBOX can
// build a new adapter.
void TsCustomComboBox::FreeListAdapter()
{
    // The list gets its own frame back (the adapter drew it as a sizing frame).
    if (listAdapter_ && listWnd_ && IsWindow(listWnd_)) {
        const LONG_PTR style = GetWindowLongPtrA(listWnd_, GWL_STYLE);
        // WS_THICKFRAME goes off and WS_BORDER comes on; all other style bits are kept.
        SetWindowLongPtrA(listWnd_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_THICKFRAME)) | WS_BORDER);
    }
    delete listAdapter_;
    listAdapter_ = nullptr;
    listWnd_ = nullptr;
}

// Button rectangle in control coordinates, 2 pixels in from top and bottom and one scroll bar
// wide. It sits 3 pixels from the right edge, or at x=2 in right-to-left mode. Example: Width 121
// and a 17-pixel scroll bar give left 101 and right 118. For csSimple or a hidden button the width
// is 0.
RECT TsCustomComboBox::ButtonRect() const
{
    const int w = Style() != csSimple && showButton_ ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int left = UseRightToLeftAlignment() ? 2 : Width() - w - 3;
    return RECT{left, 2, left + w, Height() - 2};
}

// Skin state index: 1 while the skin data counts the control as active, else 0. PaintButton uses 2
// for a pressed button.
int TsCustomComboBox::State() const { return SkinData().ControlIsActive() ? 1 : 0; }

// True when keyboard focus is on the combo window itself or on a direct child such as its edit;
// the skin data's Focused flag alone can miss the edit.
bool TsCustomComboBox::FocusInside()
{
    if (!HandleAllocated()) return false;
    const HWND focus = GetFocus();
    return focus && (focus == Handle() || GetParent(focus) == Handle());
}

bool TsCustomComboBox::FocusedLook() { return SkinData().Focused || FocusInside(); }

// Does nothing unless skinned. Copies the section's background color and its FontColor[1] onto the
// control unless the user set a custom color or font; values that already match are left alone.
void TsCustomComboBox::TakeSectionColors()
{
    TsCommonData& link = SkinData();
    if (!link.Skinned()) return;
    const TsGeneralData& g = link.GetSkinManager()->GeneralData[static_cast<size_t>(link.SkinIndex)];
    if (!link.CustomColor() && Color() != g.Color) SetColor(g.Color);
    if (!link.CustomFont() && Font().Color() != g.FontColor[1]) Font().SetColor(g.FontColor[1]);
}

// Builds the full control image in the cache. The skin section comes first, then the button, then
// the edit text or owner-drawn edit area, and finally the disabled look. A csSimple cache is only
// as tall as its edit line: an item height of 15 gives 23. Other styles use Height. Clearing
// BGChanged and CacheDirty lets PaintControl reuse the cache.
void TsCustomComboBox::PrepareCache()
{
    TsCommonData& link = SkinData();
    link.InitCacheBmp();
    TBitmap* cache = link.FCacheBmp.get();
    const int h = Style() == csSimple && HandleAllocated()
                      ? static_cast<int>(SendMessageA(Handle(), CB_GETITEMHEIGHT, 0, 0)) + 8
                      : Height();
    cache->SetSize(Width(), std::max(0, h));
    TsCacheInfo parent;
    GetParentCacheInfo(&link, parent);
    PaintItem(link.Fields(), parent, true, State(), cache, TPoint{}, TRect{0, 0, cache->Width(), cache->Height()});
    if (Style() != csSimple) PaintButton();
    // An owner-drawn edit area without OnDrawItem shows the text as the other styles do.
    if (Style() != csSimple && !CustomDrawn()) PaintEditText();
    // With IsOwnerDraw, the owner also draws the edit area into the cache through DrawItem.
    if (IsOwnerDraw()) DrawOwnerEditArea();
    if (!Enabled()) ApplyDisabledKind(cache, disabledKind_, TPoint{}, parent, AskControlColor(Parent()));
    link.BGChanged = false;
    link.CacheDirty = false;
}

// Points the control canvas at the cache for one DrawItem call. That call covers the edit area
// from the frame to one pixel left of the button. The previous handle is then restored, so a
// handler drawing on Canvas draws into the cache. A disabled box that is not CustomDrawn keeps the
// cached image.
void TsCustomComboBox::DrawOwnerEditArea()
{
    if (!Enabled() && !CustomDrawn()) return;
    const RECT b = ButtonRect();
    TOwnerDrawState state = ODS_COMBOBOXEDIT;
    if (FocusedLook()) state |= ODS_FOCUS | ODS_SELECTED;
    TCanvas& canvas = Canvas();
    const HDC before = canvas.Handle();
    canvas.SetHandle(SkinData().FCacheBmp->Canvas().Handle());
    DrawItem(ItemIndex(), RECT{Frame, Frame, b.left - 1, Height() - Frame}, state);
    canvas.SetHandle(before);
}

// Copies the current cache as the background the button is blended over, then paints the button
// into the cache. State 2 draws it pressed while the list is open.
void TsCustomComboBox::PaintButton()
{
    TBitmap* cache = SkinData().FCacheBmp.get();
    if (!cache || cache->Empty()) return;
    std::unique_ptr<TBitmap> background = CreateBitmapLike(cache);
    BitBlt(background->Canvas().Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas().Handle(), 0, 0,
           SRCCOPY);
    PaintComboButton(cache, background.get(), ButtonRect(), buttonPressed_ ? 2 : State(), SkinData().GetSkinManager(),
                     Height());
}

// Writes Text into the cache between the frame and the button, mirrored in right-to-left mode. A
// focused, enabled csDropDownList fills that area with the highlight color and adds a focus
// rectangle.
void TsCustomComboBox::PaintEditText()
{
    TBitmap* cache = SkinData().FCacheBmp.get();
    if (!cache || cache->Empty()) return;
    const RECT b = ButtonRect();
    const bool rtl = UseRightToLeftAlignment();
    RECT r = rtl ? RECT{b.right - b.left + 4, Frame, Width() - 2, Height() - Frame}
                 : RECT{Frame, Frame, b.left - 1, Height() - Frame};
    const bool focus = FocusedLook() && Style() == csDropDownList && Enabled();
    TCanvas& canvas = cache->Canvas();
    canvas.Font() = Font();
    if (focus) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clHighlight);
        canvas.FillRect(r);
        canvas.Font().SetColor(clHighlightText);
    }
    canvas.Brush().SetStyle(bsClear);
    const std::string text = Text();
    if (!text.empty()) {
        RECT t = r;
        // Styles other than csDropDown shift the text one pixel right; csDropDown drops the bottom
        // pixel instead.
        if (Style() != csDropDown) OffsetRect(&t, 1, 0);
        else t.bottom -= 1;
        TAlignment a = alignment_;
        // In right-to-left mode left and right justify swap, so taLeftJustify draws with DT_RIGHT;
        // centered text stays centered.
        if (rtl && a != taCenter) a = a == taLeftJustify ? taRightJustify : taLeftJustify;
        UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
        flags |= a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT;
        if (rtl) flags |= DT_RTLREADING;
        SetBkMode(canvas.Handle(), TRANSPARENT);
        SetTextColor(canvas.Handle(), ColorToRGB(canvas.Font().Color()));
        DrawTextA(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &t, flags);
    }
    if (focus) DrawFocusRect(canvas.Handle(), &r);
}

// Paints from the cache into dc. When dc is null it uses a window DC that the optional owns and
// releases on return. Nothing is drawn while the window is hidden or the skin data is updating. A
// repaint lock also stops drawing unless dc is PrintDC. A box partly outside its parent, or inside
// a partly hidden parent, gets a rebuilt cache on every paint.
void TsCustomComboBox::PaintControl(HDC dc)
{
    TsCommonData& link = SkinData();
    if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
    link.Updating = link.GetUpdating();
    if (link.Updating || (RepaintLocked && dc != PrintDC)) return;
    std::optional<TWindowDC> window;
    if (!dc) {
        window.emplace(Handle(), true);
        dc = window->get();
    }
    bool partly = false;
    if (Parent()) {
        const RECT b = BoundsRect();
        partly = b.left < 0 || b.top < 0 || b.right > Parent()->ClientWidth() || b.bottom > Parent()->ClientHeight();
    }
    link.PartlyHidden = partly;
    // An owner-drawn edit area is drawn into the cache: each paint starts from a fresh one.
    link.BGChanged =
        link.BGChanged || partly || (Parent() && AskControl(Parent(), cmdGetPartlyHidden) != 0) || IsOwnerDraw();
    TBitmap* cache = link.FCacheBmp.get();
    // A width change also forces a rebuild. The pointer is read again afterwards, since the cache
    // may only exist after PrepareCache.
    if (link.BGChanged || link.CacheDirty || !cache || cache->Width() != Width()) PrepareCache();
    cache = link.FCacheBmp.get();
    if (!cache || cache->Empty()) return;
    FillParentCorners(link.Fields(), State());
    const HDC src = cache->Canvas().Handle();
    // The whole image is copied when the system draws nothing that must stay visible: disabled,
    // list-only, owner-drawn, or an unfocused csDropDown. Otherwise the live edit draws its own
    // text. Only the Frame-wide border is copied over it, plus the button for csDropDown.
    const bool whole =
        !Enabled() || Style() == csDropDownList || IsOwnerDraw() || (Style() == csDropDown && !FocusedLook());
    if (whole) {
        BitBlt(dc, 0, 0, cache->Width(), cache->Height(), src, 0, 0, SRCCOPY);
        return;
    }
    CopyFrameFromDC(dc, 0, 0, Frame, 0, 0, src, cache->Height(), cache->Width());
    if (Style() == csDropDown) {
        const RECT b = ButtonRect();
        BitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, src, b.left, b.top, SRCCOPY);
    }
}

// OnDrawItem takes over completely when set. Otherwise the item's text is written at the rect's
// corner, inset one pixel except in csDropDown. An index outside 0..Count-1 draws nothing.
void TsCustomComboBox::DrawItemContent(int index, const RECT& rect, TOwnerDrawState state)
{
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    // Every entry shows its text, also while nothing is selected (an empty Text).
    if (index < 0 || index >= Items().Count()) return;
    const int s = Style() == csDropDown ? 0 : 1;
    TCanvas& canvas = Canvas();
    SetBkMode(canvas.Handle(), TRANSPARENT);
    canvas.TextRect(rect, rect.left + s, rect.top + s, Items().Get(index));
}

// Sets the canvas colors and background for one item, then draws its content. List items, and
// every item of an unskinned box, use the system highlight or the control color. A custom drawer
// paints its own selected background, so the fill is skipped for it.
void TsCustomComboBox::DrawItem(int index, const RECT& rect, TOwnerDrawState state)
{
    TCanvas& canvas = Canvas();
    const bool custom = CustomDrawn();
    const bool selected = (state & (ODS_SELECTED | ODS_FOCUS)) != 0;
    canvas.Font() = Font();
    canvas.Brush().SetStyle(bsSolid);
    if (!SkinData().Skinned() || !(state & ODS_COMBOBOXEDIT)) {
        if (selected) {
            canvas.Brush().SetColor(clHighlight);
            canvas.Font().SetColor(clHighlightText);
        } else {
            canvas.Brush().SetColor(ColorToRGB(Color()));
            if (!Enabled()) canvas.Font().SetColor(clBtnShadow);
        }
        if (!selected || !custom) canvas.FillRect(rect);
        DrawItemContent(index, rect, state);
        return;
    }
    TBitmap* cache = SkinData().FCacheBmp.get();
    // For the skinned edit area the cache is copied under the rect first. The copy is skipped when
    // Canvas already draws into the cache, as it does from DrawOwnerEditArea.
    if (!custom && cache && !cache->Empty() && canvas.Handle() != cache->Canvas().Handle())
        BitBlt(canvas.Handle(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               cache->Canvas().Handle(), rect.left, rect.top, SRCCOPY);
    // A read-only box, or a disabled one that is not custom drawn, shows only the copied cache
    // image.
    if ((!Enabled() && !custom) || readOnly_) return;
    // While the list is open the text is drawn transparently over the cache, with a focus
    // rectangle when the system asks for one.
    if (buttonPressed_) {
        canvas.Brush().SetStyle(bsClear);
        DrawItemContent(index, rect, state);
        if (state & ODS_FOCUS) DrawFocusRect(canvas.Handle(), &rect);
        return;
    }
    const bool focused = FocusedLook();
    if (custom) {
        canvas.Brush().SetColor(focused ? clHighlight : Color());
        if (focused) canvas.Font().SetColor(clHighlightText);
        OnDrawItem(this, index, rect, state);
        return;
    }
    // Neither selected nor focused: the cached look stays.
    if (!selected && !focused) return;
    canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(rect);
    canvas.Font().SetColor(clHighlightText);
    DrawItemContent(index, rect, state);
}

// Handles CN_DRAWITEM for the skinned edit area only; list items return false and take the normal
// path. An unfocused, closed box gets the whole cache copied into the item DC. Otherwise DrawItem
// paints through Canvas, which is detached again afterwards. m.Result 1 reports the item as drawn.
bool TsCustomComboBox::DrawEditItem(TMessage& m)
{
    const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
    if (!SkinData().Skinned() || !(draw.itemState & ODS_COMBOBOXEDIT)) return false;
    TBitmap* cache = SkinData().FCacheBmp.get();
    const bool focusedItem = (draw.itemState & (ODS_SELECTED | ODS_FOCUS)) && FocusedLook();
    if (!buttonPressed_ && !focusedItem && cache && !cache->Empty()) {
        BitBlt(draw.hDC, 0, 0, Width(), Height(), cache->Canvas().Handle(), 0, 0, SRCCOPY);
    } else {
        TCanvas& canvas = Canvas();
        canvas.SetHandle(draw.hDC);
        DrawItem(static_cast<int>(draw.itemID), draw.rcItem, draw.itemState);
        canvas.SetHandle(nullptr);
    }
    m.Result = 1;
    return true;
}

// Filter for the subclassed children; true means the child never sees the message. A read-only box
// swallows editing messages and value-changing system keys. When the box is skinned but not live,
// the child's paint is validated without drawing, and erase and frame paint are reported done. Not
// live means unfocused, disabled or read-only, and in that case the combo's cached image shows.
bool TsCustomComboBox::ChildMessage(HWND child, TMessage& m)
{
    // The edit opens the list itself on Alt+Up/Down and F4, past the combo's own filter.
    if (readOnly_ && (ChildEditMessage(m.Msg) || (m.Msg == WM_SYSKEYDOWN && ValueKey(m.WParam)))) return true;
    if (!SkinData().Skinned() || Style() == csSimple) return false;
    const bool live = FocusedLook() && Enabled() && !readOnly_;
    if (live) return false;
    switch (m.Msg) {
    case WM_PAINT:
        ValidateOnly(child);
        return true;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
        m.Result = 1;
        return true;
    default:
        return false;
    }
}

// Keeps a read-only combo's value fixed. WM_CHAR, every WM_COMMAND and the drop-down notification
// are eaten, and value keys are eaten in their key-down forms. A click only takes focus, firing
// OnDblClick on a double click, so the system never opens the list. True makes WndProc return at
// once.
bool TsCustomComboBox::ReadOnlyDrops(TMessage& m)
{
    if (!readOnly_) return false;
    switch (m.Msg) {
    case WM_CHAR:
        return true;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
        if (!ValueKey(m.WParam)) return false;
        m.Result = 1; // consumed: the window never sees the key
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
        return ValueKey(m.WParam);
    case WM_COMMAND:
        return true;
    case CN_COMMAND:
        // Other CN_COMMAND notifications, such as selection changes, still pass.
        return HIWORD(m.WParam) == CBN_DROPDOWN;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (CanFocus()) SetFocus();
        if (m.Msg == WM_LBUTTONDBLCLK && OnDblClick) OnDblClick(this);
        return true;
    default:
        return false;
    }
}

// Skin changed, removed and refresh are handled only when they come from the combo's own manager;
// others fall through to the normal path. After the read-only filter, an unready or unskinned box
// takes the base handling and a skinned one takes SkinnedWndProc. A false result from
// SkinnedWndProc ends the message before the bound label follows it.
void TsCustomComboBox::WndProc(TMessage& m)
{
    TsCommonData& link = SkinData();
    if (m.Msg == SM_VELOCONCMD) {
        switch (HIWORD(m.WParam)) {
        case cmdSkinChanged:
            if (!FromOwnManager(link, m.LParam)) break;
            HandleSkinCommand(m, link);
            // An existing list adapter gets its own copy of the skin-change message, with Result
            // starting at 0.
            if (listAdapter_) {
                TMessage copy{m.Msg, m.WParam, m.LParam, 0};
                listAdapter_->WndProc(copy);
            }
            return;
        case cmdRemoveSkin:
            if (!FromOwnManager(link, m.LParam)) break;
            HandleSkinCommand(m, link);
            // Without a skin, colors return to the window defaults unless custom, and the adapter
            // goes. The window is then rebuilt when it exists.
            if (!link.CustomColor()) SetColor(clWindow);
            if (!link.CustomFont()) Font().SetColor(clWindowText);
            FreeListAdapter();
            if (HandleAllocated()) RecreateWnd();
            return;
        case cmdRefresh:
            if (!FromOwnManager(link, m.LParam)) break;
            HandleSkinCommand(m, link);
            TakeSectionColors();
            // A box that does not show now (its form frozen for the change, or hidden) is
            // painted when it shows.
            if (HandleAllocated() && IsWindowVisible(Handle())) Repaint();
            return;
        case cmdUpdateEnded:
            // Only a box that was waiting for the update to end repaints; otherwise the command
            // goes on.
            if (!link.Updating) break;
            link.Updating = false;
            Repaint();
            return;
        case cmdIsSkinned:
            m.Result = 1;
            return;
        case cmdMouseLeave:
            if (HandleAllocated()) SendMessageA(Handle(), CM_MOUSELEAVE, 0, 0);
            // Mouse leave is turned into CM_MOUSELEAVE, and the command itself still goes on to
            // the normal handling.
            break;
        case cmdGetApplication:
            m.Result = reinterpret_cast<LRESULT>(Application);
            return;
        default:
            break;
        }
    }
    if (ReadOnlyDrops(m)) return;
    if (!ControlIsReady(this) || !link.Skinned()) TsLinkedControl::WndProc(m);
    else if (!SkinnedWndProc(m)) return;
    FollowBoundLabel(m);
}

// Skinned handling of one message. False means it is finished and the bound label skips it. Paint
// messages go to PaintControl, while focus, drop-down and mouse messages set the skin flags and
// redraw. Anything else reaches the base WndProc, after which selection or text changes rebuild
// the cache.
bool TsCustomComboBox::SkinnedWndProc(TMessage& m)
{
    TsCommonData& link = SkinData();
    switch (m.Msg) {
    case WM_PRINT:
        link.Updating = false;
        PaintControl(reinterpret_cast<HDC>(m.WParam));
        return false;
    case WM_PAINT: {
        // The TPaintDC validates the update region even under a repaint lock. PaintControl uses
        // the WPARAM DC when one is given, otherwise a window DC.
        TPaintDC paint(Handle());
        if (!RepaintLocked) PaintControl(reinterpret_cast<HDC>(m.WParam));
        m.Result = 0;
        return false;
    }
    case WM_NCPAINT:
        if (RepaintLocked) PaintControl(nullptr);
        m.Result = 0;
        return false;
    case WM_SETFOCUS:
    case CM_ENTER:
        if (CanFocus()) {
            link.Focused = true;
            link.MouseAbove = false;
            link.BGChanged = true;
        }
        TComboBox::WndProc(m);
        return true;
    case WM_KILLFOCUS:
    case CM_EXIT:
        // Losing focus closes an open list. The flags change and Repaint runs before the base
        // handler, so the unfocused look shows at once.
        if (buttonPressed_) SendMessageA(Handle(), CB_SHOWDROPDOWN, FALSE, 0);
        link.Focused = false;
        link.MouseAbove = false;
        link.BGChanged = true;
        Repaint();
        TComboBox::WndProc(m);
        return true;
    case WM_COMMAND:
        // Any WM_COMMAND clears the pressed state and repaints.
        buttonPressed_ = false;
        PaintControl(nullptr);
        break;
    case CN_COMMAND:
        if (HIWORD(m.WParam) == CBN_DROPDOWN) {
            // The pressed button is drawn from a new cache.
            buttonPressed_ = true;
            link.BGChanged = true;
            PaintControl(nullptr);
        } else if (HIWORD(m.WParam) == CBN_CLOSEUP) {
            buttonPressed_ = false;
            link.BGChanged = true;
            PaintControl(nullptr);
        }
        break;
    case WM_CTLCOLORLISTBOX:
        // The adapter is made once, on the list's first color message, and only when the items
        // outnumber DropDownCount. With a count of 16, 20 items get an adapter and 10 do not.
        if (!InState(csLoading) && !listAdapter_ && Items().Count() > DropDownCount()) {
            listWnd_ = reinterpret_cast<HWND>(m.LParam);
            listAdapter_ =
                TvxComboListWnd::CreateEx(listWnd_, Style() == csSimple, true, "EDIT", link.GetSkinManager(), nullptr);
        }
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        MouseEnterLeave(m);
        return true;
    case CN_DRAWITEM:
        if (DrawEditItem(m)) return true;
        break;
    case WM_SETFONT:
    case CM_BIDIMODECHANGED:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_MOUSEWHEEL:
        link.BGChanged = true;
        break;
    default:
        break;
    }
    TsLinkedControl::WndProc(m);
    // The base answer to the dropped-down query is replaced by the combo's own pressed flag.
    if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdDroppedDown) m.Result = buttonPressed_ ? 1 : 0;
    switch (m.Msg) {
    case CB_SETCURSEL:
    case CM_TEXTCHANGED:
    case CM_CHANGED:
        link.BGChanged = true;
        Repaint();
        break;
    default:
        break;
    }
    return true;
}

// While the list is open only the base sees the message. A leave with the cursor still inside the
// window rectangle (over the edit) is ignored, and so is a repeated enter. Otherwise MouseAbove
// changes and the cache is rebuilt. On enter the manager makes this the active control. After the
// base has handled the message, the glow is shown on enter or cleared on leave.
void TsCustomComboBox::MouseEnterLeave(TMessage& m)
{
    TsCommonData& link = SkinData();
    if (buttonPressed_) {
        TComboBox::WndProc(m);
        return;
    }
    const bool entering = m.Msg == CM_MOUSEENTER;
    if (!entering) {
        POINT p;
        RECT r;
        GetCursorPos(&p);
        GetWindowRect(Handle(), &r);
        if (PtInRect(&r, p)) return;
    } else {
        if (link.MouseAbove) return;
        if (TsSkinManager* manager = link.GetSkinManager()) manager->SetActiveControl(Handle());
    }
    link.MouseAbove = entering;
    link.BGChanged = true;
    Repaint();
    TComboBox::WndProc(m);
    if (entering) {
        HideGlow(link.GlowID);
        UpdateGlow(&link, true, Handle());
    } else {
        ClearGlows();
    }
}

// Once the window exists, the separate edit child is subclassed with ComboChildProc, and so is the
// always-shown list for csSimple, so ChildMessage can filter them. The minimum-visible count and
// section colors are then applied to the new window.
void TsCustomComboBox::CreateWnd()
{
    TsLinkedControl::CreateWnd();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(Handle(), &info)) {
        if (info.hwndItem && info.hwndItem != Handle()) SubclassChild(info.hwndItem, this, &ComboChildProc);
        if (Style() == csSimple) SubclassChild(info.hwndList, this, &ComboChildProc);
    }
    SetMinVisible();
    TakeSectionColors();
}

void TsCustomComboBox::DestroyWnd()
{
    // The list goes with the window.
    FreeListAdapter();
    // A new window starts with the button released.
    buttonPressed_ = false;
    TsLinkedControl::DestroyWnd();
}

// Keeps the skin data's Focused flag set while focus is in the edit child, so a rebuilt image
// still looks focused.
void TsCustomComboBox::Invalidate()
{
    if (FocusInside()) SkinData().Focused = true;
    TsLinkedControl::Invalidate();
}

// After loading, colors come from the skin section, and a label requested during loading is
// activated.
void TsCustomComboBox::Loaded()
{
    TsLinkedControl::Loaded();
    TakeSectionColors();
    if (activateLabel_) boundLabel_->SetActive(true);
}

// Each message that reaches the end of WndProc goes to the bound label together with the disabled
// kind.
void TsCustomComboBox::FollowBoundLabel(const TMessage& m) { boundLabel_->FollowControl(m.Msg, disabledKind_); }

// Matches names case-insensitively. Combo properties come first, then the bound label's, which may
// set activateLabel_ for Loaded, then the base control's. DisabledKind is built from named flags:
// both give dkBlended | dkGrayed, neither gives 0.
void TsCustomComboBox::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "Alignment")) SetAlignment(static_cast<TAlignment>(IdentToInt(v, kAlignments, name)));
    else if (SameText(name, "ReadOnly")) SetReadOnly(v.AsBool());
    else if (SameText(name, "AutoCompleteDelay")) SetAutoCompleteDelay(static_cast<unsigned>(v.AsInt()));
    else if (SameText(name, "DisabledKind"))
        SetDisabledKind((v.Has("dkBlended") ? dkBlended : 0u) | (v.Has("dkGrayed") ? dkGrayed : 0u));
    else if (!boundLabel_->SetProperty(name, v, activateLabel_)) TsLinkedControl::SetProperty(name, v);
}
