// TvxBorderForm: the extended border of a skinned form. When the manager's ExtendedBorders is on
// and the skin has a shadow (its EXBORDER image or the built-in one), a layered tool window
// (Tag -98, WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW) stays directly behind the form
// and shows the form's image as it is: the form's (or the dialog's) cache bitmap, 32 bits, holds
// the skin's frame and title, BORDERWIDTH wide and TITLEHEIGHT high whatever the system's frame
// and caption are, inside the manager's ShadowMargins, which hold the shadow with its alpha. The
// form's own window shows only its menu line and client area (its window region), placed where
// the image has them:
//
//   +-------------------------------+  border window = the owner's image (margins l, t, r, b)
//   |  shadow (per-pixel alpha)      |
//   |   +-----------------------+    |
//   |   | frame and title (255) |    |  opaque (under a skin of BORDERMODE 1 with the shadow's
//   |   |                       |    |  alpha where nothing is painted on them)
//   |   |   +---------------+   |    |
//   |   |   | menu line and |   |    |  cut out of the border's region (and given clear to the
//   |   |   | client area   |   |    |  window under Wine): the form's own window shows them,
//   |   |   +---------------+   |    |  and takes their clicks
//   |   +-----------------------+    |
//   +-------------------------------+
//
// Its hit test gives the title buttons' codes over them, the sizing codes on the shadow band and
// the system frame's width inside it (only for a form with WS_THICKFRAME), the provider's codes
// over the title and the rest of the frame, the form's own over its menu line and -1 over the
// client; WM_NCHITTEST itself answers HTTRANSPARENT (-1) over the form's menu line and client
// area and HTOBJECT (19) on the title, frame and shadow, whose clicks go on to the form
// (wParam -1: the form asks HitTest again). Mouse messages over the form are passed to the
// window under the point, in that window's client coordinates. It never activates
// (MA_NOACTIVATE, the form is brought to the foreground).
//
// Under Wine, whose X windows are only ever raised, a border that comes into view is raised
// with its form and the windows in front of the form, so that it lies behind its form on the
// screen too.
//
// The provider makes it (UpdateExtBorders) and updates it after moves, size changes, activation
// and paints; a hidden form hides it, a maximised one cuts it at the bottom and clips it to the
// visible frame, an AlphaBlend form gives its AlphaBlendValue as the constant alpha. A skinned
// dialog (TvxDialogWnd) makes one the same way (SwitchExtBorders) and frees it when it is
// hidden or destroyed; the owner's image, title buttons and hit codes come from whichever owner
// it has.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/Forms.h"
#include "gui/Graphics.h"
#include "gui/base/Geometry.h"
#include "skin/engine/sMaskTiles.h"

class TsSkinManager;
class TsSkinProvider;
class TvxDialogWnd;

class TvxBorderForm : public TObject {
    GUI_CLASS(TvxBorderForm, TObject)
    // The layered window is made at once (hidden until the first update).
    explicit TvxBorderForm(TsSkinProvider& owner);
    explicit TvxBorderForm(TvxDialogWnd& owner);
    ~TvxBorderForm() override;
    TvxBorderForm(const TvxBorderForm&) = delete;
    TvxBorderForm& operator=(const TvxBorderForm&) = delete;

    // The owner: a form's provider or a dialog's adapter (the other is none).
    TsSkinProvider* Provider() const { return provider_; }
    TvxDialogWnd* Dialog() const { return dialog_; }
    TForm* AForm() const { return form_; }
    HWND Handle() const;
    // The owner's window.
    HWND ParentHandle() const;
    // The shadow margins of the owner's image around its skin frame.
    int LeftMargin() const;
    int TopMargin() const;
    int RightMargin() const;
    int BottomMargin() const;
    // Where the owner window's top-left corner lies in the border window: the owner's image
    // offset (the margins, its skin frame wider and its title higher than the system's).
    POINT OwnerOrigin() const;
    // The image shown: the owner's cache bitmap (32 bits; none before it is painted).
    TBitmap* Image() const;
    // The owner's image painted again when stale.
    void RepaintImage();

