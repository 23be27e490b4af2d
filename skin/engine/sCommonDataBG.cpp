// The skin link's background and colour answers, the copy of its cache to a DC and its glow.
#include <algorithm>

#include "gui/Forms.h"
#include "skin/engine/sColorMix.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sHooks.h"
#include "skin/engine/sSkinManager.h"

namespace {

// Routes a skin command through the window-skinning hook when one is installed. With no hook the
// answer is 0, which DependsOnParentBG reads as no complex background.
LRESULT SendToControl(TControl* control, WORD command, LPARAM lParam)
{
    if (auto f = WindowSkinningHooks().SendSkinCommandToControl) return f(control, command, lParam);
    return 0;
}

// The colour the owner itself carries: the control's Color, else the provider form's colour, else
// clBtnFace. No ColorToRGB is applied here.
TColor OwnColor(TsCommonData* link)
{
    if (link->FOwnerControl) return link->FOwnerControl->Color();
    if (TsFormProviderState* p = link->Provider())
        if (TForm* form = p->ProviderForm()) return form->Color();
    return clBtnFace;
}

// The default manager's global colour, or clBtnFace converted to RGB when there is no default
// manager.
TColor GlobalColor()
{
    TsSkinManager* def = DefaultManager();
    return def ? def->GetGlobalColor() : static_cast<TColor>(ColorToRGB(clBtnFace));
}

// A parent control's colour as window skinning gives it (RGB, clFuchsia for none).
TColor ParentColorOf(TControl* parent)
{
    if (!parent) return clFuchsia;
    if (auto f = WindowSkinningHooks().ControlColor) return f(parent);
    return static_cast<TColor>(ColorToRGB(parent->Color()));
}

// The link's section record, or null without a manager or with SkinIndex out of range. Callers
// that dereference without a null test have passed Skinned() first.
const TsGeneralData* SectionOf(TsCommonData* link)
{
    TsSkinManager* m = link->GetSkinManager();
    if (!m || !m->IsValidSkinIndex(link->SkinIndex)) return nullptr;
    return &m->GeneralData[static_cast<size_t>(link->SkinIndex)];
}

// When the caller only asks (PleaseDraw zero), it gets the cache bitmap with a zero offset.
// Otherwise the cache is blitted into DrawDC at R, read from the caller's Offset.
void AnswerCache(TsCommonData* link, TsBackgroundInfo& info)
{
    info.BgType = btCache;
    if (!info.PleaseDraw) {
        info.Bmp = link->FCacheBmp.get();
        info.Offset = TPoint{0, 0};
        return;
    }
    // The source starts at info.Offset. A caller drawing R = (10,5)-(30,25) with Offset (10,5)
    // copies the 20 x 20 block at (10,5) of the cache.
    BitBlt(info.DrawDC, info.R.Left, info.R.Top, info.R.Right - info.R.Left, info.R.Bottom - info.R.Top,
           link->FCacheBmp->Canvas().Handle(), info.Offset.X, info.Offset.Y, SRCCOPY);
}

} // namespace

