/*
 * Skins list-view and tree-view windows on top of the edit adapter. The list adapter sets the
 * list's colours on each paint, turns thumb drags of the skinned bars into LVM_SCROLL steps, and
 * subclasses the header child through HeaderProc. HeaderProc finds the adapter in one window
 * property and the covered procedure in another, so a pass-through can stay behind when a later
 * subclass sits above it. In report view HeaderWndProc paints every header item itself from
 * hit-tested hot and pressed items. Start or WM_PARENTNOTIFY hooks the header; BeforeRemove
 * unhooks it and forbids new hooks. The tree adapter fills its background with the section's hot
 * colour.
 */
#include "skin/windows/vxListViewWnd.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "gui/Forms.h"
#include "gui/ViewCtrls.h"
#include "gui/base/Handles.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sPropUtils.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/windows/vxContainerUtils.h"

namespace {

// The header's adapter and the procedure the hook covered, kept with the header window.
constexpr const char* HeaderAdapterProperty = "VXSBLVH";
constexpr const char* HeaderPassOnProperty = "VXSBLVHOLD";
// The numbers ViewStyle returns for the report and list views.
constexpr int ReportStyle = 3, ListStyle = 2;
// Header items: the text's room (129 characters), its flags, the arrow's distance from it.
constexpr int HeaderTextSize = 129;
constexpr UINT HeaderTextFlags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_END_ELLIPSIS;
constexpr int ArrowGap = 6;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Null when the header carries no adapter property.
TvxListViewWnd* HeaderAdapterOf(HWND header)
{
    return static_cast<TvxListViewWnd*>(GetPropA(header, HeaderAdapterProperty));
}

// The one procedure of every hooked header: its adapter's, or a pass-through once the adapter
// let go while a later subclass still covered it. An exception goes to the application.
LRESULT CALLBACK HeaderProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Result starts at 0, which is what the caller gets if HeaderWndProc returns without passing
    // the message on.
    TMessage m{msg, wParam, lParam, 0};
    // The adapter is used only while it still names this window as its header; UnhookHeader clears
    // HeaderWnd first, so from then on messages take the pass-through branch below.
    if (TvxListViewWnd* adapter = HeaderAdapterOf(wnd); adapter && adapter->HeaderWnd == wnd) {
        try {
            adapter->HeaderWndProc(m);
        } catch (const std::exception& e) {
            Application->ShowException(e);
            m.Result = 0;
        }
        return m.Result;
    }
    // The procedure covered by the first hook, kept as a property so the chain stays whole after
    // the adapter is gone.
    const auto next = reinterpret_cast<WNDPROC>(GetPropA(wnd, HeaderPassOnProperty));
    // The property is dropped on the window's last message; its value is already in next.
    if (msg == WM_NCDESTROY) RemovePropA(wnd, HeaderPassOnProperty);
    return next ? CallWindowProcA(next, wnd, msg, wParam, lParam) : DefWindowProcA(wnd, msg, wParam, lParam);
}

bool IsHeaderClass(HWND wnd)
{
    // A class name longer than the buffer is cut short and then fails the comparison.
    char name[96] = {};
    GetClassNameA(wnd, name, sizeof name);
    return std::string(name) == WC_HEADERA;
}

} // namespace

// ---- TvxListViewWnd ----

TvxListViewWnd::~TvxListViewWnd()
{
    // UnhookHeader does nothing here when BeforeRemove already unhooked, because HeaderWnd is then
    // null.
    Shutdown();
    UnhookHeader();
}

void TvxListViewWnd::Start(const std::string& section, bool repaint)
{
    PressedItem = HotItem = -1;
    HeaderInstance = true;
    TvxEditWnd::Start(section, repaint);
    // The header is looked up only after the base start, as the first child of class WC_HEADERA; a
    // list without one is hooked later, on WM_PARENTNOTIFY.
    HookHeader(FindWindowExA(CtrlHandle, nullptr, WC_HEADERA, nullptr));
}

