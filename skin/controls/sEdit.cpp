// The skinned edit: its cache image, its frame and its disabled look, its skin commands and the
// bound label that follows it.
#include "skin/controls/sEdit.h"

#include <optional>

#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/controls/sLabel.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sVclUtils.h"

namespace {

// Validates the window without drawing.
void ValidateOnly(HWND wnd) { TPaintDC paint(wnd); }

} // namespace

// Starts with the blended disabled look and a bound label on the same skin data; the skin data
// picks its default section.
TsEdit::TsEdit(TComponent* owner)
    : TsLinkedControl(owner), disabledKind_(dkBlended), boundLabel_(std::make_unique<TsBoundLabel>(&SkinData()))
{
    SkinData().UpdateDefaultSection();
}

TsEdit::~TsEdit() { boundLabel_.reset(); }

// kinds is a bit set of dkBlended and dkGrayed. Equal values return early; otherwise the skin data
// is invalidated.
void TsEdit::SetDisabledKind(unsigned kinds)
{
    if (kinds == disabledKind_) return;
    disabledKind_ = kinds;
    SkinData().Invalidate();
}

// 0 with no border, 2 for a 3D border, 1 for a flat one.
int TsEdit::FrameWidth() const
{
    if (BorderStyle() == bsNone) return 0;
    return Ctl3D() ? 2 : 1;
}

// True when the client area is smaller than the window in either direction, meaning the system
// keeps a frame outside the client. A 121x21 window with a 117x17 client has one.
bool TsEdit::HasNonClientFrame()
{
    RECT window, client;
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    return client.right < window.right - window.left || client.bottom < window.bottom - window.top;
}

int TsEdit::State() const { return SkinData().ControlIsActive() ? 1 : 0; }

// Cache builder: the skin section at full control size, then the caller's content (which may be
// empty), then the disabled look for a disabled control. Parent info is fetched again before the
// disabled look is applied. BGChanged and CacheDirty are cleared afterwards.
void PrepareEditCache(TControl& control, TsCommonData& link, unsigned disabledKind,
                      const std::function<void()>& content)
{
    link.InitCacheBmp();
    TBitmap* cache = link.FCacheBmp.get();
    TsCacheInfo parent;
    GetParentCacheInfo(&link, parent);
    const int state = link.ControlIsActive() ? 1 : 0;
    PaintItem(link.Fields(), parent, true, state, cache, TPoint{}, TRect{0, 0, control.Width(), control.Height()});
    if (content) content();
    if (!control.Enabled()) {
        GetParentCacheInfo(&link, parent);
        ApplyDisabledKind(cache, disabledKind, TPoint{}, parent, AskControlColor(control.Parent()));
    }
    link.BGChanged = false;
    link.CacheDirty = false;
}

void TsEdit::PrepareCache()
{
    PrepareEditCache(*this, SkinData(), disabledKind_, [this] { PaintText(); });
}

// Writes the text into the cache inside the text frame, one pixel in at top and left. A password
// char replaces each byte, so abc with * shows ***.
void TsEdit::PaintText()
{
    TsCommonData& link = SkinData();
    TBitmap* cache = link.FCacheBmp.get();
    if (!cache || cache->Empty()) return;
    const int frame = TextFrameWidth();
    const TRect r{frame + 1, frame + 1, Width() - frame, Height() - frame};
    const std::string text = Text();
    const std::string shown = PasswordChar() ? std::string(text.size(), PasswordChar()) : text;
    WriteControlText(cache->Canvas(), shown, true, State(), link.Fields(), DT_SINGLELINE | DT_NOPREFIX, r);
}

