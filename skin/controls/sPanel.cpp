// The skinned panel's messages and painting, and PaintSkinPanel.
#include "skin/controls/sPanel.h"

#include <algorithm>
#include <optional>

#include "gui/Forms.h"
#include "gui/base/Handles.h"
#include "skin/engine/sColorMix.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sVclUtils.h"

namespace {

// Used after a refresh or at the end of an update: it invalidates, erases and repaints the window
// and its frame in one call.
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME; // 1285

// The manager's section record for the link's skin index, or null when there is no manager or the
// index is outside its sections.
const TsGeneralData* SectionOf(const TsCommonData& link)
{
    TsSkinManager* m = link.GetSkinManager();
    if (!m || !m->IsValidSkinIndex(link.SkinIndex)) return nullptr;
    return &m->GeneralData[static_cast<size_t>(link.SkinIndex)];
}

// True only when the manager, the skin index and the border image index are all valid; it guards
// the MaskData and GeneralData lookups in AnswerBackground.
bool HasBorderImage(const TsCommonData& link)
{
    TsSkinManager* m = link.GetSkinManager();
    return m && m->IsValidSkinIndex(link.SkinIndex) && m->IsValidImgIndex(link.BorderIndex);
}

// The parent's background under the control: its answer to command 34, a bitmap answer's
// offsets moved to the control's place in it. False without a parent.
bool BackgroundUnder(TControl* control, TsBackgroundInfo& info)
{
    if (!control || !control->Parent()) return false;
    info.R = TRect{0, 0, control->Width(), control->Height()};
    GetParentBackground(control->Parent(), info, false);
    // Only a cache answer is shifted. A control at (10, 20) turns an offset of (0, 0) into (10,
    // 20).
    if (info.BgType == btCache) info.Offset = TPoint{info.Offset.X + control->Left(), info.Offset.Y + control->Top()};
    return true;
}

// A background that can be copied from: a cache answer with a bitmap that is not empty.
bool HasBitmap(const TsBackgroundInfo& info) { return info.BgType == btCache && info.Bmp && !info.Bmp->Empty(); }

// The DC given, or the window's own for the time of a paint that was given none.
class TOwnDC {
public:
    TOwnDC(TWinControl* control, HDC given)
    {
        // The window DC is taken only when none is given, and it is held in own_ for the object's
        // lifetime.
        if (!given) own_.emplace(control->Handle());
        dc_ = given ? given : own_->get();
    }
    HDC get() const { return dc_; }

private:
    std::optional<TWindowDC> own_;
    HDC dc_;
};

} // namespace

void TsPanel::Loaded()
{
    // Colours are updated after the link's loaded step, which resolves the skin manager.
    TsLinkedControl::Loaded();
    SkinData().UpdateControlColors();
}

// The const_cast is there because ControlIsReady takes a non-const control.
bool TsPanel::ReadyAndSkinned() const { return ControlIsReady(const_cast<TsPanel*>(this)) && SkinData().Skinned(); }

bool TsPanel::CacheAllowed() const
{
    const TsCommonData& link = SkinData();
    // The cache is used while redraws are allowed and the panel keeps the skin colour, or in any
    // case while RepaintLocked is set.
    return (link.RedrawAllowed() && !link.CustomColor()) || RepaintLocked;
}

bool TsPanel::CacheOutdated() const { return SkinData().CacheDirty || SkinData().BGChanged; }

// Each bevel that is not bvNone adds BevelWidth: a width of 2 gives 4 with both bevels and 2 with
// one.
int TsPanel::BevelsWidth() const
{
    return BevelWidth() * ((BevelInner() != bvNone ? 1 : 0) + (BevelOuter() != bvNone ? 1 : 0));
}

TRect TsPanel::CaptionRect() const
{
    // The caption area is inset by border plus bevels on every side. A BorderWidth of 3 with 4 of
    // bevels insets by 7, so a 100 x 50 client gives {7, 7, 93, 43}.
    const int d = BorderWidth() + BevelsWidth();
    return TRect{d, d, ClientWidth() - d, ClientHeight() - d};
}

void TsPanel::Paint(TCanvas& canvas)
{
    TPanel::Paint(canvas);
    // The event runs only for a shown panel, after the plain panel has painted.
    if (Showing() && OnPaint) OnPaint(this, canvas);
}