void TvxListViewWnd::HookHeader(HWND header)
{
    // Hooking is refused after BeforeRemove, for a null handle, or while a header is already held.
    if (!HeaderInstance || !header || HeaderWnd) return;
    HeaderWnd = header;
    SetPropA(header, HeaderAdapterProperty, this);
    // The pass-on property is present only while HeaderProc is still in this window's chain, so
    // subclassing again would put it there twice.
    if (const auto kept = reinterpret_cast<WNDPROC>(GetPropA(header, HeaderPassOnProperty))) {
        // An earlier hook still sits in the chain as a pass-through: this one takes its place.
        HeaderOldProc = kept;
        return;
    }
    // The covered procedure goes both into the adapter and into the property, so HeaderProc can
    // still reach it once the adapter is gone.
    HeaderOldProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HeaderProc)));
    SetPropA(header, HeaderPassOnProperty, reinterpret_cast<HANDLE>(HeaderOldProc));
}

void TvxListViewWnd::UnhookHeader()
{
    const HWND header = HeaderWnd;
    // Cleared first, so messages arriving during the teardown already pass straight through
    // HeaderProc.
    HeaderWnd = nullptr;
    if (!header || !IsWindow(header)) return;
    // Another adapter may have claimed the window since; its property is left alone.
    if (HeaderAdapterOf(header) == this) RemovePropA(header, HeaderAdapterProperty);
    // The previous procedure is put back only while HeaderProc is the top of the chain; under a
    // later subclass HeaderProc stays as a pass-through and keeps the pass-on property.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(header, GWLP_WNDPROC)) == &HeaderProc) {
        SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HeaderOldProc));
        RemovePropA(header, HeaderPassOnProperty);
    }
    HeaderOldProc = nullptr;
}

int TvxListViewWnd::ViewStyle() const
{
    // A class-library control's own ViewStyle property wins over asking the window.
    if (TControl* owner = OwnerControl(); owner && HasProperty(owner, "ViewStyle"))
        return static_cast<int>(GetIntProp(owner, "ViewStyle"));
    // Views other than icon, details and small icon, such as tile, count as the list style.
    switch (SendMessageA(CtrlHandle, LVM_GETVIEW, 0, 0)) {
    case LV_VIEW_ICON:
        return 0;
    case LV_VIEW_DETAILS:
        return ReportStyle;
    case LV_VIEW_SMALLICON:
        return 1;
    default:
        return ListStyle;
    }
}

void TvxListViewWnd::AfterCreation()
{
    TvxEditWnd::AfterCreation();
    // The window's colours before skinning, given back by BeforeRemove when there is no owner
    // control.
    StdColor = static_cast<TColor>(SendMessageA(CtrlHandle, LVM_GETBKCOLOR, 0, 0));
    StdFontColor = static_cast<TColor>(SendMessageA(CtrlHandle, LVM_GETTEXTCOLOR, 0, 0));
}

void TvxListViewWnd::BeforeRemove()
{
    // The text colour is reset in every case; with no owner control the saved colours follow and
    // override it.
    SendMessageA(CtrlHandle, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(clWindowText)));
    // A list without an owner control gets its own background back too (the edit version gives
    // colours back only to an owner control).
    if (!OwnerControl()) {
        SendMessageA(CtrlHandle, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(StdColor));
        SendMessageA(CtrlHandle, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(StdColor));
        SendMessageA(CtrlHandle, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(StdFontColor));
    }
    // HeaderInstance goes false after the unhook, so a header created during removal is no longer
    // hooked by WM_PARENTNOTIFY.
    UnhookHeader();
    HeaderInstance = false;
    TvxEditWnd::BeforeRemove();
}