    // Places the window behind the owner (grown by the margins), paints and shows it; the
    // provider's image is painted again whatever repaint says. Alpha is the constant alpha (255
    // except during a show animation; an AlphaBlend form's AlphaBlendValue instead). Nothing
    // while an animation runs or the owner is frozen, updating or not painting its frame; a
    // hidden owner hides the window.
    void UpdateExBorderPos(bool repaint, BYTE alpha);
    // An owner that is the active window brought to the top of the z order, this window with it
    // (behind it): the system raises a window it activates, but Wine only after the activation's
    // messages and without telling the window, which would leave this window under the windows
    // the owner came up over.
    void RaiseActiveOwner();
    // The frame hit test at a screen point (see the top of this file).
    int HitTest(POINT screen);
    // WM_SETCURSOR: the sizing cursor of the hit code at the cursor; false when it sets none.
    bool SetCursorForHit();
    // The screen point lies on what the form's own window shows (its menu line and client area,
    // not the frame, title or shadow band). Always false while the form is maximised or the
    // manager is not active; a point on the form clears the hot title button.
    bool PointOverForm(POINT screen);
    // The window region (border coordinates): the frame's visible rectangle of a maximised
    // form, else the whole window; what the form's window shows (menu line and client area) cut
    // out. The caller owns it.
    HRGN MakeRgn() const;
    // Set while UpdateExBorderPos runs (re-entry through the window's own messages is
    // blocked).
    bool InUpdate() const { return inUpdate_; }

private:
    void WindowProc(TMessage& m, const TWndMethod& inherited);
    // The switches between the two kinds of owner.
    TsSkinManager* Manager() const;
    POINT OwnerImageOffset() const;
    TRect OwnerShownPart() const;
    int OwnerHitTest(POINT screen);
    void SetOwnerHotButton(int code);
    // False while the owner must be left alone (frozen, updating, animating, being destroyed,
    // not drawing its frame).
    bool OwnerMayUpdate() const;
    // A mouse message over the form, sent on to the window under the point.
    void PassMouseMessage(TMessage& m);
    // What the owner's window shows (its menu line and client area) in border (image)
    // coordinates, and on the screen.
    RECT ShownInBorder() const;
    RECT ShownOnScreen() const;
    // The image (with the constant alpha) is the one the window shows from the last update, at
    // the same place (the window's top left on the screen); it is noted as shown.
    bool ShownAlready(TBitmap& image, BYTE alpha, POINT at);

    TsSkinProvider* provider_ = nullptr;
    TvxDialogWnd* dialog_ = nullptr;
    TForm* form_ = nullptr;
    int hookId_ = 0;
    // What was last given to the window: its image's hash (with the alpha), size and place.
    bool shownValid_ = false;
    std::uint64_t shownHash_ = 0;
    int shownWidth_ = 0, shownHeight_ = 0;
    POINT shownAt_{};
    unsigned shownFrames_ = 0; // the animations' frame count then
    bool inUpdate_ = false;
    bool rgnSetting_ = false;
};

// Each pixel of a 32-bit image that is not opaque darkened by a sixteenth, its alpha raised to
// its brightest channel (a layered skin's border on 64-bit Windows without composition).
void DarkenTranslucentPixels(TBitmap& image);

// The shadow image (32 bits) copied over the whole of dst (32 bits) in nine parts
// (CopyImageWithBorders, sMaskPaint.h, with the two sets of widths), its alpha with its colours.
void CopyShadowWithBorders(TBitmap* dst, TBitmap* shadow, const TsBorderWidths& target, const TsBorderWidths& source);

// The extended border in an owner's 32-bit image (margins: the shadow margins inside it):
// PaintShadowAround makes the image inside the margins opaque and lays the shadow image (the
// active one, or the inactive one when the owner is inactive and the skin has it) around it,
// its inner widths grown by FORMOFFSET (that much of it lies under the frame), the transparent
// corners of the frame's outline (in image coordinates) filled from it.
//
// Layered border mode (BORDERMODE 1): the widths of the shadow image's copy around the frame
// (target: the margins and FORMOFFSET, the caption height added at the top), else the shadow
// image's own. PaintLayeredFrame lays that copy over the whole image (its colours and its alpha,
// opaque inside the margins where no piece of it reaches) and answers a copy of the image so
// painted, which keeps the alpha aside while the title is painted:
//
//   layered = PaintLayeredFrame(image, m, active, margins, caption);
//   ...                                        // the title's text and strip painted
//   MergePaintedOpaque(*layered, image, titleBottom);
//   CopyAlphaChannel(image, *layered);         // the shadow's alpha, opaque where painted on
//
// MergePaintedOpaque: each pixel of the first rows of image that differs from layered's is
// taken into layered with alpha 255.
void PaintShadowAround(TBitmap* image, TsSkinManager* m, bool active, const TRect& margins,
                       const std::vector<TRect>& corners);
TsBorderWidths LayeredShadowWidths(const TsSkinManager* m, const TRect& margins, int captionHeight, bool target);
std::unique_ptr<TBitmap> PaintLayeredFrame(TBitmap* image, TsSkinManager* m, bool active, const TRect& margins,
                                           int captionHeight);
void MergePaintedOpaque(TBitmap& layered, TBitmap* image, int rows);
// The alpha of each pixel of alphas (32 bits) into image's (32 bits), over the part both have.
void CopyAlphaChannel(TBitmap* image, TBitmap& alphas);
// A 32-bit copy of a bitmap (a 32-bit one with its alpha).
std::unique_ptr<TBitmap> CopyOf32Bitmap(TBitmap& source);

// An owner's image beside its border window: `offset` (ImageOffset) is where the window's
// top-left corner lies in the image. Where the image's top left lies on the screen, and the
// window region that shows the image's part `shown` (its menu line and client area) in the
// window's own coordinates.
POINT OwnerImageOrigin(HWND wnd, POINT offset);
HRGN ShownPartRegion(const TRect& shown, POINT offset);

// The number of border windows that exist (tests count them).
int BorderFormCount();
