/*
 * Skins three kinds of panel-like windows, each adapter painting from a cache bitmap kept in
 * SkinData that covers the whole window. TvxPanelWnd serves a container control: it picks its skin
 * section from the bevels, builds the cache (background, then caption) in PrepareCache, and copies
 * the client part on erase and the border strips on WM_NCPAINT. TvxDlgPanelWnd paints its section
 * straight into the cache on each erase, then lets the previous window procedure paint its own
 * contents, clipped to an area inside a 6-pixel margin. TvxTransPanelWnd refreshes a group-box
 * cache and copies it over the whole window on erase. BGChanged is the shared flag that forces a
 * rebuild; painting code sets it and PrepareCache or PaintInterior clears it.
 */
#include "skin/windows/vxPanelWnd.h"

#include <algorithm>

#include "gui/ExtCtrls.h"
#include "gui/base/Handles.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sPropUtils.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sVclUtils.h"

namespace {

// The redraw of an ended update: invalidate, erase, frame.
constexpr UINT RedrawAfterUpdate = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME;
// The border of a dialog panel lies this far inside its window on every side.
constexpr int DialogPanelInset = 6;

bool Visible(HWND wnd) { return IsWindowVisible(wnd) != FALSE; }

// (window width - client width) div 2: how far the client area lies inside the window.
int ClientInset(HWND wnd)
{
    // Example: a window 104 wide with a client 100 wide gives 2. The inset is assumed equal on all
    // sides, and a negative difference becomes 0.
    RECT c{};
    GetClientRect(wnd, &c);
    return std::max(0, static_cast<int>(WindowSizeOf(wnd).cx - c.right) / 2);
}

// The border strips of width b (in the window) from the cache into a DC of the whole window.
void CopyBorder(TsCommonData* link, HWND wnd, HDC dc, int b)
{
    TBitmap* cache = link->FCacheBmp.get();
    // A zero border, or a cache that was never built, copies nothing.
    if (b <= 0 || !cache || cache->Empty()) return;
    // With no DC given, a window DC is taken here and released after the copy, so it never leaks.
    const bool own = dc == nullptr;
    if (own) dc = GetWindowDC(wnd);
    CopyFrameFromDC(dc, 0, 0, b, 0, 0, cache->Canvas().Handle(), cache->Height(), cache->Width());
    if (own) ReleaseDC(wnd, dc);
}

// The caption of a panel-like window in its section's colours, centred in r.
void WriteCaption(TsCommonData* link, TBitmap* cache, const std::string& text, TFont* font, bool enabled, RECT r)
{
    // An empty caption draws nothing, and the font is left untouched.
    if (text.empty()) return;
    TCanvas& canvas = cache->Canvas();
    if (font) canvas.Font() = *font;
    // The height of "W" serves as the line height, and r shrinks to one centred line. Example: top
    // 10, bottom 50, h 16 gives top 22 and bottom 38.
    const int h = canvas.TextHeight("W");
    r.top = r.top + (r.bottom - r.top - h) / 2;
    r.bottom = r.top + h;
    WriteControlText(canvas, text, enabled, 0, link->Fields(), DT_CENTER | DT_VCENTER,
                     TRect{r.left, r.top, r.right, r.bottom});
}

// A panel's bevels and border in pixels: (inner bevel) x BevelWidth + BorderWidth + (outer bevel)
// x BevelWidth.
int BevelInset(TObject* panel)
{
    // Negative widths count as 0. A bevel adds BevelWidth only when its kind is above bvNone.
    const long long width = std::max(0LL, GetIntProp(panel, "BevelWidth"));
    const long long border = std::max(0LL, GetIntProp(panel, "BorderWidth"));
    const long long inner = GetIntProp(panel, "BevelInner"), outer = GetIntProp(panel, "BevelOuter");
    // Example: BevelWidth 2, BorderWidth 3, inner raised and outer lowered give 2 + 3 + 2 = 7.
    // With both bevels bvNone the result is 3.
    return static_cast<int>((inner > bvNone ? width : 0) + border + (outer > bvNone ? width : 0));
}

} // namespace