// Chooses by the state's transparency t. A fully transparent section with a wide border gives its
// cache or a flat colour. A fully transparent one gives the parent's background, shifted. A partly
// transparent one gives the cache. An opaque one gives a flat colour when it has neither gradient
// nor image, else the cache.
void GetBGInfo(TsCommonData* link, TsBackgroundInfo& info, int state, HWND handle)
{
    // An unskinned link, or one with a custom colour, answers with a plain fill of its own colour
    // in every state.
    if (!link->Skinned() || link->CustomColor()) {
        info.BgType = btFill;
        info.Color = OwnColor(link);
        return;
    }
    TsSkinManager* m = link->GetSkinManager();
    const TsGeneralData& g = m->GeneralData[static_cast<size_t>(link->SkinIndex)];
    // State 0 reads the normal values; any other state reads the hot ones.
    const int t = state == 0 ? g.Transparency : g.HotTransparency;
    const int gp = state == 0 ? g.GradientPercent : g.HotGradientPercent;
    const int ip = state == 0 ? g.ImagePercent : g.HotImagePercent;
    TControl* owner = link->FOwnerControl;
    // Fully transparent, but the border image's opposite widths add up to 25 or more. For example,
    // left 12 and right 13 give 25, so the link answers with its own cache instead of the parent's
    // background.
    if (t == 100 && m->IsValidImgIndex(link->BorderIndex) &&
        (m->GetMaskLeftWidth(link->BorderIndex) + m->GetMaskRightWidth(link->BorderIndex) >= 25 ||
         m->GetMaskTopWidth(link->BorderIndex) + m->GetMaskBottomWidth(link->BorderIndex) >= 25)) {
        if (link->FCacheBmp) {
            AnswerCache(link, info);
        } else {
            info.BgType = btFill;
            // Without a cache the parent's colour is used. The global colour is used when the
            // owner has no parent or is a provider.
            info.Color = owner && owner->Parent() ? ParentColorOf(owner->Parent()) : GlobalColor();
        }
        return;
    }
    // Fully transparent: the parent's background is passed on, shifted by the owner's position
    // within that parent.
    if (t == 100) {
        TControl* parent = nullptr;
        TPoint offset;
        // The offset is the owner's Left and Top, or the provider form's, in the parent's
        // coordinates. It stays (0,0) when the provider has no form.
        if (owner) {
            parent = owner->Parent();
            offset = TPoint{owner->Left(), owner->Top()};
        } else if (TsFormProviderState* p = link->Provider()) {
            if (TForm* form = p->ProviderForm()) {
                parent = form->Parent();
                offset = TPoint{form->Left(), form->Top()};
            }
        }
        if (parent) {
            GetParentBackground(parent, info, info.PleaseDraw != 0);
            // Only a cache answer carries an offset. A parent offset of (3,4) for an owner at Left
            // 20, Top 10 becomes (23,14), so the cache pixel there lines up with the owner's
            // (0,0).
            if (info.BgType == btCache) info.Offset = TPoint{info.Offset.X + offset.X, info.Offset.Y + offset.Y};
        } else if (!handle) {
            info.BgType = btFill;
            info.Color = GlobalColor();
        } else {
            // With only a handle, the parent window is asked. The shift is the window's screen
            // origin mapped into the parent's client area.
            const HWND parentWnd = GetParent(handle);
            GetParentBackgroundByHandle(info, parentWnd, false);
            if (info.BgType == btCache) {
                RECT r;
                GetWindowRect(handle, &r);
                POINT p{r.left, r.top};
                ScreenToClient(parentWnd, &p);
                info.Offset = TPoint{info.Offset.X + p.x, info.Offset.Y + p.y};
            }
        }
        return;
    }
    // Transparency of 1 or more, other than exactly 100: the owner's cache is the answer. Without
    // a cache the answer is clFuchsia.
    if (t >= 1) {
        if (link->FCacheBmp) {
            AnswerCache(link, info);
        } else {
            info.BgType = btFill;
            info.Color = clFuchsia;
        }
        return;
    }
    // Opaque with no gradient and no image: a flat fill of the state's colour. It is drawn
    // straight into DrawDC when drawing is asked for, and Bmp is still set to the cache.
    if (gp < 1 && ip < 1) {
        info.BgType = btFill;
        info.Bmp = link->FCacheBmp.get();
        info.Color = GetControlColor(link, state);
        if (info.PleaseDraw) FillDC(info.DrawDC, info.R, info.Color);
        return;
    }
    // Opaque with a gradient or an image: the cache answers, and the manager's global colour is
    // left in Color.
    info.Color = m->GetGlobalColor();
    if (link->FCacheBmp) {
        AnswerCache(link, info);
    } else {
        info.BgType = btFill;
        info.Color = clFuchsia;
    }
}