void TsPanel::WndProc(TMessage& m)
{
    // Skin commands never reach the switch below.
    if (m.Msg == SM_VELOCONCMD) {
        // What the panel leaves (any command while it is not ready and skinned) takes the
        // default path: the link's common answers, then the plain panel.
        if (!SkinCommand(m)) TsLinkedControl::WndProc(m);
        return;
    }
    TsCommonData& link = SkinData();
    // Computed once; each case falls back to the link and the plain panel when the panel is not
    // ready or not skinned.
    const bool skinned = ReadyAndSkinned();
    switch (m.Msg) {
    case WM_PAINT:
        // OnPaintMessage refuses an invisible panel, which then takes the default path.
        if (skinned && OnPaintMessage(m)) return;
        break;
    case WM_PRINTCLIENT:
        if (skinned) {
            // The client area is painted into wParam's DC, and children are told their update
            // ended.
            PaintToDC(reinterpret_cast<HDC>(m.WParam), true);
            m.Result = 0;
            return;
        }
        break;
    case WM_ERASEBKGND:
        if (skinned) {
            OnEraseBackground(m);
            return;
        }
        if (OnPaint) return; // its handler paints the whole panel
        break;
    case WM_PRINT:
        if (skinned) {
            OnPrint(m);
            return;
        }
        break;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGING:
        if (skinned) {
            const TsGeneralData* g = SectionOf(link);
            // A resize always dirties the cache. A position change does so only for a translucent
            // section, whose look depends on what lies under it.
            if (m.Msg == WM_SIZE || (g && g->Transparency > 0)) link.CacheDirty = true;
        }
        break;
    case CM_VISIBLECHANGED:
        if (skinned) {
            link.CacheDirty = true;
            // Showing or hiding clears a pending update, so the next cached paint is not skipped.
            link.Updating = false;
        }
        break;
    case CM_COLORCHANGED:
        // A colour change matters to the cache only when the panel paints its own colour.
        if (skinned && link.CustomColor()) link.CacheDirty = true;
        break;
    case CM_TEXTCHANGED:
        if (skinned) {
            // When the panel is skinned, the message is not passed on: the link invalidates, and a
            // panel without a parent does nothing.
            if (Parent()) link.Invalidate();
            return;
        }
        break;
    case WM_SETFONT:
        if (skinned) {
            // The default path applies the font first; a panel with an empty caption needs no
            // rebuild.
            TsLinkedControl::WndProc(m);
            if (!Caption().empty()) {
                link.CacheDirty = true;
                Repaint();
            }
            return;
        }
        break;
    case CM_ENABLEDCHANGED:
        if (skinned) {
            // After the default handling, the link invalidates so the enabled or disabled look is
            // repainted.
            TsLinkedControl::WndProc(m);
            link.Invalidate();
            return;
        }
        break;
    default:
        break;
    }
    TsLinkedControl::WndProc(m);
}

// ---- skin commands