std::string PanelSectionOf(TObject* panel)
{
    // Opposed bevels read as a group box, and a single outer bevel as a raised or lowered panel.
    // With any other outer value, the border style decides between PANEL_LOW and CHECKBOX.
    const long long outer = GetIntProp(panel, "BevelOuter"), inner = GetIntProp(panel, "BevelInner");
    switch (outer) {
    case bvLowered:
        return inner == bvRaised ? "GROUPBOX" : "PANEL_LOW";
    case bvRaised:
        return inner == bvLowered ? "GROUPBOX" : "PANEL";
    default:
        return GetIntProp(panel, "BorderStyle") == bsSingle ? "PANEL_LOW" : "CHECKBOX";
    }
}

// ---- TvxPanelWnd ----

TvxPanelWnd::~TvxPanelWnd() { Shutdown(); }

void TvxPanelWnd::Start(const std::string& section, bool repaint)
{
    // An empty section means the section is derived from the owner's bevels.
    TvxMainWnd::Start(section.empty() ? PanelSectionOf(OwnerControl()) : section, repaint);
}

TWinControl* TvxPanelWnd::Container() const
{
    auto* control = dynamic_cast<TWinControl*>(OwnerControl());
    // Null when the owner is not a windowed control or does not accept child controls. WndProc
    // then hands every message to the base adapter.
    return control && (control->ControlStyle() & csAcceptsControls) ? control : nullptr;
}

void TvxPanelWnd::PrepareCache(bool rebuild)
{
    TWinControl* c = Container();
    const SIZE s = WindowSizeOf(CtrlHandle);
    TBitmap* cache = SkinData->FCacheBmp.get();
    // A cache of the right size is reused unless a rebuild is asked for.
    if (!rebuild && cache && cache->Width() == s.cx && cache->Height() == s.cy) return;
    cache = SizedCache(SkinData, s.cx, s.cy);
    TsCacheInfo parent;
    GetParentCacheInfo(SkinData, parent);
    // The section is painted over the parent's background, so see-through parts show what lies
    // under the panel.
    PaintItem(SkinData->Fields(), parent, true, 0, cache, TPoint{}, TRect{0, 0, s.cx, s.cy});
    // The caption area is the client rectangle moved into window coordinates by b, then shrunk by
    // the bevels. Example: client 100x40, b 2, inset 7 gives (9,9)-(95,35).
    const int b = ClientInset(CtrlHandle), inset = BevelInset(c);
    RECT client{};
    GetClientRect(CtrlHandle, &client);
    OffsetRect(&client, b, b);
    InflateRect(&client, -inset, -inset);
    WriteCaption(SkinData, cache, c->Caption(), &c->Font(), c->Enabled(), client);
    // Cleared so that the next paint reuses the cache instead of rebuilding it.
    SkinData->BGChanged = false;
}

void TvxPanelWnd::PaintInterior(HDC given)
{
    TWinControl* c = Container();
    // Nothing is painted while the control is going away or its parent is still being created.
    if (!c || c->InState(csDestroying) || (c->Parent() && c->Parent()->InState(csCreating))) return;
    const HDC dc = given ? given : GetDC(CtrlHandle);
    const int saved = SaveDC(dc);
    // While an update is pending, nothing is painted. cmdUpdateEnded later clears Updating and
    // redraws.
    SkinData->Updating = SkinData->GetUpdating();
    if (!SkinData->Updating) {
        const SIZE s = WindowSizeOf(CtrlHandle);
        const int b = ClientInset(CtrlHandle);
        // A window that was partly visible at the last paint gets a full rebuild, since its cache
        // may hold a clipped background.
        const bool rebuild = SkinData->BGChanged || SkinData->PartlyVisible();
        if (DependsOnParentBG(SkinData)) {
            RECT clip{};
            GetClipBox(dc, &clip);
            // PartlyHidden is set when the DC's clip box does not cover the whole client-sized
            // area. This is only checked when the background depends on the parent.
            SkinData->PartlyHidden =
                clip.left > 0 || clip.top > 0 || clip.right < s.cx - 2 * b || clip.bottom < s.cy - 2 * b;
        } else {
            SkinData->PartlyHidden = false;
        }
        PrepareCache(rebuild);
        // The cache is read from offset (b,b), so only the client part reaches the client DC.
        CopyCacheToDC(c, SkinData, TPoint{b, b}, false, dc, TRect{0, 0, s.cx - 2 * b, s.cy - 2 * b});
        ::PaintControls(dc, c, TPoint{0, 0});
        SendEndUpdateToChildren(c);
    }
    RestoreDC(dc, saved);
    // Only a DC taken here is released; a given one belongs to the caller.
    if (!given) ReleaseDC(CtrlHandle, dc);
}