void TvxListViewWnd::SetNeedsRepaint()
{
    TvxEditWnd::SetNeedsRepaint();
    TColor back = clWindow, text = clWindowText;
    if (!DlgMode) {
        const TsSkinManager* m = DefaultManager();
        // Without a manager or with an invalid section index the list keeps its present colours.
        if (!m || !m->IsValidSkinIndex(SkinData->SkinIndex)) return;
        const TsGeneralData& g = m->GeneralData[static_cast<size_t>(SkinData->SkinIndex)];
        back = g.Color;
        text = g.FontColor[1];
    }
    // Background and text background get the same colour, so item text has no differing box behind
    // it.
    SendMessageA(CtrlHandle, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(back)));
    SendMessageA(CtrlHandle, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(back)));
    SendMessageA(CtrlHandle, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(text)));
}

void TvxListViewWnd::GetHeaderItemRect(int position, RECT& r) const
{
    // r is cleared first, so it never keeps the caller's earlier value.
    r = RECT{};
    int index = position;
    // Only with HDS_FULLDRAG is the display position mapped through the order array; otherwise, or
    // for a position outside 0..count-1, the position is the index. With order {2,0,1}, position 0
    // gives item 2's rectangle.
    if (GetWindowLongPtrA(HeaderWnd, GWL_STYLE) & HDS_FULLDRAG) {
        const auto count = static_cast<int>(SendMessageA(HeaderWnd, HDM_GETITEMCOUNT, 0, 0));
        if (count >= 1) {
            std::vector<int> order(static_cast<size_t>(count));
            SendMessageA(HeaderWnd, HDM_GETORDERARRAY, static_cast<WPARAM>(count),
                         reinterpret_cast<LPARAM>(order.data()));
            if (position >= 0 && position < count) index = order[static_cast<size_t>(position)];
        }
    }
    SendMessageA(HeaderWnd, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
}

int TvxListViewWnd::PositionAt(POINT screen) const
{
    POINT p = screen;
    // The point is made relative to the owner's client area when the owner has a window, else to
    // the header's top-left: screen (130,60) with the header at (100,50) gives (30,10).
    if (auto* owner = dynamic_cast<TWinControl*>(OwnerControl()); owner && owner->HandleAllocated()) {
        ScreenToClient(owner->Handle(), &p);
    } else {
        RECT w{};
        GetWindowRect(HeaderWnd, &w);
        p = POINT{screen.x - w.left, screen.y - w.top};
    }
    const auto count = static_cast<int>(SendMessageA(HeaderWnd, HDM_GETITEMCOUNT, 0, 0));
    // The first position whose rectangle holds the point wins; -2 when none does.
    for (int position = 0; position < count; ++position) {
        RECT r;
        GetHeaderItemRect(position, r);
        if (PtInRect(&r, p)) return position;
    }
    return -2;
}

void TvxListViewWnd::PaintHeaderItem(const RECT& r, int index, HDC dc)
{
    const TsSkinManager* m = Manager();
    if (!m || Width(r) <= 0 || Height(r) <= 0) return;
    const int w = Width(r), h = Height(r);
    // A press suppresses hover: with PressedItem 3 and HotItem 1, item 3 gets state 2 and item 1
    // state 0; with no press, HotItem alone gets 1.
    const int state = PressedItem >= 0 ? (index == PressedItem ? 2 : 0) : (index == HotItem ? 1 : 0);
    // Drawn off screen into a bitmap the size of r, then copied with one blit.
    auto bmp = CreateBmp24(w, h);
    TsCacheInfo behind;
    const TControl* owner = OwnerControl();
    behind.FillColor = static_cast<TColor>(ColorToRGB(owner ? owner->Color() : clWindow));
    // The text uses the same section as the background: COLHEADER when the skin has it, else
    // BUTTON.
    const bool own = m->IsValidSkinIndex(m->GetSkinIndex("COLHEADER"));
    PaintSectionByName(bmp.get(), TRect{0, 0, w, h}, "COLHEADER", "BUTTON", m, state, behind);
    const int section = m->GetSkinIndex(own ? "COLHEADER" : "BUTTON");
    TCanvas& canvas = bmp->Canvas();
    WindowFont(CtrlHandle, canvas.Font());
    canvas.Brush().SetStyle(bsClear);
    // Text area inset 4 pixels left and right and 1 top and bottom, in bitmap coordinates.
    RECT tr{4, 1, w - 4, h - 1};
    // Index -2 gets the background only.
    if (index >= 0) {
        char text[HeaderTextSize] = {};
        HDITEMA item{};
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
        item.pszText = text;
        item.cchTextMax = HeaderTextSize;
        // If the header cannot return the item, only the background is drawn.
        if (SendMessageA(HeaderWnd, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) {
            // The pictures of a class-library list view's columns.
            auto* view = dynamic_cast<TListView*>(OwnerControl());
            TCustomImageList* images = view ? view->SmallImages() : nullptr;
            // An image needs a class-library list view with small images and a column flagged
            // HDF_IMAGE or HDF_OWNERDRAW; 4 pixels separate it from the text.
            const bool hasImage = images && (item.fmt & (HDF_IMAGE | HDF_OWNERDRAW));
            const int imageWidth = hasImage ? images->Width() + 4 : 0;
            int arrow = -1;
            if (item.fmt & HDF_SORTDOWN)
                arrow = m->GetMaskIndex(m->GetSkinIndex("SCROLLBTNBOTTOM"), "SCROLLBTNBOTTOM", "GLYPHMASK");
            else if (item.fmt & HDF_SORTUP)
                arrow = m->GetMaskIndex(m->GetSkinIndex("SCROLLBTNTOP"), "SCROLLBTNTOP", "GLYPHMASK");
            // An unknown mask index means no arrow and no space reserved for one.
            const bool hasArrow = m->IsValidImgIndex(arrow);
            const int aw = hasArrow ? MaskFrameWidth(m->MaskData[static_cast<size_t>(arrow)]) + ArrowGap : 0;
            const int ah = hasArrow ? MaskFrameHeight(m->MaskData[static_cast<size_t>(arrow)]) : 0;
            const std::string caption = text;
            SIZE extent{};
            GetTextExtentPoint32A(canvas.Handle(), caption.c_str(), static_cast<int>(caption.size()), &extent);
            const int tw = extent.cx + 5;
            // Centre case: w 100 gives tr 4..96 (92 wide); with tw 40, no arrow and imageWidth 20,
            // left = 4 + 20 + (92 - 40 - 0 - 20) / 2 = 40 and right = 80.
            switch (item.fmt & HDF_JUSTIFYMASK) {
            case HDF_RIGHT:
                tr.right -= aw;
                tr.left = tr.right - tw;
                break;
            case HDF_CENTER:
                tr.left = tr.left + imageWidth + (Width(tr) - tw - aw - imageWidth) / 2;
                tr.right = tr.left + tw;
                break;
            default:
                tr.left += imageWidth;
                tr.right = tr.left + tw;
                break;
            }
            // The arrow sits ArrowGap right of the text, centred on the text rectangle's height.
            if (hasArrow) DrawMaskGlyph(bmp.get(), TPoint{tr.right + ArrowGap, (Height(tr) - ah) / 2}, state, m, arrow);
            // A pressed item's text, and below its image, move one pixel right and down.
            if (state == 2) OffsetRect(&tr, 1, 1);
            WriteSectionTextEx(canvas, caption, true, m, state != 0 ? 1 : 0, section, HeaderTextFlags,
                               TRect{tr.left, tr.top, tr.right, tr.bottom});
            if (hasImage)
                images->Draw(canvas, tr.left - imageWidth, (Height(tr) - images->Height()) / 2 + (state == 2 ? 1 : 0),
                             item.iImage, view->Enabled());
        }
    }
    // With dc given the bitmap goes to r in it; otherwise to the header's window DC.
    if (dc) {
        BitBlt(dc, r.left, r.top, w, h, canvas.Handle(), 0, 0, SRCCOPY);
        return;
    }
    const TWindowDC header(HeaderWnd);
    BitBlt(header.get(), r.left, r.top, w, h, canvas.Handle(), 0, 0, SRCCOPY);
}

void TvxListViewWnd::PaintHeader(HDC dc)
{
    if (!HeaderWnd || ViewStyle() != ReportStyle) return;
    const TPaintDC paint(HeaderWnd); // validates only: drawing goes to dc or the header's DC
    const auto count = static_cast<int>(SendMessageA(HeaderWnd, HDM_GETITEMCOUNT, 0, 0));
    // The rightmost edge of any item, from which the remaining area is painted.
    int right = 0;
    for (int position = 0; position < count; ++position) {
        RECT r;
        GetHeaderItemRect(position, r);
        right = std::max<int>(right, r.right);
        // Empty rectangles, such as zero-width columns, are skipped.
        if (!IsRectEmpty(&r))
            PaintHeaderItem(
                r, static_cast<int>(SendMessageA(HeaderWnd, HDM_ORDERTOINDEX, static_cast<WPARAM>(position), 0)), dc);
    }
    RECT w{};
    GetWindowRect(HeaderWnd, &w);
    // Spans from that edge to the header's width; empty when the items reach the end.
    const RECT rest{right, 0, Width(w), Height(w)};
    if (!IsRectEmpty(&rest)) PaintHeaderItem(rest, -2, dc);
}

void TvxListViewWnd::HeaderWndProc(TMessage& m)
{
    // Unhooked: m.Result stays as the caller set it.
    if (!HeaderWnd || !HeaderOldProc) return;
    const HWND header = HeaderWnd;
    auto passOn = [&] { m.Result = CallWindowProcA(HeaderOldProc, header, m.Msg, m.WParam, m.LParam); };
    // Outside the report view the header keeps its own behaviour; only its destruction is watched,
    // so the hook is released.
    if (ViewStyle() != ReportStyle) {
        passOn();
        if (m.Msg == WM_NCDESTROY) UnhookHeader();
        return;
    }
    switch (m.Msg) {
    case WM_NCDESTROY:
        // The original procedure sees WM_NCDESTROY before the hook is removed.
        passOn();
        UnhookHeader();
        return;
    case WM_NCHITTEST: {
        // WM_NCHITTEST carries screen coordinates, as PositionAt expects; the hot item is stored
        // as an item index converted from the position, and the header repaints only on a change.
        passOn();
        const int position = PositionAt(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
        if (position != HotItem) {
            HotItem = position >= 0
                          ? static_cast<int>(SendMessageA(header, HDM_ORDERTOINDEX, static_cast<WPARAM>(position), 0))
                          : position;
            PaintHeader(nullptr);
        }
        return;
    }
    case WM_LBUTTONDOWN: {
        passOn();
        HDHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // A press on a divider, as when resizing a column, marks no item pressed.
        PressedItem = (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) ? -1 : hit.iItem;
        RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE);
        return;
    }
    case WM_LBUTTONUP:
        // Cleared before the original procedure runs, so any painting it causes shows no pressed
        // item.
        PressedItem = -1;
        passOn();
        return;
    case WM_PAINT:
        // The original procedure never sees WM_PAINT; PaintHeader replaces it.
        PaintHeader(nullptr);
        m.Result = 0;
        return;
    case WM_ERASEBKGND:
        // Erasing is skipped because PaintHeader covers the whole header, items and the area right
        // of them.
        m.Result = 1;
        return;
    case WM_WINDOWPOSCHANGING:
        // While the list is visible its frame is repainted before the header moves.
        if (IsWindowVisible(CtrlHandle)) SendMessageA(CtrlHandle, WM_NCPAINT, 0, 0);
        passOn();
        return;
    default:
        passOn();
        return;
    }
}

void TvxListViewWnd::ThumbTrack(TMessage& m)
{
    // Position from LParam when nonzero, else the 16-bit HIWORD of WParam.
    int pos = m.LParam != 0 ? static_cast<int>(m.LParam) : HIWORD(m.WParam);
    const int last = LastTrackPosition();
    // An unchanged vertical position does nothing and leaves Result untouched.
    if (m.Msg == WM_VSCROLL && pos == last) return;
    const int delta = pos - last;
    RECT item{};
    // LVIR_BOUNDS goes in left as LVM_GETITEMRECT expects; item 0's size is the step.
    item.left = LVIR_BOUNDS;
    SendMessageA(CtrlHandle, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const int style = ViewStyle();
    // Report case: item height 17, pos 5, last 3 gives dy = 2 * 17 = 34 pixels; other styles
    // scroll delta pixels.
    if (m.Msg == WM_HSCROLL) {
        const int dx = style == ListStyle ? delta * Width(item) : delta;
        SendMessageA(CtrlHandle, LVM_SCROLL, static_cast<WPARAM>(dx), 0);
    } else {
        const int dy = style == ReportStyle ? delta * Height(item) : delta;
        SendMessageA(CtrlHandle, LVM_SCROLL, 0, static_cast<LPARAM>(dy));
    }
    m.Result = 0;
}

void TvxListViewWnd::WndProc(TMessage& m)
{
    if (Destroyed || !SkinData->Skinned()) {
        TvxEditWnd::WndProc(m);
        return;
    }
    if (m.Msg == SM_VELOCONCMD && AcceptSkinCommand(m)) {
        switch (HIWORD(m.WParam)) {
        case cmdRefresh:
            // A refresh not from the manager falls through to the normal handling below.
            if (!FromManager(m.LParam)) break;
            TvxEditWnd::WndProc(m);
            // After the base refresh the header is repainted through its own procedure.
            if (HeaderWnd) {
                TMessage paint{WM_PAINT, 0, 0, 0};
                HeaderWndProc(paint);
            }
            return;
        // LParam points to an int that receives the section index.
        case cmdGetSkinIndex:
            *reinterpret_cast<int*>(m.LParam) = SkinData->SkinIndex;
            return;
        case cmdBeforeScroll:
            m.Result = 1;
            return;
        default:
            break;
        }
    }
    switch (m.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (LOWORD(m.WParam) == SB_THUMBTRACK) {
            ThumbTrack(m);
            return;
        }
        // A vertical scroll reaches the list with no bar handle in LParam, as if from its own
        // standard bar.
        if (m.Msg == WM_VSCROLL) m.LParam = 0;
        CallPrevWndProc(m);
        return;
    case WM_NCPAINT:
        m.Result = 0;
        break;
    case WM_PAINT:
        // Colours are set before each paint of the base.
        SetNeedsRepaint();
        break;
    case WM_NCHITTEST:
        // The mouse over the list itself ends any header hover or press.
        if (HotItem > -1 || PressedItem > -1) {
            HotItem = PressedItem = -1;
            PaintHeader(nullptr);
        }
        break;
    default:
        break;
    }
    TvxEditWnd::WndProc(m);
    if (Destroyed) return;
    switch (m.Msg) {
    case LVM_INSERTITEMA:
    case LVM_ARRANGE:
    case WM_STYLECHANGED:
        // The bars follow new items, arrangements and style changes, unless the skin data is
        // updating.
        if (!SkinData->GetUpdating()) UpdateScrolls(this, true);
        break;
    case WM_LBUTTONUP:
        ReleaseCapture();
        break;
    case WM_PRINT: {
        const HDC dc = reinterpret_cast<HDC>(m.WParam);
        if (!dc || ViewStyle() != ReportStyle || !HeaderWnd) break;
        const TBitmap* cache = SkinData->FCacheBmp.get();
        const int cw = cache ? cache->Width() : 0, ch = cache ? cache->Height() : 0;
        // Example: cache 200 wide, BorderLeft 2, a visible vertical bar of 17 gives w = 200 - 4 -
        // 17 = 179.
        const int w =
            cw - 2 * BorderLeft - (VertBar && VertBar->Visible ? GetScrollMetric(VertBar.get(), true, false) : 0);
        const int h =
            ch - 2 * BorderLeft - (HorzBar && HorzBar->Visible ? GetScrollMetric(HorzBar.get(), true, false) : 0);
        const int saved = SaveDC(dc);
        POINT old{};
        // The header is drawn inside the border and clipped to the area left by the bars;
        // RestoreDC undoes origin and clip.
        OffsetWindowOrgEx(dc, -BorderLeft, -BorderLeft, &old);
        IntersectClipRect(dc, 0, 0, std::max(0, w), std::max(0, h));
        PaintHeader(dc);
        RestoreDC(dc, saved);
        break;
    }
    case WM_PARENTNOTIFY: {
        if (LOWORD(m.WParam) != WM_CREATE) break;
        const auto child = reinterpret_cast<HWND>(m.LParam);
        if (!IsHeaderClass(child)) break;
        // A header created while one is already hooked unhooks the current one instead of hooking
        // the new one.
        if (!HeaderWnd) HookHeader(child);
        else UnhookHeader();
        break;
    }
    default:
        break;
    }
}

// ---- TvxTreeViewWnd ----

TvxTreeViewWnd::~TvxTreeViewWnd() { Shutdown(); }

TColor TvxTreeViewWnd::Background() const
{
    const TsSkinManager* m = Manager();
    if (DlgMode || !m || !m->IsValidSkinIndex(SkinData->SkinIndex)) return clWindow;
    return m->GeneralData[static_cast<size_t>(SkinData->SkinIndex)].HotColor;
}

void TvxTreeViewWnd::SetNeedsRepaint()
{
    SkinParamsSet = true;
    const TsSkinManager* m = Manager();
    // Dialog mode sets clWindow; without a manager or a valid section nothing changes.
    if (DlgMode || !m || !m->IsValidSkinIndex(SkinData->SkinIndex)) {
        if (DlgMode) SendMessageA(CtrlHandle, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(clWindow)));
        return;
    }
    const TsGeneralData& g = m->GeneralData[static_cast<size_t>(SkinData->SkinIndex)];
    const auto back = static_cast<TColor>(ColorToRGB(g.HotColor));
    if (TControl* owner = OwnerControl()) {
        // Owner font and colour change only when not custom and different from the section's.
        if (!SkinData->CustomFont() && owner->Font().Color() != g.HotFontColor[1])
            owner->Font().SetColor(g.HotFontColor[1]);
        if (!SkinData->CustomColor() && owner->Color() != back) owner->SetColor(back);
    }
    // The background message is sent only when the colour differs.
    if (static_cast<TColor>(SendMessageA(CtrlHandle, TVM_GETBKCOLOR, 0, 0)) != back)
        SendMessageA(CtrlHandle, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
}

void TvxTreeViewWnd::BeforeRemove()
{
    SendMessageA(CtrlHandle, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(clWindow)));
    TvxEditWnd::BeforeRemove();
}

void TvxTreeViewWnd::WndProc(TMessage& m)
{
    if (Destroyed || !SkinData->Skinned()) {
        TvxEditWnd::WndProc(m);
        return;
    }
    switch (m.Msg) {
    case WM_ERASEBKGND: {
        // A tree whose owner draws it itself keeps its own background.
        if (auto* tree = dynamic_cast<TTreeView*>(OwnerControl()); tree && tree->OnCustomDraw) {
            CallPrevWndProc(m);
            return;
        }
        // While the skin is updating the erase is dropped with Result unchanged.
        SkinData->Updating = SkinData->GetUpdating();
        if (SkinData->Updating) return;
        ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
        if (SkinData->BGChanged) ::RefreshCache(SkinData, CtrlHandle, DlgMode);
        const HDC given = reinterpret_cast<HDC>(m.WParam);
        // Without a DC in WParam the window DC is taken and released; the fill covers the whole
        // window from its corner.
        const HDC dc = given ? given : GetWindowDC(CtrlHandle);
        FillDC(dc, TRect{0, 0, WndSize.cx, WndSize.cy}, Background());
        if (!given) ReleaseDC(CtrlHandle, dc);
        m.Result = 0;
        return;
    }
    case WM_LBUTTONUP:
        TvxEditWnd::WndProc(m);
        // Capture is released after the base handling of the button release.
        ReleaseCapture();
        return;
    default:
        TvxEditWnd::WndProc(m);
        return;
    }
}