bool TsPanel::SkinCommand(TMessage& m)
{
    // A refused command is answered with 0 and counts as handled.
    if (!AcceptSkinCommand(m)) {
        m.Result = 0;
        return true;
    }
    TsCommonData& link = SkinData();
    const WORD command = HIWORD(m.WParam);
    // The same test as FromOwnManager: a zero lParam is never the own manager.
    const bool ownManager = m.LParam != 0 && reinterpret_cast<TsSkinManager*>(m.LParam) == link.GetSkinManager();
    switch (command) {
    case cmdIsSkinned:
        // Answers 1: the panel is skinned.
        m.Result = 1;
        return true;
    case 60:
        // Answers with the Application object.
        m.Result = reinterpret_cast<LRESULT>(Application);
        return true;
    case cmdSkinChanged: {
        // csOpaque is cleared on every skin change and removal, whichever manager sent it.
        SetControlStyle(ControlStyle() & ~static_cast<unsigned>(csOpaque));
        TMessage children = m;
        // Children get the change before the panel handles it; removal and refresh below handle
        // the panel first and the children after.
        BroadcastToControls(this, children);
        // Only the link's own manager changes the panel's skin data; changes from other managers
        // reach only the children.
        if (ownManager) HandleControlMessage(m, link);
        return true;
    }
    case cmdRemoveSkin: {
        SetControlStyle(ControlStyle() & ~static_cast<unsigned>(csOpaque));
        if (ownManager) {
            HandleControlMessage(m, link);
            Invalidate();
        }
        TMessage children = m;
        BroadcastToControls(this, children);
        return true;
    }
    case cmdRefresh: {
        if (ownManager) {
            HandleControlMessage(m, link);
            // A panel that does not show now (its form frozen for the change, or hidden) is
            // painted when it shows.
            if (HandleAllocated() && !InState(csLoading) && IsWindowVisible(Handle())) {
                InvalidateRect(Handle(), nullptr, TRUE);
                RedrawWindow(Handle(), nullptr, nullptr, kRedrawAll);
            }
        }
        TMessage children = m;
        BroadcastToControls(this, children);
        return true;
    }
    default:
        break;
    }
    // Command 34 is answered here, before the readiness check, whenever a border image exists.
    if (command == cmdGetBGInfo && HasBorderImage(link)) {
        AnswerBackground(m);
        return true;
    }
    // When the panel is not ready and skinned, the remaining commands return false, and WndProc
    // hands them to the link's common handling.
    if (!ReadyAndSkinned()) return false;
    switch (command) {
    case cmdUpdateEnded:
        if (link.Updating) {
            // The flag is reset and then taken again from GetUpdating; the whole window is redrawn
            // only when no update remains and a handle exists.
            link.Updating = false;
            link.Updating = link.GetUpdating();
            if (!link.Updating && HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, kRedrawAll);
        }
        // Children hear the end of the update whether or not the panel itself was updating.
        SendEndUpdateToChildren(this);
        return true;
    case cmdGetBGChanged:
        // Answers 1 while an update is running.
        m.Result = link.GetUpdating() ? 1 : 0;
        return true;
    default:
        // (Command 34 without a border image too: the link's own answer.)
        if (!HandleSkinCommand(m, link) && command != cmdGetBGInfo) TPanel::WndProc(m);
        return true;
    }
}

void TsPanel::AnswerBackground(TMessage& m)
{
    TsCommonData& link = SkinData();
    // lParam points to the caller's background record, which is filled in place.
    auto& info = *reinterpret_cast<TsBackgroundInfo*>(m.LParam);
    const TsGeneralData* g = SectionOf(link);
    TsSkinManager* manager = link.GetSkinManager();
    // Reached only after HasBorderImage, so the manager, the section and the border index are all
    // valid here.
    const bool skipNormal = manager->MaskData[static_cast<size_t>(link.BorderIndex)].StretchMode & bmSkipNormal;
    // The cache is rebuilt when it is stale or partly visible, unless an update is running or the
    // section is fully transparent with its normal state skipped.
    if ((CacheOutdated() || link.PartlyVisible()) && !link.GetUpdating() && !(g->Transparency == 100 && skipNormal))
        PrepareCache();
    GetBGInfo(&link, info, 0);
    // A panel whose client area is smaller than the panel answers for its client. Offsets move by
    // border plus bevels: 2 + 4 turns (10, 10) into (16, 16).
    if (ClientWidth() != Width() && info.BgType == btCache && !info.PleaseDraw) {
        const int d = BorderWidth() + BevelsWidth();
        info.Offset = TPoint{info.Offset.X + d, info.Offset.Y + d};
    }
}

// ---- paint messages

bool TsPanel::OnPaintMessage(TMessage& m)
{
    if (!Visible()) return false;
    TsCommonData& link = SkinData();
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint bracket every branch; the cached branch paints wParam's DC when one
    // is given, not paintDC.
    HDC paintDC = BeginPaint(Handle(), &ps);
    if (CacheAllowed() && !link.GetUpdating()) {
        const TOwnDC dc(this, reinterpret_cast<HDC>(m.WParam));
        // csCustomPaint is set only for the time of the cached paint.
        SetControlState(csCustomPaint);
        PaintToDC(dc.get(), true);
        ClearControlState(csCustomPaint);
    } else if (!ParentBackground()) {
        // A panel on its parent's background leaves the window to that.
        PaintToDC(paintDC, true);
    }
    EndPaint(Handle(), &ps);
    m.Result = 0;
    return true;
}