// Paints the cache into dc, or into a window DC when dc is null. Without a repaint lock a TPaintDC
// also validates the window. The cache is rebuilt when dirty, when the background changed, when
// the box is or was partly hidden, when its parent reports being partly hidden, or when the size
// differs. A frozen cache is never rebuilt. The DC state is saved and restored around this.
void TsEdit::PaintControl(HDC dc)
{
    TsCommonData& link = SkinData();
    std::optional<TPaintDC> paint;
    if (!RepaintLocked) paint.emplace(Handle());
    std::optional<TWindowDC> window;
    if (!dc) {
        window.emplace(Handle(), true);
        dc = window->get();
    }
    const int saved = SaveDC(dc);
    link.Updating = link.GetUpdating();
    if (!link.Updating) {
        // The old PartlyHidden counts here, before it is updated below, so a box that has just
        // come fully into view is rebuilt once more.
        bool changed = link.CacheDirty || link.BGChanged || link.PartlyHidden;
        if (Parent() && AskControl(Parent(), cmdGetPartlyHidden) != 0) changed = true;
        if (Parent()) {
            const RECT b = BoundsRect();
            const int cw = Parent()->ClientWidth(), ch = Parent()->ClientHeight();
            link.PartlyHidden = b.left < 0 || b.top < 0 || b.right > cw || b.bottom > ch;
        }
        TBitmap* cache = link.FCacheBmp.get();
        if (!cache || cache->Width() != Width() || cache->Height() != Height()) changed = true;
        if (changed && !link.CacheFrozen) PrepareCache();
        cache = link.FCacheBmp.get();
        if (cache && !cache->Empty()) {
            FillParentCorners(link.Fields(), State());
            BitBlt(dc, 0, 0, Width(), Height(), cache->Canvas().Handle(), 0, 0, SRCCOPY);
        }
    }
    RestoreDC(dc, saved);
}

// Draws only the frame, BorderFrameWidth pixels wide, from the cache through a window DC, leaving
// the system's client drawing in place.
void TsEdit::PaintBorder()
{
    TsCommonData& link = SkinData();
    // A hidden window shows no frame: no cache is made for it (it would outlive the next paint).
    if (RepaintLocked || link.GetUpdating() || !HandleAllocated() || !IsWindowVisible(Handle())) return;
    TBitmap* cache = link.FCacheBmp.get();
    if (link.CacheDirty || link.BGChanged || !cache || cache->Width() != Width() || cache->Height() != Height())
        PrepareCache();
    cache = link.FCacheBmp.get();
    if (!cache || cache->Empty()) return;
    FillParentCorners(link.Fields(), State());
    const int frame = BorderFrameWidth();
    if (frame <= 0) return;
    const TWindowDC dc(Handle(), true);
    CopyFrameFromDC(dc.get(), 0, 0, frame, 0, 0, cache->Canvas().Handle(), Height(), Width());
}

// Takes the section's hot colors while active and its normal ones otherwise. Custom colors and
// fonts are kept.
void TsEdit::TakeStateColors()
{
    TsCommonData& link = SkinData();
    const TsGeneralData& g = link.GetSkinManager()->GeneralData[static_cast<size_t>(link.SkinIndex)];
    const bool active = link.ControlIsActive();
    const TColor color = active ? static_cast<TColor>(ColorToRGB(g.HotColor)) : g.Color;
    const TColor font = active ? g.HotFontColor[1] : g.FontColor[1];
    if (!link.CustomColor() && Color() != color) SetColor(color);
    if (!link.CustomFont() && Font().Color() != font) Font().SetColor(font);
}

// Skin commands from the own manager go to HandleSkinCommand. Refresh also redraws client,
// background and frame unless repaint is locked. An unskinned edit answers the background query
// with its own color, while command 60 returns Application. The bound label then follows unless
// SkinnedWndProc ended the message.
void TsEdit::WndProc(TMessage& m)
{
    TsCommonData& link = SkinData();
    if (m.Msg == SM_VELOCONCMD) {
        switch (HIWORD(m.WParam)) {
        case cmdSkinChanged:
        case cmdRemoveSkin:
            if (!FromOwnManager(link, m.LParam)) break;
            HandleSkinCommand(m, link);
            return;
        case cmdRefresh:
            if (!FromOwnManager(link, m.LParam)) break;
            HandleSkinCommand(m, link);
            if (!RepaintLocked && HandleAllocated())
                RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
            return;
        case cmdIsSkinned:
            m.Result = 1;
            return;
        case cmdHasComplexBG:
            m.Result = 0;
            return;
        case cmdGetBGColor:
            if (link.Skinned()) break;
            m.Result = static_cast<LRESULT>(ColorToRGB(Color()));
            return;
        case 60:
            m.Result = reinterpret_cast<LRESULT>(Application);
            return;
        default:
            break;
        }
    }
    if (!ControlIsReady(this) || !link.Skinned()) TsLinkedControl::WndProc(m);
    else if (!SkinnedWndProc(m)) return;
    boundLabel_->FollowControl(m.Msg, disabledKind_);
}

