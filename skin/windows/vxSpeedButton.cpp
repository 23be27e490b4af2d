/*
 * Skins a class-library speed button by hooking its window procedure. WM_PAINT with a DC in wParam
 * goes to Paint, mouse enter and leave record MouseAbove and repaint, and SM_VELOCONCMD skin
 * commands go to SkinCommand. PrepareCache builds the whole look in the link's cache bitmap: the
 * skin section over the parent's background in the button's state, then the glyph and caption
 * placed by LayoutSpeedButton, then a blended disabled look when the button is disabled. Paint
 * only copies that cache to the DC. Once Destroyed is set, WndProc passes every message straight
 * to the inherited procedure.
 */
#include "skin/windows/vxSpeedButton.h"

#include "gui/Forms.h"
#include "gui/base/Handles.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxAdapterPaint.h"
#include "skin/windows/vxMainWnd.h"

namespace {
// Skin command 18: a move or size of the form ended; the button is painted again.
constexpr WORD cmdRepaintAfterMove = 18;
} // namespace

// Manager falls back to the skin data's manager when none is given.
TvxSpeedButtonHandler::TvxSpeedButtonHandler(TSpeedButton* control, bool, const std::string& section,
                                             TsSkinManager* manager, TsCommonData* skinData)
    : Ctrl(control), Manager(manager ? manager : skinData->GetSkinManager()), SkinData(skinData)
{
    // The given section is used only when the skin data has none yet.
    if (SkinData->SkinSection().empty()) SkinData->SetSkinSection(section);
    // The hook is installed last, after Ctrl, Manager and SkinData are set, since WndProc reads
    // all three.
    hook_ = Ctrl->HookWindowProc([this](TMessage& m, const TWndMethod& inherited) { WndProc(m, inherited); });
}

TvxSpeedButtonHandler::~TvxSpeedButtonHandler()
{
    // The hook is left in place when the handler is already Destroyed, or while all adapters are
    // being freed and the skin manager is not removing. Destroyed and a null Manager are set
    // either way.
    if (!Destroyed && !(CtrlAdapterFreeingAll && !SkinManagerFlags().Removing)) Ctrl->UnhookWindowProc(hook_);
    Destroyed = true;
    Manager = nullptr;
}

int TvxSpeedButtonHandler::State() const
{
    // State 2 while the button is down or held down exclusively; otherwise 1 when the skin data
    // counts the control active, else 0.
    const TButtonState s = Ctrl->State();
    if (s == bsDown || s == bsExclusive) return 2;
    return SkinData->ControlIsActive() ? 1 : 0;
}