void TsPanel::OnEraseBackground(TMessage& m)
{
    TsCommonData& link = SkinData();
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    // Answers 1 in every case, so the system does not erase the background itself.
    m.Result = 1;
    if (m.WParam == static_cast<WPARAM>(m.LParam)) {
        // A DC passed twice: the panel's look as a background, for another painter.
        if (!dc) return;
        // A stale cache is rebuilt before it is copied.
        if (CacheOutdated()) PrepareCache();
        // Without a cache to copy from, the DC is filled with the window colour.
        if (CacheAllowed() && link.FCacheBmp)
            BitBlt(dc, 0, 0, Width(), Height(), link.FCacheBmp->Canvas().Handle(), 0, 0, SRCCOPY);
        else FillDC(dc, TRect{0, 0, Width(), Height()}, AskWindowColor(Handle()));
        return;
    }
    // A normal erase paints only when the cache is not used; the cached path leaves the painting
    // to WM_PAINT.
    if (!CacheAllowed() && !link.GetUpdating()) PaintToDC(dc, true);
}

void TsPanel::OnPrint(TMessage& m)
{
    TsCommonData& link = SkinData();
    // Printing prepares a cache bitmap even when painting would not use the cache.
    if (!CacheAllowed()) link.InitCacheBmp();
    PrepareCache();
    // The parent's corners are filled before the panel is painted to wParam's DC; children are not
    // told the update ended.
    FillParentCorners(link.Fields(), 0);
    PaintToDC(reinterpret_cast<HDC>(m.WParam), false);
    m.Result = 0;
}

// ---- painting

void TsPanel::PrepareCache()
{
    TsCommonData& link = SkinData();
    // There is no rebuild while redraws are not allowed, unless RepaintLocked is set; the stale
    // flags then stay set.
    if (!link.RedrawAllowed() && !RepaintLocked) return;
    link.InitCacheBmp();
    TBitmap* cache = link.FCacheBmp.get();
    // The layers go into the cache bitmap in this order: the skinned background over the parent's,
    // the caption inside border and bevels, then the paint event.
    PaintItemOnParentBackground(link.Fields(), true, 0, cache, TPoint{}, TRect{0, 0, Width(), Height()});
    WriteCaption(CaptionRect(), &cache->Canvas(), nullptr);
    if (OnPaint) OnPaint(this, cache->Canvas());
    // Both stale flags are cleared only after a full rebuild.
    link.CacheDirty = false;
    link.BGChanged = false;
}

void TsPanel::WriteCaption(const TRect& r, TCanvas* canvas, HDC dc)
{
    // Either a canvas or a raw DC is needed; a raw DC is wrapped in a local canvas.
    if (!canvas && !dc) return;
    TCanvas own;
    if (!canvas) {
        own.SetHandle(dc);
        canvas = &own;
    }
    const std::string text = Caption();
    const UINT flags = TextAlignFlags(this, Alignment()) | DT_WORDBREAK;
    canvas->Font() = Font();
    // Measuring a rectangle of zero height with DT_CALCRECT gives the height of the wrapped text.
    RECT measured{r.Left, r.Top, r.Right, r.Top};
    DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &measured, flags | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    // The text is centred in r and then moved down by BorderWidth: a height of 40, text of 16 and
    // a border of 2 give a top of 14.
    const int top = (r.Bottom - r.Top - height) / 2 + BorderWidth();
    WriteControlText(*canvas, text, Enabled(), 0, SkinData().Fields(), flags,
                     TRect{r.Left, top, r.Right, top + height});
}

void TsPanel::PaintToDC(HDC dc, bool tellChildren)
{
    // Only a shown, skinned panel with a window handle paints.
    if (!Showing() || !SkinData().Skinned() || !HandleAllocated()) return;
    const TOwnDC own(this, dc);
    // CacheAllowed chooses the path: copy from the cache bitmap, or paint straight into the DC.
    if (CacheAllowed()) PaintCached(own.get(), tellChildren);
    else PaintDirect(own.get(), tellChildren);
}

