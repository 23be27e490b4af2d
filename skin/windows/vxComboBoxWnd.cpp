/*
 * Skins combo box windows. The frame and edit area come from a cache bitmap, the drop-down button
 * is drawn over it, and the drop-down list gets skin colours. Paint lets the native procedure draw
 * first. It then refreshes the cache (built here for simple combos, through the cmdRefreshCache
 * command for the others), copies it to the DC and paints the button on top. The first
 * WM_CTLCOLORLISTBOX records the list window and may attach a list adapter. The adapter and the
 * list brush belong to the window object and are freed in its destructor. The WW subclass sets
 * ShowButton after creation, and the button rectangle follows it.
 */
#include "skin/windows/vxComboBoxWnd.h"

#include <algorithm>

#include "gui/ListCtrls.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sVclUtils.h"

namespace {

// Handled in WndProc to keep MouseAbove in step.
constexpr UINT CM_MOUSEENTER_MSG = 0xB013;
constexpr UINT CM_MOUSELEAVE_MSG = 0xB014;
// Used when there is no manager or no valid combo glyph.
constexpr int DefaultArrowGlyphHeight = 16;

TRect ToTRect(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

} // namespace

std::string ComboItemText(HWND combo, int index)
{
    // Empty for a null window, a negative index, CB_ERR, an empty item or a failed copy.
    if (!combo || index < 0) return {};
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return {}; // CB_ERR as well
    // CB_GETLBTEXT has no size: the buffer holds what CB_GETLBTEXTLEN announced, and its end.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied =
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    if (copied <= 0) return {};
    // Trimmed to the copied count, never past the announced length. A length of 5 gives a 6-byte
    // buffer, and 5 copied characters leave 5.
    text.resize(std::min(static_cast<size_t>(copied), static_cast<size_t>(length)));
    return text;
}

TvxComboBoxWnd::~TvxComboBoxWnd()
{
    // Shutdown runs before the adapter and brush are freed.
    Shutdown();
    delete ListAdapter;
    ListAdapter = nullptr;
    if (listBrush_) DeleteObject(listBrush_);
    listBrush_ = nullptr;
}

// The low two style bits: CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST 3.
int TvxComboBoxWnd::ComboStyle() const { return static_cast<int>(GetWindowLongPtrA(CtrlHandle, GWL_STYLE) & 3); }

RECT TvxComboBoxWnd::GetButtonRect() const
{
    // The CBS_DROPDOWN bit is set for drop-down and drop-down list styles, so only a simple combo
    // gets a zero-width button.
    return ButtonRectOfWidth((ComboStyle() & CBS_DROPDOWN) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
}

RECT TvxComboBoxWnd::ButtonRectOfWidth(int w) const
{
    RECT wr{};
    GetWindowRect(CtrlHandle, &wr);
    const bool rtl = (GetWindowLongPtrA(CtrlHandle, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
    // Window coordinates, inset by 2. A 120x24 window and width 17 give {101, 2, 118, 22};
    // right-to-left puts the button at left 2.
    const int left = rtl ? 2 : (wr.right - wr.left) - w - 2;
    return RECT{left, 2, left + w, (wr.bottom - wr.top) - 2};
}

int ComboArrowHeight(const TsSkinManager* manager)
{
    if (!manager || !manager->IsValidImgIndex(manager->CommonIndexes.ComboGlyph)) return DefaultArrowGlyphHeight;
    return MaskFrameHeight(manager->MaskData[static_cast<size_t>(manager->CommonIndexes.ComboGlyph)]);
}

void PaintComboButton(TBitmap* bmp, TBitmap* background, const RECT& r, int state, const TsSkinManager* manager,
                      int controlHeight)
{
    // Nothing is drawn without a bitmap or manager, or for an empty rectangle.
    if (!bmp || !manager || r.right <= r.left || r.bottom <= r.top) return;
    const int button = manager->CommonIndexes.ComboBtn;
    if (button >= 0 && button < static_cast<int>(manager->GeneralData.size()))
        PaintSection(bmp, ToTRect(r), button, manager, state, MakeCacheInfo(background, 0, 0));
    if (const int glyph = manager->CommonIndexes.ComboGlyph; manager->IsValidImgIndex(glyph)) {
        const int gw = MaskFrameWidth(manager->MaskData[static_cast<size_t>(glyph)]);
        // The arrow is centred across the button but vertically within the whole control height.
        const TPoint at{r.left + (r.right - r.left - gw) / 2, (controlHeight - ComboArrowHeight(manager)) / 2};
        DrawMaskGlyph(bmp, at, state, manager, glyph);
    }
}

int TvxComboBoxWnd::ArrowGlyphHeight() const { return ComboArrowHeight(Manager()); }

int TvxComboBoxWnd::ButtonState() const
{
    // 2 while the list is shown, 1 when active or hovered, 0 otherwise.
    if (ListWnd && IsWindowVisible(ListWnd)) return 2;
    const TsSkinManager* m = Manager();
    return SkinData->ControlIsActive() || (m && m->ActiveControl() == CtrlHandle) ? 1 : 0;
}

void TvxComboBoxWnd::PaintButton(HDC dc)
{
    TBitmap* cache = SkinData->FCacheBmp.get();
    const TsSkinManager* m = Manager();
    if (!dc || !m || !cache || cache->Empty()) return;
    const RECT b = GetButtonRect();
    if (b.right <= b.left || b.bottom <= b.top) return;
    // The button is painted on a copy of the cache, so the cache itself keeps no button, and only
    // the button rectangle is copied out.
    std::unique_ptr<TBitmap> bmp = CreateBitmapLike(cache);
    BitBlt(bmp->Canvas().Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas().Handle(), 0, 0, SRCCOPY);
    PaintComboButton(bmp.get(), cache, b, ButtonState(), m, cache->Height());
    BitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, bmp->Canvas().Handle(), b.left, b.top, SRCCOPY);
}

void TvxComboBoxWnd::RepaintButton()
{
    // A window DC, because the button rectangle is in window coordinates.
    const HDC dc = GetWindowDC(CtrlHandle);
    PaintButton(dc);
    ReleaseDC(CtrlHandle, dc);
}

void TvxComboBoxWnd::PaintEditText()
{
    TBitmap* cache = SkinData->FCacheBmp.get();
    if (!cache || cache->Empty()) return;
    TCanvas& canvas = cache->Canvas();
    if (TControl* owner = OwnerControl()) canvas.Font() = owner->Font();
    const TColor fontColor = canvas.Font().Color();
    const RECT b = GetButtonRect();
    const int w = cache->Width(), h = cache->Height();
    const bool rtl = (GetWindowLongPtrA(CtrlHandle, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
    // The edit area lies between the frame and the button, mirrored for right-to-left reading.
    const RECT r = rtl ? RECT{b.right, FrameWidth, w - FrameWidth, h - FrameWidth}
                       : RECT{FrameWidth, FrameWidth, b.left, h - FrameWidth};
    std::string text;
    // The selected item's text, otherwise the window text when there is no selection.
    if (const auto sel = static_cast<int>(SendMessageA(CtrlHandle, CB_GETCURSEL, 0, 0)); sel >= 0) {
        text = ComboItemText(CtrlHandle, sel);
    } else if (const int length = GetWindowTextLengthA(CtrlHandle); length > 0) {
        text.assign(static_cast<size_t>(length) + 1, '\0');
        text.resize(static_cast<size_t>(std::max(0, GetWindowTextA(CtrlHandle, text.data(), length + 1))));
    }
    const bool list = ComboStyle() == CBS_DROPDOWNLIST;
    const bool focusLook = list && GetFocus() == CtrlHandle;
    // A focused drop-down list gets the highlight fill and a focus rectangle, like the native
    // control.
    if (focusLook) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clHighlight);
        canvas.FillRect(r);
        canvas.Font().SetColor(clHighlightText);
    }
    canvas.Brush().SetStyle(bsClear);
    // List-style text is drawn one pixel further right and down.
    const int shift = list ? 1 : 0;
    if (!text.empty()) canvas.TextRect(r, r.left + shift, r.top + shift, text);
    if (focusLook) DrawFocusRect(canvas.Handle(), &r);
    // The canvas keeps its font: the highlight's text colour must not stay for the next paint.
    canvas.Font().SetColor(fontColor);
}

void TvxComboBoxWnd::PrepareSimpleCache()
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    SkinData->InitCacheBmp();
    TBitmap* cache = SkinData->FCacheBmp.get();
    cache->SetPixelFormat(pf24bit);
    // Only the top band is cached: the item height plus 8.
    const int h = static_cast<int>(SendMessageA(CtrlHandle, CB_GETITEMHEIGHT, 0, 0)) + 8;
    cache->SetSize(WndSize.cx, std::max(0, h));
    const TRect all{0, 0, cache->Width(), cache->Height()};
    TsSkinManager* global = DefaultManager();
    const TColor globalColor = global ? global->GetGlobalColor() : clFuchsia;
    // clFuchsia stands for no global colour, and that is also the value when there is no default
    // manager. In dialog mode with a global colour, the band is filled with it.
    if (DlgMode && globalColor != clFuchsia) {
        FillDC(cache->Canvas().Handle(), all, clWindow);
        FillDC(cache->Canvas().Handle(), all, globalColor);
    } else if (SkinData->SkinIndex >= 0) {
        TsCacheInfo parent;
        GetParentCacheInfoByHandle(CtrlHandle, parent);
        PaintItem(SkinData->Fields(), parent, true, SkinData->ControlIsActive() ? 1 : 0, cache,
                  TPoint{WndPos.x, WndPos.y}, all);
    }
    SkinData->BGChanged = false;
}

void TvxComboBoxWnd::Paint(TMessage& m)
{
    if (!SkinParamsSet) SetNeedsRepaint();
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // The native procedure draws first, and the skinned image is drawn over it.
    CallPrevWndProc(m);
    if (Destroyed) return;
    const bool ownDC = m.WParam == 0;
    // wParam 0 means the window DC is taken here and released at the end.
    const HDC dc = ownDC ? GetWindowDC(CtrlHandle) : reinterpret_cast<HDC>(m.WParam);
    SkinData->Updating = SkinData->GetUpdating();
    // While the link is updating, nothing skinned is drawn.
    if (!SkinData->Updating) {
        if (ComboStyle() == CBS_SIMPLE) {
            PrepareSimpleCache();
        } else {
            SkinData->BGChanged = true;
            SendMessageA(CtrlHandle, SM_VELOCONCMD, MAKEWPARAM(0, cmdRefreshCache), 0);
        }
        TBitmap* cache = SkinData->FCacheBmp.get();
        if (cache && !cache->Empty())
            CopyFrameFromDC(dc, 0, 0, FrameWidth, 0, 0, cache->Canvas().Handle(), WndSize.cy, WndSize.cx);
        if (ComboStyle() != CBS_SIMPLE) PaintButton(dc);
    }
    if (ownDC) ReleaseDC(CtrlHandle, dc);
}

void TvxComboBoxWnd::PrintCombo(TMessage& m)
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    // A print always draws: updating is switched off and a rebuild is forced.
    SkinData->SetUpdating(false);
    SkinData->BGChanged = true;
    if (!SkinParamsSet) SetNeedsRepaint();
    const bool simple = ComboStyle() == CBS_SIMPLE;
    if (simple) PrepareSimpleCache();
    else SendMessageA(CtrlHandle, SM_VELOCONCMD, MAKEWPARAM(0, cmdRefreshCache), 0);
    ::RefreshCache(SkinData, CtrlHandle, DlgMode);
    PaintEditText();
    DrawFrameWithParentBackground(SkinData, CtrlHandle, FrameWidth);
    const HDC dc = reinterpret_cast<HDC>(m.WParam);
    TBitmap* cache = SkinData->FCacheBmp.get();
    // Without a DC or a cache, the prepared image is not copied.
    if (!dc || !cache || cache->Empty()) return;
    BitBlt(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas().Handle(), 0, 0, SRCCOPY);
    if (!simple) PaintButton(dc);
}

void TvxComboBoxWnd::ListColors(TMessage& m)
{
    TvxEditWnd::WndProc(m);
    // Only the first message, while ListWnd is unset, gets past this point; later ones keep the
    // base handling's result.
    if (Destroyed || ListWnd) return;
    ListWnd = reinterpret_cast<HWND>(m.LParam);
    // A simple combo box's list inside a skinned dialog has the window hook's adapter already: a
    // second one over it would leave the window with a freed procedure when the two go.
    if (!ListAdapter && !AskWindow(ListWnd, cmdIsSkinned)) {
        const bool simple = ComboStyle() == CBS_SIMPLE;
        const bool repaint = SendMessageA(CtrlHandle, CB_GETCOUNT, 0, 0) > 0;
        const bool carryDlgMode = OwnerControl() == nullptr;
        // A window without an owning control passes its dialog mode to the new adapter through
        // NextDlgMode, which is reset to 0 right after.
        if (carryDlgMode) NextDlgMode = DlgMode ? 1 : 0;
        ListAdapter = TvxComboListWnd::CreateEx(ListWnd, simple, repaint, "EDIT", Manager(), nullptr);
        if (carryDlgMode) NextDlgMode = 0;
    }
    int index = -1;
    // The list's skin index; it stays -1 when the list does not answer.
    SendMessageA(ListWnd, SM_VELOCONCMD, MAKEWPARAM(0, cmdGetSkinIndex), reinterpret_cast<LPARAM>(&index));
    const TsSkinManager* manager = Manager();
    // Colours are set only for a valid section and outside dialog mode.
    if (index < 0 || DlgMode || !manager || index >= static_cast<int>(manager->GeneralData.size())) return;
    const TsGeneralData& section = manager->GeneralData[static_cast<size_t>(index)];
    const HDC dc = reinterpret_cast<HDC>(m.WParam);
    // The section's font colour is applied only when it is non-negative.
    if (section.FontColor[1] >= 0) SetTextColor(dc, ColorToRGB(section.FontColor[1]));
    SetBkColor(dc, ColorToRGB(section.Color));
    // One brush for the life of the adapter, not a new one that nobody frees.
    if (!listBrush_) listBrush_ = CreateSolidBrush(ColorToRGB(section.Color));
    m.Result = reinterpret_cast<LRESULT>(listBrush_);
}

void TvxComboBoxWnd::WndProc(TMessage& m)
{
    // Without an active skin, messages go straight to the edit handling.
    if (Destroyed || !SkinData || !SkinData->Skinned() || !ManagerActive()) {
        TvxEditWnd::WndProc(m);
        return;
    }
    if (m.Msg == SM_VELOCONCMD && AcceptSkinCommand(m) &&
        (HIWORD(m.WParam) == cmdMouseEnter || HIWORD(m.WParam) == cmdMouseLeave)) {
        // The edit handling, the button, then the default path: the edit handling once more.
        TvxEditWnd::WndProc(m);
        if (Destroyed) return;
        RepaintButton();
    }
    switch (m.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONUP:
        TvxEditWnd::WndProc(m);
        if (!Destroyed) RepaintButton();
        return;
    case WM_ERASEBKGND:
        // Erasing is swallowed; the paint covers the area.
        return;
    case WM_DRAWITEM:
        // Owner-draw items go straight to the native procedure.
        CallPrevWndProc(m);
        return;
    case WM_NCCALCSIZE:
        TvxEditWnd::WndProc(m);
        // Set after the edit handling has computed the non-client size.
        BorderLeft = FrameWidth;
        return;
    case WM_PAINT:
        Paint(m);
        return;
    case WM_CTLCOLORLISTBOX:
        ListColors(m);
        return;
    case WM_PRINT:
        PrintCombo(m);
        return;
    case CM_MOUSEENTER_MSG:
    case CM_MOUSELEAVE_MSG:
        TvxEditWnd::WndProc(m);
        // MouseAbove follows these two messages once the edit handling has run.
        if (!Destroyed) SkinData->MouseAbove = m.Msg == CM_MOUSEENTER_MSG;
        return;
    default:
        TvxEditWnd::WndProc(m);
        return;
    }
}

// ---- TvxWWComboBoxWnd

void TvxWWComboBoxWnd::AfterCreation()
{
    TvxComboBoxWnd::AfterCreation();
    const auto* combo = dynamic_cast<const TComboBox*>(OwnerControl());
    // The button is hidden only for an owner of exactly class TComboBox whose style is neither
    // csDropDown nor csDropDownList; without such an owner it is shown.
    ShowButton =
        !(combo && combo->ClassNameIs("TComboBox") && combo->Style() != csDropDown && combo->Style() != csDropDownList);
}

RECT TvxWWComboBoxWnd::GetButtonRect() const
{
    // A hidden button gives a zero-width rectangle, and the edit area then reaches the frame.
    return ButtonRectOfWidth(ShowButton ? GetSystemMetrics(SM_CXVSCROLL) : 0);
}