// Goes by the state's transparency t. Opaque sections give their colour, or the owner's own colour
// when it is custom. Fully transparent ones give the parent's colour. Partly transparent ones
// blend the parent's colour with the section's.
TColor GetControlColor(TsCommonData* link, int state, HWND handle)
{
    // A null link gives clBtnFace; an unskinned one gives its own colour.
    if (!link || !link->Skinned()) return link ? OwnColor(link) : clBtnFace;
    const TsGeneralData& g = *SectionOf(link);
    const int t = state == 0 ? g.Transparency : g.HotTransparency;
    const TColor c = state == 0 ? g.Color : g.HotColor;
    if (t < 1) return link->CustomColor() ? OwnColor(link) : c;
    TControl* owner = link->FOwnerControl;
    if (t >= 100) {
        // A control owner answers with its parent's colour, or clFuchsia without a parent. A
        // provider with a handle asks its parent window with the background-colour command,
        // passing clFuchsia as lParam.
        if (owner) return owner->Parent() ? ParentColorOf(owner->Parent()) : clFuchsia;
        // Without an owner control and without a handle there is no parent to ask.
        if (!handle) return clBtnFace;
        return static_cast<TColor>(ColorToRGB(static_cast<TColor>(
            SendMessageA(GetParent(handle), SM_VELOCONCMD, SkinCommandWParam(cmdGetBGColor), clFuchsia))));
    }
    if (!owner) return c;
    // Blends with factor t/100; for example, t 40 gives 0.4. Without a parent, ParentColorOf
    // supplies clFuchsia as the parent side.
    return BlendColors(ParentColorOf(owner->Parent()), c, t / 100.0);
}

// Only a skinned control whose parent itself has a parent asks that parent for its background. A
// provider, an unskinned link or a control directly on a top-level parent gets an unready info
// filled with the link's normal colour.
void GetParentCacheInfo(TsCommonData* link, TsCacheInfo& info)
{
    TControl* owner = link->FOwnerControl;
    if (link->Skinned() && owner && owner->Parent() && owner->Parent()->Parent()) {
        TsBackgroundInfo bg;
        // The request covers the owner's own size. A cache answer is then shifted by Left and Top
        // so that its offsets point at the owner's place in the parent's cache.
        bg.R = TRect{0, 0, owner->Width(), owner->Height()};
        GetParentBackground(owner->Parent(), bg, false);
        info = BackgroundToCacheInfo(bg);
        if (bg.BgType == btCache) {
            info.X += owner->Left();
            info.Y += owner->Top();
        }
        return;
    }
    info = TsCacheInfo{};
    info.FillColor = GetControlColor(link, 0);
    info.Ready = 0;
}

// Starts from an empty info with fill colour 0. That stays when there is no handle or no parent
// window. The offsets are the parent's as answered, not shifted by the window's position.
void GetParentCacheInfoByHandle(HWND handle, TsCacheInfo& info)
{
    info = TsCacheInfo{};
    info.FillColor = 0;
    const HWND parent = handle ? GetParent(handle) : nullptr;
    if (!parent) return;
    TsBackgroundInfo bg;
    GetParentBackgroundByHandle(bg, parent, false);
    info = BackgroundToCacheInfo(bg);
}

// Answers true whenever nothing better is known: forced, unskinned, no owner control, still being
// created, or hidden. An enabled owner with an opaque section never depends on its parent.
bool DependsOnParentBG(TsCommonData* link)
{
    if (link->ForceParentBG || !link->Skinned()) return true;
    TControl* owner = link->FOwnerControl;
    if (!owner || owner->InState(csCreating) || !owner->Visible()) return true;
    TsSkinManager* m = link->GetSkinManager();
    if (link->SkinIndex < 0 || link->SkinIndex >= static_cast<int>(m->GeneralData.size())) return false;
    const TsGeneralData& g = m->GeneralData[static_cast<size_t>(link->SkinIndex)];
    if (owner->Enabled() && g.Transparency < 1) return false;
    auto* parent = owner->Parent();
    // A disabled owner, or one with a transparent section, lets its parent decide through the
    // complex-background command. No parent, or a parent without a window, counts as dependent.
    if (parent && parent->HandleAllocated()) return SendToControl(parent, cmdHasComplexBG, 0) != 0;
    return true;
}

// The widest side of the border image. It is 0 without a border image or when the image is a
// glyph. For example, widths 3, 6, 3, 3 give 6.
int MaxBorderWidth(TsCommonData* link)
{
    TsSkinManager* m = link->GetSkinManager();
    if (!m || !m->IsValidImgIndex(link->BorderIndex)) return 0;
    const int b = link->BorderIndex;
    if (m->MaskData[static_cast<size_t>(b)].ImgType == itisaGlyph) return 0;
    return std::max({m->GetMaskLeftWidth(b), m->GetMaskTopWidth(b), m->GetMaskRightWidth(b), m->GetMaskBottomWidth(b)});
}