void TvxPanelWnd::WndProc(TMessage& m)
{
    TWinControl* c = Container();
    // Without a container, or after destruction, the base adapter handles every message.
    if (!c || Destroyed) {
        TvxMainWnd::WndProc(m);
        return;
    }
    if (m.Msg == SM_VELOCONCMD) {
        // Commands the adapter does not accept are answered with 0 and go no further.
        if (!AcceptSkinCommand(m)) {
            m.Result = 0;
            return;
        }
        switch (HIWORD(m.WParam)) {
        case cmdUpdateEnded:
            SkinData->Updating = false;
            // The frame is included in the redraw, so the border strips come back together with
            // the interior.
            RedrawWindow(CtrlHandle, nullptr, nullptr, RedrawAfterUpdate);
            return;
        case cmdSkinChanged:
        case cmdRefresh:
            TvxMainWnd::WndProc(m);
            SkinData->Invalidate();
            return;
        case cmdRemoveSkin:
            SkinData->SkinIndex = -1;
            // The control loses csOpaque before the base adapter removes the skin.
            c->SetControlStyle(c->ControlStyle() & ~csOpaque);
            break;
        case cmdIsSkinned:
            m.Result = 1;
            return;
        // Swallowed; the cache is rebuilt on the next paint.
        case cmdRefreshCache:
            return;
        default:
            break;
        }
        TvxMainWnd::WndProc(m);
        return;
    }
    if (SkinData->Skinned()) {
        switch (m.Msg) {
        case WM_NCPAINT:
            // The adapter swallows command 23 itself: a stale cache is rebuilt here.
            PrepareCache(SkinData->BGChanged);
            // The border strips go straight into a window DC, and the result of 0 keeps the
            // default frame from drawing.
            CopyBorder(SkinData, CtrlHandle, nullptr, ClientInset(CtrlHandle));
            m.Result = 0;
            return;
        case WM_SETTEXT:
            if (!Visible(CtrlHandle)) break;
            // Redrawing is switched off while the base adapter stores the text, so the default
            // caption never flashes. The cache is then marked stale and painted again
            // synchronously.
            SendMessageA(CtrlHandle, WM_SETREDRAW, FALSE, 0);
            TvxMainWnd::WndProc(m);
            SendMessageA(CtrlHandle, WM_SETREDRAW, TRUE, 0);
            SkinData->BGChanged = true;
            SendMessageA(CtrlHandle, WM_PAINT, 0, 0);
            return;
        case WM_PAINT: {
            // The whole client is invalidated with erase, so BeginPaint sends WM_ERASEBKGND, where
            // PaintInterior does the work.
            InvalidateRect(CtrlHandle, nullptr, TRUE);
            const TPaintDC paint(CtrlHandle); // the erase paints
            return;
        }
        case WM_ERASEBKGND:
            PaintInterior(reinterpret_cast<HDC>(m.WParam));
            // 1 tells the sender the background is erased.
            m.Result = 1;
            return;
        case WM_UPDATEUISTATE:
            m.Result = 1;
            return;
        case WM_PARENTNOTIFY:
            // Only child creation and destruction are handled here; other notifications go to the
            // base adapter.
            if (LOWORD(m.WParam) != WM_CREATE && LOWORD(m.WParam) != WM_DESTROY) break;
            TvxMainWnd::WndProc(m);
            if (LOWORD(m.WParam) == WM_CREATE) NotifyParentForm(c);
            return;
        case WM_PRINT: {
            const HDC dc = reinterpret_cast<HDC>(m.WParam);
            if (!dc) return;
            const int b = ClientInset(CtrlHandle);
            // Printing always rebuilds the cache, so a stale image is never printed.
            SkinData->BGChanged = true;
            POINT old{};
            // The viewport moves by b, so painting done in client terms lands inside the border.
            // It is restored before the border copy, which works in window coordinates.
            OffsetViewportOrgEx(dc, b, b, &old);
            PaintInterior(dc);
            SetViewportOrgEx(dc, old.x, old.y, nullptr);
            CopyBorder(SkinData, CtrlHandle, dc, b);
            return;
        }
        default:
            break;
        }
    }
    TvxMainWnd::WndProc(m);
    // A position change in progress gets its border repainted, since the cached strips may need
    // redrawing at the new size.
    if (m.Msg == WM_WINDOWPOSCHANGING && !Destroyed) SendMessageA(CtrlHandle, WM_NCPAINT, 0, 0);
}