// False means HandleControlMessage took the message, and the bound label skips it.
bool TsEdit::SkinnedWndProc(TMessage& m)
{
    TsCommonData& link = SkinData();
    switch (m.Msg) {
    case WM_PAINT:
        // Locked or updating: the window is validated without painting, so WM_PAINT does not
        // repeat.
        if (RepaintLocked || link.GetUpdating()) {
            ValidateOnly(Handle());
            return true;
        }
        TakeStateColors();
        // A disabled edit is drawn entirely from the cache. An enabled one lets the system draw
        // text and caret, and only the border is added afterwards.
        if (!Enabled()) {
            PaintControl(reinterpret_cast<HDC>(m.WParam));
        } else {
            TEdit::WndProc(m);
            // A one-pixel border the system's edit draws inside its client area itself.
            if (FrameWidth() > 0 && !HasNonClientFrame()) PaintBorder();
        }
        m.Result = 0;
        return true;
    case WM_ERASEBKGND:
    case CN_DRAWITEM:
        // Erase and owner-draw are reported done without drawing while locked, updating or
        // disabled.
        if (RepaintLocked || link.GetUpdating() || !Enabled()) m.Result = 1;
        else TEdit::WndProc(m);
        return true;
    case WM_NCPAINT:
        PaintBorder();
        m.Result = 0;
        return true;
    // Print builds a fresh cache, copies its frame and calls PaintControl. The system's content is
    // then shifted in by the frame and clipped. With frame 2, a 121x21 box prints its content into
    // 117x17 at (2,2).
    case WM_PRINT: {
        link.Updating = false;
        PrepareCache();
        FillParentCorners(link.Fields(), State());
        HDC dc = reinterpret_cast<HDC>(m.WParam);
        const int frame = FrameWidth();
        TBitmap* cache = link.FCacheBmp.get();
        if (frame > 0) CopyFrameFromDC(dc, 0, 0, frame, 0, 0, cache->Canvas().Handle(), Height(), Width());
        PaintControl(dc);
        const int saved = SaveDC(dc);
        SetWindowOrgEx(dc, -frame, -frame, nullptr);
        IntersectClipRect(dc, 0, 0, Width() - 2 * frame, Height() - 2 * frame);
        if (!HandleControlMessage(m, link)) TEdit::WndProc(m);
        RestoreDC(dc, saved);
        return true;
    }
    case CM_COLORCHANGED:
        // Only a custom color needs a new cache; otherwise TakeStateColors sets the skin color
        // again at the next paint.
        if (link.CustomColor()) link.CacheDirty = true;
        break;
    default:
        break;
    }
    if (HandleControlMessage(m, link)) return false;
    TEdit::WndProc(m);
    // The update-end command repaints client and frame only if the edit was waiting for it.
    if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdUpdateEnded && link.Updating) {
        link.Updating = false;
        Repaint();
        SendMessageA(Handle(), WM_NCPAINT, 0, 0);
    }
    switch (m.Msg) {
    case WM_SETFONT:
    case WM_SETTEXT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
        // Nothing is redrawn during loading or a repaint lock; otherwise the skin data is
        // invalidated and the frame repainted.
        if (!InState(csLoading) && !RepaintLocked) {
            link.Invalidate();
            SendMessageA(Handle(), WM_NCPAINT, 0, 0);
        }
        break;
    case WM_SIZE:
        SendMessageA(Handle(), WM_NCPAINT, 0, 0);
        break;
    // Leaving focus clears the focus and hover flags and marks the cache for a rebuild.
    case WM_KILLFOCUS:
    case CM_EXIT:
        link.Focused = false;
        link.MouseAbove = false;
        link.CacheDirty = true;
        if (Visible()) Repaint();
        break;
    default:
        break;
    }
    return true;
}

// A bound label requested through properties is activated once loading ends.
void TsEdit::Loaded()
{
    TsLinkedControl::Loaded();
    if (activateLabel_) boundLabel_->SetActive(true);
}

// DisabledKind is built from its named flags. Other names go to the bound label first, then to the
// base control.
void TsEdit::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "DisabledKind"))
        SetDisabledKind((v.Has("dkBlended") ? dkBlended : 0u) | (v.Has("dkGrayed") ? dkGrayed : 0u));
    else if (!boundLabel_->SetProperty(name, v, activateLabel_)) TsLinkedControl::SetProperty(name, v);
}