void TsPanel::PaintCached(HDC dc, bool tellChildren)
{
    TsCommonData& link = SkinData();
    link.Updating = link.GetUpdating();
    // Nothing is painted while an update runs; the end-of-update command redraws later.
    if (link.Updating) return;
    const bool rebuild = link.PartlyVisible() || CacheOutdated();
    // PartlyHidden is set when the DC's clip box differs from the panel's size, and only for a
    // panel that depends on its parent's background.
    if (DependsOnParentBG(&link)) {
        RECT clip;
        GetClipBox(dc, &clip);
        link.PartlyHidden = clip.right - clip.left != Width() || clip.bottom - clip.top != Height();
    } else {
        link.PartlyHidden = false;
    }
    // CacheFrozen keeps the existing cache even when a rebuild is due.
    if (rebuild && !link.CacheFrozen) PrepareCache();
    CopyCacheToDC(this, &link, TPoint{}, false, dc, TRect{0, 0, Width(), Height()});
    ::PaintControls(dc, this, TPoint{});
    // Paints made with csPaintCopy do not tell the children.
    if (tellChildren && !(ControlState() & csPaintCopy)) SendEndUpdateToChildren(this);
}

void TsPanel::PaintDirect(HDC dc, bool tellChildren)
{
    TsCommonData& link = SkinData();
    // This path paints without the cache, so no update counts as pending.
    link.Updating = false;
    const int w = Width(), h = Height();
    const int border = MaxBorderWidth(&link);
    const TsGeneralData* g = SectionOf(link);
    const bool hasBorder = HasBorderImage(link);
    {
        TSavedDC saved(dc);
        // Graphic children are clipped out inside a saved DC state, which is restored when the
        // block ends, before they paint themselves.
        ExcludeGraphicControls(dc, this, 0, 0);
        TsBackgroundInfo parent;
        TColor parentColor = static_cast<TColor>(ColorToRGB(Color()));
        // With the skin colour, the colour under the panel comes from the parent: its control
        // colour over a bitmap background, its plain colour otherwise. A custom colour keeps the
        // panel's own.
        if (!link.CustomColor() && BackgroundUnder(this, parent))
            parentColor = HasBitmap(parent) ? AskControlColor(Parent()) : static_cast<TColor>(ColorToRGB(parent.Color));
        const TRect inner{border, border, w - border, h - border};
        HDC cacheDC = nullptr;
        // Paints the whole skinned panel into the cache bitmap and copies only its border strip to
        // the DC; the caller fills the inside.
        auto paintBorder = [&] {
            link.InitCacheBmp();
            cacheDC = link.FCacheBmp->Canvas().Handle();
            TRect client;
            PaintSkinPanel(cacheDC, TRect{0, 0, w, h}, 0, client, 0, link);
            CopyFrameFromDC(dc, 0, 0, border, 0, 0, cacheDC, h, w);
        };
        if (g->Transparency < 100 || !HasBitmap(parent)) {
            const TColor own = link.CustomColor() ? static_cast<TColor>(ColorToRGB(Color())) : g->Color;
            // A Transparency of 0 or less uses the own colour and 100 or more the parent's; values
            // in between blend with Transparency / 100, so 40 gives 0.4.
            const TColor fill = g->Transparency <= 0     ? own
                                : g->Transparency >= 100 ? parentColor
                                                         : BlendColors(parentColor, own, g->Transparency / 100.0);
            if (hasBorder) {
                paintBorder();
                FillDC(dc, inner, fill);
            } else {
                FillDC(dc, TRect{0, 0, w, h}, fill);
            }
        } else {
            // A fully transparent section over a parent bitmap copies the parent's pixels, unless
            // an update is running.
            link.Updating = link.GetUpdating();
            if (!link.Updating) {
                HDC source = parent.Bmp->Canvas().Handle();
                if (hasBorder) {
                    paintBorder();
                    // With a border, only the inside is copied, and the source is shifted by the
                    // border so the pixels line up.
                    BitBlt(dc, border, border, inner.Right - inner.Left, inner.Bottom - inner.Top, source,
                           parent.Offset.X + border, parent.Offset.Y + border, SRCCOPY);
                } else {
                    BitBlt(dc, 0, 0, w, h, source, parent.Offset.X, parent.Offset.Y, SRCCOPY);
                }
            }
        }
        // Caption and paint event go over either fill.
        PaintCaptionAndEvent(dc);
        link.CacheDirty = false;
        link.BGChanged = false;
    }
    ::PaintControls(dc, this, TPoint{});
    if (tellChildren && !(ControlState() & csPaintCopy)) SendEndUpdateToChildren(this);
}