bool TvxSpeedButtonHandler::PrepareCache()
{
    const int w = Ctrl->Width(), h = Ctrl->Height();
    TBitmap* cache = SizedCache(SkinData, w, h);
    TCanvas& canvas = cache->Canvas();
    canvas.Font() = Ctrl->Font();
    TsBackgroundInfo info;
    if (Ctrl->Parent()) GetParentBackground(Ctrl->Parent(), info, false);
    // A parent background bitmap of zero width cannot be painted over, so nothing is drawn, false
    // is returned and Paint copies nothing.
    if (info.Bmp && info.Bmp->Width() == 0) return false;
    const TsCacheInfo parent = BackgroundToCacheInfo(info);
    const int state = State();
    const TsLinkFields fields = SkinData->Fields();
    const TPoint position{Ctrl->Left(), Ctrl->Top()};
    // The section is painted in the button's state over the parent's background, at the button's
    // position in its parent so that the background lines up.
    PaintItem(fields, parent, true, state, cache, position, TRect{0, 0, w, h});
    FillParentCorners(fields, state);

    // Glyph and caption placed together, the caption measured in a box 255 pixels wide.
    TBitmap& glyph = Ctrl->Glyph();
    // An empty glyph keeps no transparent colour from an earlier picture.
    if (glyph.Empty()) glyph.SetTransparentColor(clNone);
    // The glyph bitmap holds NumGlyphs frames side by side, and a count below 1 is taken as 1.
    // Example: a 64×16 glyph with 4 frames gives a 16×16 glyph size.
    const int frames = Ctrl->NumGlyphs() < 1 ? 1 : Ctrl->NumGlyphs();
    const SIZE glyphSize{glyph.Empty() ? 0 : glyph.Width() / frames, glyph.Empty() ? 0 : glyph.Height()};
    const std::string caption = Ctrl->Caption();
    RECT measured{0, 0, 0, 0};
    if (!caption.empty()) {
        // The measuring box is 255 wide and 0 high. With the button's font selected, DT_CALCRECT
        // and DT_WORDBREAK wrap the caption in that width and set right and bottom to its extent.
        measured.right = 255;
        TSelectGuard font(canvas.Handle(), canvas.Font().Handle());
        DrawTextStr(canvas.Handle(), caption, measured, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    }
    // The last argument tells the layout whether the button is pressed (state 2).
    const TSpeedButtonLayout l = LayoutSpeedButton(SIZE{w, h}, glyphSize, SIZE{measured.right, measured.bottom},
                                                   Ctrl->Layout(), Ctrl->Margin(), Ctrl->Spacing(), state == 2);
    if (!caption.empty()) {
        canvas.Brush().SetStyle(bsClear);
        WriteControlText(canvas, caption, Ctrl->Enabled(), state, fields,
                         TextAlignFlags(Ctrl, taCenter) | DT_WORDBREAK | DT_EXPANDTABS,
                         TRect{l.Text.left, l.Text.top, l.Text.right, l.Text.bottom});
    }
    if (glyphSize.cx > 0 && glyphSize.cy > 0) {
        const TRect r{l.Glyph.x, l.Glyph.y, l.Glyph.x + glyphSize.cx, l.Glyph.y + glyphSize.cy};
        // A single-frame 32-bit glyph is blended over the cache by its alpha. Any other glyph goes
        // through DrawGlyphBitmap, with the button's state as a number and the disabled flag.
        if (frames == 1 && glyph.PixelFormat() == pf32bit) CopyAlphaOverCache(cache, r, &glyph, TsCacheInfo{});
        else DrawGlyphBitmap(&glyph, cache, r, static_cast<int>(Ctrl->State()), frames, 0, !Ctrl->Enabled());
    }
    // A disabled button is blended toward the parent's colour over the finished cache, after the
    // glyph and text are drawn.
    if (!Ctrl->Enabled()) ApplyDisabledKind(cache, dkBlended, position, parent, AskControlColor(Ctrl->Parent()));
    SkinData->BGChanged = false;
    return true;
}

void TvxSpeedButtonHandler::Paint(HDC dc)
{
    TSavedDC saved(dc);
    if (!PrepareCache()) return;
    // The cache is copied at 0,0 at the button's current size.
    BitBlt(dc, 0, 0, Ctrl->Width(), Ctrl->Height(), SkinData->FCacheBmp->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TvxSpeedButtonHandler::SkinCommand(TMessage& m, const TWndMethod& inherited)
{
    // own is true only when lParam is this handler's skin manager; a zero lParam never counts as
    // own. Skin change, removal and refresh act only when own.
    const bool own = m.LParam != 0 && m.LParam == reinterpret_cast<LPARAM>(Manager);
    switch (HIWORD(m.WParam)) {
    case cmdIsSkinned:
        m.Result = 1;
        return;
    case cmdRepaintAfterMove:
        // Updating is cleared and BGChanged set, so the repaint builds the cache again.
        SkinData->Updating = false;
        SkinData->BGChanged = true;
        Ctrl->Repaint();
        return;
    case cmdGetApplication:
        m.Result = reinterpret_cast<LRESULT>(Application);
        return;
    case cmdUpdateEnded:
        // Only a link that is still Updating is repainted here.
        if (SkinData->GetUpdating()) {
            SkinData->Updating = false;
            Ctrl->Repaint();
        }
        return;
    case cmdSkinChanged:
        if (own) ::HandleSkinCommand(m, *SkinData);
        return;
    case cmdRemoveSkin:
        // A control being destroyed is neither updated nor repainted on removal.
        if (own && !Ctrl->InState(csDestroying)) {
            ::HandleSkinCommand(m, *SkinData);
            if (Ctrl->Visible()) Ctrl->Repaint();
        }
        return;
    case cmdRefresh:
        if (own) {
            ::HandleSkinCommand(m, *SkinData);
            if (Ctrl->Visible()) Ctrl->Repaint();
        }
        return;
    default:
        inherited(m);
        return;
    }
}

void TvxSpeedButtonHandler::WndProc(TMessage& m, const TWndMethod& inherited)
{
    if (Destroyed) {
        inherited(m);
        return;
    }
    switch (m.Msg) {
    case WM_PAINT:
        // A WM_PAINT without a DC in wParam paints nothing and still answers 0. The inherited
        // painting is not called.
        if (m.WParam) Paint(reinterpret_cast<HDC>(m.WParam));
        m.Result = 0;
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // MouseAbove is set before the inherited handler runs, and the button is repainted after
        // it, so the hot look follows the mouse.
        SkinData->MouseAbove = m.Msg == CM_MOUSEENTER;
        inherited(m);
        Ctrl->Repaint();
        return;
    default:
        break;
    }
    if (m.Msg == SM_VELOCONCMD) SkinCommand(m, inherited);
    else inherited(m);
}
