// The form provider's geometry: the frame metrics of a skinned window, the form's image size,
// the window region cut from the skin, the hit test, the snap to the work area and the
// maximised size.
#include "skin/windows/sSkinProvider.h"

#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gui/Collections.h"
#include "gui/Menus.h"
#include "gui/Messages.h"
#include "gui/base/Exceptions.h"
#include "gui/base/Strings.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStyleSimply.h"
#include "skin/engine/sUtils.h"
#include "skin/windows/sComposition.h"
#include "skin/windows/sFade.h"
#include "skin/windows/sMDIForm.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sSysMenu.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxBorderForm.h"
#include "skin/windows/vxGlow.h"
#include "skin/windows/vxSBUtils.h"
#include "skin/windows/vxScrollWnd.h"
#include "skin/windows/sSkinProviderShared.h"

using namespace skinprovider;

// ---- frame metrics of a window

int FrameWidth(HWND wnd, TvxBorderForm* borderForm, bool useSkin)
{
    if (useSkin && borderForm)
        if (const int skin = SkinBorderWidth(borderForm); skin != 0) return skin;
    const LONG_PTR style = Style(wnd);
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXFIXEDFRAME);
    return 0;
}

int FormFrameWidth(HWND wnd, TvxBorderForm* borderForm, bool useSkin)
{
    return borderForm ? 0 : FrameWidth(wnd, borderForm, useSkin);
}