// ---- TvxDlgPanelWnd ----

TvxDlgPanelWnd::~TvxDlgPanelWnd() { Shutdown(); }

void TvxDlgPanelWnd::Start(const std::string& /*section*/, bool repaint)
{
    HWND top = CtrlHandle;
    // Walks up to the topmost ancestor, whose control is searched for this handle.
    while (const HWND parent = GetParent(top))
        top = parent;
    Ctrl = FindControlByHandle(CtrlHandle, TWinControl::FromHandle(top));
    // The section argument is ignored: a TPanel gets CHECKBOX, and anything else, or no control
    // found, gets GROUPBOX.
    SkinData->SetSkinSection(Ctrl && std::string(Ctrl->ClassName()) == "TPanel" ? "CHECKBOX" : "GROUPBOX");
    TvxMainWnd::Start(SkinData->SkinSection(), repaint);
}

void TvxDlgPanelWnd::GiveGlobalColor()
{
    const TsSkinManager* manager = Manager();
    // The colour is set only when it differs, so an unchanged colour causes no repaint.
    if (Ctrl && manager && Ctrl->Color() != manager->GetGlobalColor()) Ctrl->SetColor(manager->GetGlobalColor());
}

void TvxDlgPanelWnd::PaintInterior(HDC dc)
{
    const SIZE s = WindowSizeOf(CtrlHandle);
    const int b = ClientInset(CtrlHandle);
    TBitmap* cache = SizedCache(SkinData, s.cx, s.cy);
    TsCacheInfo parent;
    GetParentCacheInfoByHandle(CtrlHandle, parent);
    if (parent.Ready) {
        POINT pos{};
        // The parent's cache is shifted by the window's corner in the parent, that is, the client
        // origin minus b. Example: client origin (20,30) in the parent and b 2 move the cache by
        // (18,28).
        MapWindowPoints(CtrlHandle, GetParent(CtrlHandle), &pos, 1);
        parent.X += pos.x - b;
        parent.Y += pos.y - b;
    }
    // With no manager or an invalid skin index, the cache keeps its old pixels.
    if (Manager() && Manager()->IsValidSkinIndex(SkinData->SkinIndex))
        PaintSection(cache, TRect{0, 0, s.cx, s.cy}, SkinData->SkinIndex, Manager(), 0, parent);
    SkinData->BGChanged = false;
    // Only the client part of the cache (from offset b) goes to the DC's origin.
    BitBlt(dc, 0, 0, s.cx - 2 * b, s.cy - 2 * b, cache->Canvas().Handle(), b, b, SRCCOPY);
}