void TsPanel::PaintCaptionAndEvent(HDC dc)
{
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font() = Font();
    // A clear brush keeps the caption from painting a box over the background.
    canvas.Brush().SetStyle(bsClear);
    WriteCaption(CaptionRect(), &canvas, nullptr);
    if (OnPaint) OnPaint(this, canvas);
}

void PaintSkinPanel(HDC dc, const TRect& r, int panelBorderWidth, TRect& clientRect, int state, TsCommonData& link)
{
    TsSkinManager* m = link.GetSkinManager();
    // The fill colour for the given state, used by the plain frames and the strips.
    const TColor fill = GetControlColor(&link, state);
    TsBackgroundInfo background;
    const bool asked = BackgroundUnder(link.FOwnerControl, background);
    // Without a border image, only a plain frame of panelBorderWidth is drawn, and clientRect is
    // left as the caller passed it.
    if (!m || !m->IsValidImgIndex(link.BorderIndex)) {
        if (panelBorderWidth > 0)
            FillFrame(dc, r, panelBorderWidth, fill, panelBorderWidth, panelBorderWidth, panelBorderWidth);
        return;
    }
    const int index = link.BorderIndex;
    // The cache is created at r's right and bottom only when it is missing.
    if (!link.FCacheBmp) link.FCacheBmp = CreateBmp24(r.Right, r.Bottom);
    TBitmap* cache = link.FCacheBmp.get();
    HDC cacheDC = cache->Canvas().Handle();
    const int wl = m->GetMaskLeftWidth(index), wt = m->GetMaskTopWidth(index);
    const int wr = m->GetMaskRightWidth(index), wb = m->GetMaskBottomWidth(index);
    // The strips under the image: what its transparent and masked pixels show. (For every mask
    // kind: the corners of a plain image would otherwise keep whatever the cache held.)
    if (asked && HasBitmap(background)) {
        // The widest border sets one strip width for every side.
        const int width = std::max({wl, wt, wr, wb});
        CopyFrameFromDC(cacheDC, r.Left, r.Top, width, background.Offset.Y + r.Top, background.Offset.X + r.Left,
                        background.Bmp->Canvas().Handle(), r.Bottom - r.Top, r.Right - r.Left);
    } else {
        FillFrame(cacheDC, r, wl, fill, wb, wr, wt);
    }
    DrawBorderMask(cache, r, state, m, index, false);
    // clientRect is first the inside of the image's borders.
    clientRect = TRect{r.Left + wl, r.Top + wt, r.Right - wr, r.Bottom - wb};
    if (panelBorderWidth <= 0) return;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    // The part of the panel border on a side that the image border there does not already cover,
    // bounded by the space beside the opposite border. With a panel border of 6, w of 100, wr of 4
    // and wl of 2: min(6, 96) - 2 = 4.
    const auto strip = [&](int size, int opposite, int own) {
        return std::max(0, std::min(panelBorderWidth, size - opposite) - own);
    };
    FillFrame(cacheDC, clientRect, strip(w, wr, wl), fill, strip(h, wt, wb), strip(w, wl, wr), strip(h, wb, wt));
    clientRect = TRect{r.Left + panelBorderWidth, r.Top + panelBorderWidth, r.Right - panelBorderWidth,
                       r.Bottom - panelBorderWidth};
    // A border wider than half the panel would invert the rectangle, so it is collapsed to zero
    // width or height.
    clientRect.Right = std::max(clientRect.Right, clientRect.Left);
    clientRect.Bottom = std::max(clientRect.Bottom, clientRect.Top);
    // When dc is the cache's own DC, no copy is needed.
    if (dc != cacheDC) CopyFrameFromDC(dc, r.Left, r.Top, panelBorderWidth, r.Top, r.Left, cacheDC, h, w);
}