// Asks the control for its section index, which stays -1 when unanswered. It climbs to the parent
// while the section is more than 50 % transparent, so a section at exactly 50 % stops the climb.
// The found index counts only if its section gives its own font; otherwise def.
int GetOpaqueParentSkinIndex(TControl* control, int def, TsSkinManager* manager)
{
    if (!control) return def;
    if (!manager) manager = DefaultManager();
    int index = -1;
    control->Perform(SM_VELOCONCMD, SkinCommandWParam(cmdGetSkinIndex), reinterpret_cast<LPARAM>(&index));
    if (index < 0 || !manager || !manager->IsValidSkinIndex(index)) return def;
    const TsGeneralData& g = manager->GeneralData[static_cast<size_t>(index)];
    // For example, a 60 % section on a panel moves on to the panel. A control without a parent
    // stops there even at 100 %.
    if (g.Transparency > 50 && control->Parent()) return GetOpaqueParentSkinIndex(control->Parent(), def, manager);
    return g.GiveOwnFont ? index : def;
}

// Clips to r, cuts out each visible child overlapping r, then copies the cache from offset. The DC
// is saved and restored, so the clipping does not outlive the call.
void CopyCacheToDC(TControl* control, TsCommonData* link, TPoint offset, bool repaintCorners, HDC dc, const TRect& r)
{
    if (!link->FCacheBmp || !dc) return;
    // Corners are repainted from the parent first, with state 1 while the control is hot.
    if (repaintCorners) FillParentCorners(link->Fields(), link->ControlIsActive() ? 1 : 0);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        const bool skipGraphic = HookSkipGraphicChildren();
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* c = w->Controls(i);
            if (!c->Visible()) continue;
            // With the hook set, non-windowed children are not cut out, so the cache paints over
            // them.
            if (!dynamic_cast<TWinControl*>(c) && skipGraphic) continue;
            const RECT b = c->BoundsRect();
            // The overlap test is strict, so a child merely touching r's edge is not excluded.
            if (b.right > r.Left && b.left < r.Right && b.bottom > r.Top && b.top < r.Bottom)
                ExcludeClipRect(dc, b.left, b.top, b.right, b.bottom);
        }
    }
    BitBlt(dc, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, link->FCacheBmp->Canvas().Handle(), offset.X,
           offset.Y, SRCCOPY);
    RestoreDC(dc, saved);
}

// Walks wnd's child windows instead of controls. A child recognised as a group box is cut out only
// along its caption band and three border strips, so the cache still paints its interior.
void CopyGroupBoxCacheToDC(HWND wnd, TsCommonData* link, TPoint offset, HDC dc, const TRect& r)
{
    if (!link->FCacheBmp || !dc) return;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    TsSkinManager* def = DefaultManager();
    // Border widths come from the default manager's GROUPBOX borders mask. They stay 0 without a
    // manager or mask, so those strips then exclude nothing.
    int wl = 0, wr = 0, wb = 0;
    if (def) {
        const int section = def->GetSkinIndex("GROUPBOX");
        const int mask = def->GetMaskIndex(section, "GROUPBOX", "BORDERSMASK");
        if (def->IsValidImgIndex(mask)) {
            wl = def->GetMaskLeftWidth(mask);
            wr = def->GetMaskRightWidth(mask);
            wb = def->GetMaskBottomWidth(mask);
        }
    }
    for (HWND child = GetTopWindow(wnd); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT b;
        GetWindowRect(child, &b);
        // The child's window rect is mapped from screen into wnd's client coordinates.
        MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&b), 2);
        char cls[16] = "";
        GetClassNameA(child, cls, sizeof cls);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        // Treated as a group box: class "Button", the low four style bits 7 or more, and no client
        // edge.
        const bool groupBox = lstrcmpiA(cls, "Button") == 0 && (style & 0x0F) >= 7 &&
                              (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) == 0;
        if (groupBox) {
            // The caption height is the child's answer to command 27. For example, 18 excludes the
            // child's top 18 pixels across its width.
            const int caption = static_cast<int>(SendMessageA(child, SM_VELOCONCMD, SkinCommandWParam(27), 0));
            ExcludeClipRect(dc, b.left, b.top, b.right, b.top + caption);
            ExcludeClipRect(dc, b.left, b.top, b.left + wl, b.bottom);
            ExcludeClipRect(dc, b.right - wr, b.top, b.right, b.bottom);
            ExcludeClipRect(dc, b.left, b.bottom - wb, b.right, b.bottom);
        } else {
            ExcludeClipRect(dc, b.left, b.top, b.right, b.bottom);
        }
    }
    BitBlt(dc, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, link->FCacheBmp->Canvas().Handle(), offset.X,
           offset.Y, SRCCOPY);
    RestoreDC(dc, saved);
}