void TvxDlgPanelWnd::WndProc(TMessage& m)
{
    if (Destroyed) {
        TvxMainWnd::WndProc(m);
        return;
    }
    // Skin commands other than a skin change fall through to the switch and then to the base
    // adapter.
    if (m.Msg == SM_VELOCONCMD && AcceptSkinCommand(m) && HIWORD(m.WParam) == cmdSkinChanged) {
        TvxMainWnd::WndProc(m);
        SkinData->Invalidate();
        return;
    }
    switch (m.Msg) {
    case WM_SETTEXT:
        // A hidden window's caption change leaves the cache as it is.
        if (Visible(CtrlHandle)) SkinData->BGChanged = true;
        break;
    case WM_PAINT: {
        GiveGlobalColor();
        const TPaintDC paint(CtrlHandle);
        return;
    }
    case WM_ERASEBKGND: {
        const HDC dc = reinterpret_cast<HDC>(m.WParam);
        if (!dc) break;
        const int saved = SaveDC(dc);
        PaintInterior(dc);
        const SIZE s = WindowSizeOf(CtrlHandle);
        // The clip keeps the old procedure's painting 6 pixels in from each edge of a window-sized
        // area, so the skinned border stays visible.
        IntersectClipRect(dc, DialogPanelInset, DialogPanelInset, s.cx - DialogPanelInset, s.cy - DialogPanelInset);
        TMessage paint{WM_PAINT, m.WParam, 0, 0};
        // The previous procedure gets a WM_PAINT carrying the DC in wParam and paints its contents
        // over the skinned background.
        CallPrevWndProc(paint);
        RestoreDC(dc, saved);
        m.Result = 1;
        return;
    }
    case WM_NCPAINT:
        // The border strips are widened by the dialog inset, matching the clip used on erase.
        CopyBorder(SkinData, CtrlHandle, nullptr, ClientInset(CtrlHandle) + DialogPanelInset);
        m.Result = 1;
        return;
    case WM_UPDATEUISTATE:
        m.Result = 1;
        return;
    case WM_PARENTNOTIFY:
        if (LOWORD(m.WParam) != WM_CREATE && LOWORD(m.WParam) != WM_DESTROY) break;
        TvxMainWnd::WndProc(m);
        GiveGlobalColor();
        // Only creation notifies the top window; destruction just refreshes the colour.
        if (LOWORD(m.WParam) == WM_CREATE) NotifyTopWindow(CtrlHandle);
        return;
    case WM_PRINT: {
        const HDC dc = reinterpret_cast<HDC>(m.WParam);
        if (!dc) return;
        const int b = ClientInset(CtrlHandle);
        POINT old{};
        OffsetViewportOrgEx(dc, b, b, &old);
        PaintInterior(dc);
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
        CopyBorder(SkinData, CtrlHandle, dc, b + DialogPanelInset);
        return;
    }
    case WM_THEMECHANGED:
        // A theme change puts the control back to the button-face colour.
        if (Ctrl && Ctrl->Color() != clBtnFace) Ctrl->SetColor(clBtnFace);
        break;
    default:
        break;
    }
    TvxMainWnd::WndProc(m);
}

// ---- TvxTransPanelWnd ----

TvxTransPanelWnd::~TvxTransPanelWnd() { Shutdown(); }

void TvxTransPanelWnd::Paint()
{
    const SIZE s = WindowSizeOf(CtrlHandle);
    // BeginPaint validates the update region. The painting itself goes through a window DC that
    // covers the frame too.
    const TPaintDC paint(CtrlHandle);
    const TWindowDC dc(CtrlHandle, true);
    SkinData->BGChanged = true;
    // The cache is marked stale and refreshed by command before it is copied over the whole
    // window.
    SendSkinCommand(CtrlHandle, cmdRefreshCache, 0);
    CopyGroupBoxCacheToDC(CtrlHandle, SkinData, TPoint{}, dc.get(), TRect{0, 0, s.cx, s.cy});
}

void TvxTransPanelWnd::WndProc(TMessage& m)
{
    if (!Destroyed) {
        switch (m.Msg) {
        case WM_ERASEBKGND:
            Paint();
            m.Result = 1;
            return;
        case WM_NCPAINT:
            // Nothing is painted here, since the erase covers the whole window through the window
            // DC.
            return;
        default:
            break;
        }
    }
    TvxMainWnd::WndProc(m);
}