namespace {

SIZE SizeOf(HWND wnd, bool client)
{
    RECT r{};
    if (client) GetClientRect(wnd, &r);
    else GetWindowRect(wnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

} // namespace

int WindowWidth(HWND wnd) { return SizeOf(wnd, false).cx; }
int WindowHeight(HWND wnd) { return SizeOf(wnd, false).cy; }
int ClientWidth(HWND wnd) { return SizeOf(wnd, true).cx; }
int ClientHeight(HWND wnd) { return SizeOf(wnd, true).cy; }

bool IsSizeable(HWND wnd) { return (Style(wnd) & WS_THICKFRAME) != 0; }

bool IsOneStateMask(int maskIndex, const TsSkinManager* manager)
{
    if (maskIndex < 0 || !manager) return true;
    if (!manager->IsValidImgIndex(maskIndex)) return true;
    return manager->MaskData[static_cast<size_t>(maskIndex)].ImageCount == 1;
}

// ---- metrics

bool TsSkinProvider::HasBorder() const { return form_->BorderStyle() != bsNone || IsMDIChild(); }

bool TsSkinProvider::BigButtons() const
{
    return form_->BorderStyle() == bsSingle || form_->BorderStyle() == bsSizeable;
}

bool TsSkinProvider::MenuPresent() const
{
    TMainMenu* menu = form_->Menu();
    return menu && !menu->AutoMerge() && menu->Items()->Count() > 0 && form_->BorderStyle() != bsDialog &&
           !IsMDIChild();
}

int TsSkinProvider::MenuHeight() const { return MenuPresent() ? GetSystemMetrics(SM_CYMENU) - 1 : 0; }

bool TsSkinProvider::GripVisible() const
{
    const HWND wnd = form_->HandleAllocated() ? form_->Handle() : nullptr;
    return GripMode == gmRightBottom && !(wnd && IsZoomed(wnd)) && IsSizeable(wnd);
}

int TsSkinProvider::CaptionHeight(bool useSkin) const
{
    const HWND wnd = form_->HandleAllocated() ? form_->Handle() : nullptr;
    const bool iconic = wnd && IsIconic(wnd);
    if (!iconic && (!HasBorder() || (Style(wnd) & WS_CAPTION) != WS_CAPTION)) return 0;
    int skin = useSkin && borderForm_ && SkinManager() ? SkinManager()->SkinData.TitleHeight : 0;
    const bool tool = form_->BorderStyle() == bsToolWindow || form_->BorderStyle() == bsSizeToolWin;
    const int system = GetSystemMetrics(tool && !iconic ? SM_CYSMCAPTION : SM_CYCAPTION);
    // A maximised form with its extended border keeps at least the system's caption + 4.
    if (zoomedCaption_) skin = std::max(skin, system + 4);
    return skin != 0 ? skin : system;
}

int TsSkinProvider::TitleBottom() const
{
    return FormFrameWidth(form_->Handle(), borderForm_, false) + CaptionHeight(true) + ShadowMargins().Top;
}

bool TsSkinProvider::ExtendedGeometry() const
{
    return borderForm_ && form_->HandleAllocated() && !IsIconic(form_->Handle());
}

POINT TsSkinProvider::ImageOffset() const
{
    const TRect margins = ShadowMargins();
    if (!ExtendedGeometry()) return POINT{margins.Left, margins.Top};
    // Against the window's own caption: a maximised form's caption height without the skin
    // counts the 4 rows its short title is given more (ExtBorderTopDiff), the window has not.
    const int more = zoomedCaption_ ? 4 : 0;
    return POINT{margins.Left + ExtBorderSideDiff(borderForm_), margins.Top + ExtBorderTopDiff(borderForm_) + more};
}

TRect TsSkinProvider::FrameRect() const
{
    const TRect margins = ShadowMargins();
    return TRect{margins.Left, margins.Top, SkinnedWidth() - margins.Right, ImageHeight() - margins.Bottom};
}

TRect TsSkinProvider::ShownPart() const
{
    const HWND wnd = form_->Handle();
    const POINT offset = ImageOffset();
    const int w = WindowWidth(wnd), h = WindowHeight(wnd);
    if (!ExtendedGeometry()) return TRect{offset.x, offset.y, offset.x + w, offset.y + h};
    // The window's menu line and client area: inside its system frame, below its caption.
    const int f = FrameWidth(wnd, borderForm_, false);
    const int top = zoomedCaption_ ? f + CaptionHeight(false) - 4 : f + CaptionHeight(false);
    return TRect{offset.x + f, offset.y + top, offset.x + w - f, offset.y + h - f};
}

int TsSkinProvider::SkinnedWidth() const
{
    const HWND wnd = form_->Handle();
    const TRect margins = ShadowMargins();
    const int side = ExtendedGeometry() ? 2 * ExtBorderSideDiff(borderForm_) : 0;
    return WindowWidth(wnd) + side + margins.Left + margins.Right;
}

int TsSkinProvider::ClientOffsetX() const
{
    const HWND wnd = form_->Handle();
    int bar = 0;
    if (scrollAdapter_ && scrollAdapter_->VertBar && (Style(wnd) & WS_VSCROLL)) bar = GetSystemMetrics(SM_CXVSCROLL);
    return (WindowWidth(wnd) - ClientWidth(wnd) - bar) / 2 + ImageOffset().x;
}

int TsSkinProvider::ClientOffsetY() const
{
    const HWND wnd = form_->Handle();
    // The client area's top in window coordinates, as the system placed it (below a menu bar
    // of SM_CYMENU rows: the menu line's MenuHeight and the row under it).
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    RECT r{};
    GetWindowRect(wnd, &r);
    return origin.y - r.top + ImageOffset().y;
}

int TsSkinProvider::TopAreaHeight() const
{
    return ExtendedGeometry() ? CaptionHeight(true) : std::max(0, ClientOffsetY());
}

int TsSkinProvider::MenuRows()
{
    if (menuRows_ >= 0) return menuRows_;
    menuRows_ = 1;
    if (!MenuPresent() || !form_->HandleAllocated()) return menuRows_;
    // The items laid out from the left frame over the width between the frames, a new row for
    // each item that does not fit any more; a maximised child's icon goes first.
    const HWND wnd = form_->Handle();
    const TRect frame = FrameRect();
    const int f = FrameWidth(wnd, borderForm_, true), left = frame.Left + f, right = frame.Right - f;
    int x = left + MDIIconWidth();
    TMainMenu* menu = form_->Menu();
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        TMenuItem* item = menu->Items()->Items(i);
        if (!item->Visible() || !item->OnAdvancedDrawItem || !item->OnMeasureItem) continue;
        const RECT r = MenuItemImageRect(item);
        const int width = r.right - r.left;
        if (width <= 0) continue;
        if (x + width > right && x > left) {
            ++menuRows_;
            x = left;
        }
        x += width;
    }
    return menuRows_;
}

bool TsSkinProvider::MenuHasVisibleItems() const
{
    TMainMenu* menu = form_->Menu();
    if (form_->BorderStyle() == bsDialog || !menu || menu->AutoMerge() || IsMDIChild()) return false;
    const auto anyVisible = [](TMainMenu* m) {
        for (int i = 0; m && i < m->Items()->Count(); ++i)
            if (m->Items()->Items(i)->Visible()) return true;
        return false;
    };
    if (anyVisible(menu)) return true;
    // An MDI main form shows its active child's menu on its line.
    TForm* child = IsMDIMain() ? form_->ActiveMDIChild() : nullptr;
    return child && anyVisible(child->Menu());
}

TColor TsSkinProvider::FormColor() const
{
    if (skinData_->Skinned() && !skinData_->CustomColor()) {
        const TsGeneralData& g = SkinManager()->GeneralData[static_cast<size_t>(skinData_->SkinIndex)];
        return formActive_ ? g.HotColor : g.Color;
    }
    return ColorToRGB(form_->Color());
}

int TsSkinProvider::ImageHeight() const
{
    const HWND wnd = form_->Handle();
    const TRect margins = ShadowMargins();
    int h = IsIconic(wnd) ? TitleBottom() - margins.Top + 2 : WindowHeight(wnd);
    // Beside a border window: the skin's wider frame at the bottom, its higher title (for a
    // maximised form with a zoomed caption as far above the window as ImageOffset says), the
    // shadow margins, and a row more under a menu line.
    if (borderForm_) {
        const int more = ExtendedGeometry() && zoomedCaption_ ? 4 : 0;
        h += ExtBorderSideDiff(borderForm_) + ExtBorderTopDiff(borderForm_) + more + margins.Top + margins.Bottom +
             (MenuHeight() != 0 ? 1 : 0);
    }
    return h;
}

bool TsSkinProvider::ImageSizeChanged() const
{
    TBitmap* image = FormImage();
    return !image || image->Width() != SkinnedWidth() || image->Height() != ImageHeight();
}

void TsSkinProvider::FormOrigin(POINT& p) const { p = OwnerImageOrigin(form_->Handle(), ImageOffset()); }

void TsSkinProvider::ScreenToImage(int x, int y, POINT& p) const
{
    POINT origin;
    FormOrigin(origin);
    p = POINT{x - origin.x, y - origin.y};
}

// ---- window region

int TsSkinProvider::TitleIndex()
{
    if (titleIndex_ < 0)
        if (TsSkinManager* m = SkinManager())
            titleIndex_ = m->GetSkinIndex(titleSkin_.empty() ? "FORMTITLE" : titleSkin_);
    return titleIndex_;
}

void TsSkinProvider::PrepareRgnParts()
{
    rgnParts_.clear();
    TsSkinManager* m = SkinManager();
    if (!m || !form_->HandleAllocated()) return;
    // In image coordinates: the outline of the frame inside the shadow margins.
    const TRect frame = FrameRect();
    if (m->IsValidImgIndex(skinData_->BorderIndex))
        CollectTransparentRects(m, skinData_->BorderIndex, 0, frame, rgnParts_);
    const int title = TitleIndex();
    if (!m->IsValidSkinIndex(title)) return;
    const std::string& section = m->GeneralData[static_cast<size_t>(title)].Name;
    const int mask = m->GetMaskIndex(title, section, "BORDERSMASK");
    if (!m->IsValidImgIndex(mask)) return;
    // Only the top band: the title's lower corners lie inside the window.
    std::vector<TRect> title_parts;
    const int band = m->GetMaskTopWidth(mask);
    CollectTransparentRects(m, mask, 0,
                            TRect{frame.Left, frame.Top, frame.Right, std::max(TitleBottom(), frame.Top + 2 * band)},
                            title_parts);
    for (const TRect& r : title_parts)
        if (r.Top < frame.Top + band) rgnParts_.push_back(r);
}

HRGN TsSkinProvider::CreateSkinRgn(int x, int y) const
{
    const TRect frame = FrameRect();
    HRGN rgn = CreateRectRgn(x + frame.Left, y + frame.Top, x + frame.Right, y + frame.Bottom);
    for (const TRect& r : rgnParts_) {
        HRGN part = CreateRectRgn(x + r.Left, y + r.Top, x + r.Right, y + r.Bottom);
        CombineRgn(rgn, rgn, part, RGN_DIFF);
        DeleteObject(part);
    }
    return rgn;
}

void TsSkinProvider::UpdateFormRgn(bool repaint) { ApplyFormRgn(repaint); }

bool TsSkinProvider::ApplyFormRgn(bool repaint)
{
    if (!drawNonClientArea_ || rgnLocked_ || !form_->HandleAllocated() || !skinData_->Skinned()) return false;
    const HWND wnd = form_->Handle();
    if (!HasBorder() && !IsIconic(wnd)) return false;
    if (!paintedOnce_ &&
        SendMessageA(wnd, msgOwnRegionQuery, ownRegionAnswer, 0) == static_cast<LRESULT>(ownRegionAnswer))
        return false;
    // A form docked into another control is that control's: it keeps no outline of its own.
    if (form_->Parent() && form_->DragKind() == dkDock) {
        rgnChanged_ = false;
        regionSetting_ = true;
        SetWindowRgn(wnd, nullptr, FALSE);
        regionSetting_ = false;
        return false;
    }
    updatingRgn_ = true;
    HRGN rgn;
    const TSizeConstraints& c = form_->Constraints();
    if (ExtendedGeometry()) {
        // The window shows its menu line and client area; the border window the rest.
        rgn = ShownPartRegion(ShownPart(), ImageOffset());
    } else if (IsZoomed(wnd) && c.MaxWidth == 0 && c.MaxHeight == 0 && !IsMDIChild()) {
        const int f = FrameWidth(wnd, nullptr, false);
        rgn = CreateRectRgn(f, f, WindowWidth(wnd) - f, WindowHeight(wnd) - f);
    } else {
        // The outline at the window's place in the image (a minimised form beside its border).
        const POINT offset = ImageOffset();
        rgn = CreateSkinRgn(-offset.x, -offset.y);
    }
    rgnChanged_ = false;
    // The region the window has already is not set again: under Wine each setting reshapes the
    // window and repaints its frame at once.
    if (HasWindowRegion(wnd, rgn)) {
        DeleteObject(rgn);
        updatingRgn_ = false;
        return false;
    }
    regionSetting_ = true;
    SetWindowRgn(wnd, rgn, repaint);
    regionSetting_ = false;
    updatingRgn_ = false;
    return true;
}

void TsSkinProvider::RemoveRegion(bool redraw)
{
    if (!form_->HandleAllocated()) return;
    regionSetting_ = true;
    SetWindowRgn(form_->Handle(), nullptr, redraw);
    regionSetting_ = false;
}

void TsSkinProvider::SnapToWorkArea(int& x, int& y, int width, int height) const
{
    const RECT work = WorkAreaOf(form_->Handle());
    const auto snap = [this](int& value, int offset, int edge) {
        if (std::abs(value + offset - edge) < SnapBuffer) value = edge - offset;
    };
    // With the extended border its shadow lies at the edge, the form that far inside.
    const int e = borderForm_ ? borderForm_->LeftMargin() : 0, top = borderForm_ ? borderForm_->TopMargin() : 0;
    snap(x, width + e, work.right);
    snap(y, height + e, work.bottom);
    snap(x, -e, work.left);
    snap(y, -top, work.top);
}

TRect TsSkinProvider::GripRect() const
{
    TsSkinManager* m = SkinManager();
    if (!m || !m->IsValidSkinIndex(m->CommonIndexes.GlobalInfo) || !form_->HandleAllocated()) return TRect{};
    const int mask = m->GetMaskIndex(m->CommonIndexes.GlobalInfo, "GLOBALINFO", "GRIPIMAGE");
    if (!m->IsValidImgIndex(mask)) return TRect{};
    const TsMaskData& md = m->MaskData[static_cast<size_t>(mask)];
    const int w = MaskFrameWidth(md), h = MaskFrameHeight(md);
    const int f = FrameWidth(form_->Handle(), borderForm_, true);
    const TRect frame = FrameRect();
    const int x = frame.Right - w - f - 1, y = frame.Bottom - h - f - 1;
    return TRect{x, y, x + w, y + h};
}

int TsSkinProvider::HitTest(POINT screen)
{
    POINT p;
    ScreenToImage(screen.x, screen.y, p);
    const HWND wnd = form_->Handle();
    // The title buttons first: the one under the point becomes hot.
    if (const int button = TitleButtonHit(p)) {
        if (button != HTCAPTION) {
            SetHotButton(button, true);
            return button;
        }
        SetHotButton(0, true);
        return HTCAPTION;
    }
    const int w = WindowWidth(wnd), h = WindowHeight(wnd);
    const int f = FrameWidth(wnd, nullptr, false);
    if (!IsZoomed(wnd) && IsSizeable(wnd) && !borderForm_) {
        const bool top = p.y < f, bottom = p.y >= h - f, left = p.x < f, right = p.x >= w - f;
        const int sizing = top      ? left    ? HTTOPLEFT
                                      : right ? HTTOPRIGHT
                                              : HTTOP
                           : bottom ? left    ? HTBOTTOMLEFT
                                      : right ? HTBOTTOMRIGHT
                                              : HTBOTTOM
                           : left   ? HTLEFT
                           : right  ? HTRIGHT
                                    : 0;
        // On the sizing border no title button is hot.
        if (sizing) {
            SetHotButton(0, true);
            return sizing;
        }
    }
    const int titleBottom = TitleBottom();
    if (p.y < titleBottom) {
        const TRect icon = TitleIconRect();
        const bool onIcon =
            TitleIconVisible() && p.x >= icon.Left && p.x < icon.Right && p.y >= icon.Top && p.y < icon.Bottom;
        return onIcon ? HTSYSMENU : HTCAPTION;
    }
    const int menuBottom = titleBottom + MenuRows() * MenuHeight();
    if (p.y < menuBottom) {
        // A maximised child's buttons (when the line shows them).
        for (const TsCaptionButton& b : mdiButtons_)
            if (b.Shown && p.x >= b.Rect.Left && p.x < b.Rect.Right && p.y >= b.Rect.Top && p.y < b.Rect.Bottom)
                return b.HitCode;
        return HTMENU;
    }
    // The grip, or the box between the form's two skinned scroll bars.
    bool inBox = false;
    if (scrollAdapter_ && (Style(wnd) & WS_HSCROLL) && (Style(wnd) & WS_VSCROLL)) {
        RECT client{};
        GetClientRect(wnd, &client);
        POINT corner{client.right, client.bottom};
        ClientToScreen(wnd, &corner);
        ScreenToImage(corner.x, corner.y, corner);
        inBox = p.x >= corner.x && p.x < corner.x + GetSystemMetrics(SM_CXVSCROLL) && p.y >= corner.y &&
                p.y < corner.y + GetSystemMetrics(SM_CYHSCROLL);
    }
    if (GripVisible() || inBox) {
        const TRect g = GripRect();
        if (p.x >= g.Left && p.x < g.Right && p.y >= g.Top && p.y < g.Bottom) return HTBOTTOMRIGHT;
    }
    return HTCLIENT;
}

void TsSkinProvider::HitTestMessage(TMessage& m, const TWndMethod& old)
{
    if (CaptionHeight(true) == 0 || !drawNonClientArea_) {
        old(m);
        return;
    }
    m.Result = HitTest(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
    if (m.Result == HTNOWHERE || m.Result == HTCLIENT || m.Result == HTCAPTION || m.Result == HTMENU) {
        SetHotButton(0, true);
        old(m);
    } else if (ResizeMode == rmBorder && !OutlineDragging() && m.Result >= HTLEFT && m.Result <= HTBOTTOMRIGHT) {
        sizingCode_ = static_cast<int>(m.Result);
    }
}

void TsSkinProvider::GetMinMaxInfo(TMessage& m)
{
    auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
    if (!info || !HasBorder() || form_->Parent() || !drawNonClientArea_ || IsMDIChild()) return;
    const HWND wnd = form_->Handle();
    const RECT work = WorkAreaOf(wnd);
    // The maximised form reaches over the work area by its frame (f at the sides); with an
    // extended border its skin title replaces the system caption: d is what the skin title is
    // higher than the system caption and frame, e what the maximised title is lower than the
    // normal one (and where its buttons stand from the top).
    int f = FrameWidth(wnd, nullptr, false), d = 0, e = 0;
    if (borderForm_) {
        const TsSkinData& s = SkinManager()->SkinData;
        f = FrameWidth(wnd, borderForm_, false);
        if ((Style(wnd) & WS_CAPTION) == WS_CAPTION) {
            const int diff = CaptionHeight(true) - CaptionHeight(false) - f;
            d = diff > 0 ? diff : f;
        }
        if (s.TitleHeight != s.MaxHeight) e = s.TitleHeight - s.MaxHeight + s.CenterOffset;
        if (s.BIVAlign == 1 && s.BITop != 0) e += s.BITop - f;
    }
    info->ptMaxPosition = POINT{-f, d - f - e};
    info->ptMaxSize = POINT{work.right - work.left + 2 * f, e + 2 * f + work.bottom - work.top - d};
    m.Result = 0;
}