// The glow is hidden through the hook when one is installed, and its id is forgotten either way,
// so a later UpdateGlow starts afresh.
void RemoveGlow(TsCommonData* link)
{
    if (link->GlowID < 0) return;
    if (auto hide = WindowSkinningHooks().HideGlow) hide(link->GlowID);
    link->GlowID = -1;
}

// Needs a manager that allows glowing and a section with at least one glow. A control owner shows
// a glow while the mouse is above it with the left button up. With repaint and an existing glow,
// that glow is removed instead. A provider with a handle gets a new glow over its window's rect.
void UpdateGlow(TsCommonData* link, bool repaint, HWND handle)
{
    TsSkinManager* m = link->GetSkinManager();
    const TsGeneralData* g = SectionOf(link);
    if (!m || !m->AllowGlowing() || !g || g->GlowCount < 1) return;
    auto show = WindowSkinningHooks().ShowGlow;
    TControl* owner = link->FOwnerControl;
    if (owner) {
        const bool pressed = (owner->ControlState() & csLButtonDown) != 0;
        if (link->MouseAbove && !pressed && (!repaint || link->GlowID < 0)) {
            TForm* form = GetParentForm(owner);
            // The glow of a control on an MDI child belongs to the MDI main form.
            if (TForm* main = form ? form->MDIMainForm() : nullptr) form = main;
            if (!show || !form || !form->HandleAllocated()) return;
            RECT rect{}, clip{};
            // For a windowed owner, both rects are in screen coordinates: its window rect and its
            // window DC's clip box moved to the window's origin. A graphic owner uses its parent's
            // client DC, mapped to screen; with neither, both rects stay empty.
            if (auto* w = dynamic_cast<TWinControl*>(owner); w && w->HandleAllocated()) {
                GetWindowRect(w->Handle(), &rect);
                HDC dc = GetWindowDC(w->Handle());
                GetClipBox(dc, &clip);
                ReleaseDC(w->Handle(), dc);
                OffsetRect(&clip, rect.left, rect.top);
            } else if (owner->Parent() && owner->Parent()->HandleAllocated()) {
                rect = owner->BoundsRect();
                MapWindowPoints(owner->Parent()->Handle(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
                HDC dc = GetDC(owner->Parent()->Handle());
                GetClipBox(dc, &clip);
                ReleaseDC(owner->Parent()->Handle(), dc);
                MapWindowPoints(owner->Parent()->Handle(), nullptr, reinterpret_cast<POINT*>(&clip), 2);
            }
            // The old glow is removed before the new id is stored, so a link tracks at most one
            // glow.
            RemoveGlow(link);
            link->GlowID = show(TRect{rect.left, rect.top, rect.right, rect.bottom},
                                TRect{clip.left, clip.top, clip.right, clip.bottom}, link->SkinSection(), m,
                                form->Handle(), 255, g->GlowMargin, "GLOW");
        } else {
            RemoveGlow(link);
        }
    } else if (handle && show) {
        RECT rect;
        GetWindowRect(handle, &rect);
        RemoveGlow(link);
        link->GlowID = show(TRect{rect.left, rect.top, rect.right, rect.bottom},
                            TRect{rect.left, rect.top, rect.right, rect.bottom}, link->SkinSection(), m,
                            GetAncestor(handle, GA_ROOT), 255, g->GlowMargin, "GLOW");
    }
}
