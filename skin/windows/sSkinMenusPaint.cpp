// The painting of skinned menus: the popup's background, its items, dividers and caption
// items.
#include <algorithm>

#include "gui/Forms.h"
#include "gui/ImgList.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sMaskData.h"
#include "skin/engine/sMaskPaint.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sTextPaint.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/sSkinMenusShared.h"

using namespace skinmenus;

namespace {

// Rows or columns of the background copied to a DC at the same place.
void CopyPart(HDC dc, TBitmap* bmp, int x, int y, int w, int h)
{
    // Skips empty or inverted sizes. For example, the first item's rect top of 0 leaves nothing
    // above it to copy. The source bitmap's canvas and the DC share coordinates, so a part lands
    // where it stands in the background.
    if (w > 0 && h > 0) BitBlt(dc, x, y, w, h, bmp->Canvas().Handle(), x, y, SRCCOPY);
}

// The symbol of a window-menu command ("SysMenu" items carry the command as their tag), or none.
const char* WindowMenuSymbol(const TMenuItem* item)
{
    // Only items of a menu named "SysMenu" qualify, and their tag holds the SC_ command. The
    // returned character is drawn in the Webdings font by DrawCheckAndGlyph. Any other command, or
    // another menu, gives none and the glyph column stays empty.
    const TMenu* menu = item->GetParentMenu();
    if (!menu || menu->Name() != "SysMenu") return nullptr;
    switch (item->Tag()) {
    case SC_MINIMIZE:
        return "0";
    case SC_MAXIMIZE:
        return "1";
    case SC_CLOSE:
        return "r";
    case SC_RESTORE:
        return "2";
    default:
        return nullptr;
    }
}

// The rectangle of dc mirrored left to right in place.
void MirrorRect(HDC dc, int x, int y, int w, int h)
{
    // Copies the rectangle to a temporary 24-bit bitmap, then stretches it back with a negative
    // width starting at the rectangle's last column. The copy's first column lands at the right
    // end: with x 10 and w 16, the destination origin is 25 and it runs 16 pixels leftwards.
    if (w <= 0 || h <= 0) return;
    auto copy = CreateBmp24(w, h);
    BitBlt(copy->Canvas().Handle(), 0, 0, w, h, dc, x, y, SRCCOPY);
    StretchBlt(dc, x + w - 1, y, -w, h, copy->Canvas().Handle(), 0, 0, w, h, SRCCOPY);
}

// An item without a parent menu counts as left to right.
bool RightToLeft(const TMenuItem* item)
{
    const TMenu* menu = item->GetParentMenu();
    return menu && menu->IsRightToLeft();
}

} // namespace

// ---- the popup's background

void TsSkinableMenus::BuildBackground(TsMenuInfo& info, const TMenuItem* first, SIZE size)
{
    // Builds the whole popup's background at least 1×1, layered in this order: section or menu
    // colour, icon-line strip, border mask, then extra line. It also sets the module-wide
    // glyphWidth and textOffset that DrawDivider reads later. With Margin 2, a 16-pixel glyph and
    // Spacing 6, textOffset is 24.
    MenusModule& m = Module();
    info.Bmp = CreateBmp24(std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
    TBitmap* bmp = info.Bmp.get();
    const TRect all{0, 0, bmp->Width(), bmp->Height()};
    m.glyphWidth = GlyphSize(first).cx;
    m.textOffset = Margin + m.glyphWidth + Spacing;
    const int border = SkinBorderWidth();
    const int extra = ExtraLineWidth(&info);
    // The transparent rectangles are gathered anew for this popup only.
    regionRects_.clear();
    // Without a MAINMENU section the popup is plain (the menu colour, no border image); the
    // glyph column strip and the extra line are laid over it all the same.
    const int section = owner_->GetSkinIndex("MAINMENU");
    const bool skinned = owner_->IsValidSkinIndex(section);
    if (skinned) PaintSectionBackground(bmp, all, TsCacheInfo{}, owner_, section, 0);
    else FillDC(bmp->Canvas().Handle(), all, clMenu);
    const std::string& icoLine = owner_->MenuSupport().IcoLineSkin;
    // An empty IcoLineSkin name skips the lookup. The strip is the glyph column plus a margin on
    // each side (20 wide for a 16-pixel glyph) and the height inside the top and bottom borders.
    // It sits right of the border and the extra line.
    if (const int ico = icoLine.empty() ? -1 : owner_->GetSkinIndex(icoLine); owner_->IsValidSkinIndex(ico)) {
        auto strip = CreateBmp24(m.glyphWidth + 2 * Margin, std::max(all.Bottom - 2 * border, 1));
        PaintSection(strip.get(), TRect{0, 0, strip->Width(), strip->Height()}, ico, owner_, 0, TsCacheInfo{});
        BitBlt(bmp->Canvas().Handle(), border + extra, border, strip->Width(), strip->Height(),
               strip->Canvas().Handle(), 0, 0, SRCCOPY);
    }
    const int mask = skinned ? owner_->GetMaskIndex(section, "MAINMENU", "BORDERSMASK") : -1;
    // Drawn after the strip so the border image covers the strip's ends.
    if (mask >= 0) DrawBorderMask(bmp, all, 0, owner_, mask, false);
    // The extra line goes in after the border mask, inside the borders.
    if (extra > 0) PaintExtraLine(info, first);
    // Collected only when the border mask exists; without a MAINMENU section the list stays empty.
    if (mask >= 0) CollectTransparentRects(owner_, mask, 0, all, regionRects_);
}

void TsSkinableMenus::PaintExtraLine(TsMenuInfo& info, const TMenuItem* first)
{
    MenusModule& m = Module();
    const int border = SkinBorderWidth();
    // The strip spans the extra line's width and the height inside the borders, at least one
    // pixel.
    const int w = ExtraLineWidth(&info), h = std::max(info.Bmp->Height() - 2 * border, 1);
    auto strip = CreateBmp24(w, h);
    const int section = owner_->GetSkinIndex(m.extraSection);
    if (owner_->IsValidSkinIndex(section))
        PaintSection(strip.get(), TRect{0, 0, w, h}, section, owner_, 0, TsCacheInfo{});
    // The text gets the strip's height less 12 pixels at the bottom. With a glyph, the glyph sits
    // 12 pixels above the bottom, and the text loses the glyph's height plus 20.
    int textHeight = h - 12;
    if (m.extraGlyph && !m.extraGlyph->Empty()) {
        // Centred across the strip's width.
        strip->Canvas().Draw((w - m.extraGlyph->Width()) / 2, h - 12 - m.extraGlyph->Height(), *m.extraGlyph);
        textHeight = h - m.extraGlyph->Height() - 20;
    }
    const TFont& f = owner_->MenuSupport().ExtraLineFont;
    LOGFONTA lf{};
    lf.lfHeight = f.Height();
    lf.lfEscapement = lf.lfOrientation = -2700; // reading from bottom to top
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = (f.Style() & fsItalic) != 0;
    lf.lfUnderline = (f.Style() & fsUnderline) != 0;
    lf.lfStrikeOut = (f.Style() & fsStrikeOut) != 0;
    auto* form = dynamic_cast<TForm*>(first->Owner());
    // Uses the character set of the owning form's font, or DEFAULT_CHARSET when the first item is
    // not owned by a form.
    lf.lfCharSet = static_cast<BYTE>(form ? form->Font().Charset() : DEFAULT_CHARSET);
    lstrcpynA(lf.lfFaceName, f.Name().c_str(), LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = strip->Canvas().Handle();
    HGDIOBJ old = SelectObject(dc, font);
    SIZE ext{0, 0};
    GetTextExtentPoint32A(dc, m.extraCaption.c_str(), static_cast<int>(m.extraCaption.size()), &ext);
    SetBkMode(dc, TRANSPARENT);
    // The section's second font colour when the extra section exists, else the font's own colour.
    const TColor color =
        owner_->IsValidSkinIndex(section) ? owner_->GeneralData[static_cast<size_t>(section)].FontColor[1] : f.Color();
    SetTextColor(dc, ColorToRGB(color));
    // The text is rotated, so ext.cx is its length up the strip and ext.cy its thickness across
    // it; x centres the thickness.
    const int x = (w - static_cast<int>(ext.cy)) / 2;
    // y is the lower end of the text, centred in the text area. With textHeight 200 and a length
    // of 120, y is 160 and the text runs up to 40. It is clamped at 0.
    const int y = std::max<int>(textHeight - (textHeight - static_cast<int>(ext.cx)) / 2, 0);
    TextOutA(dc, x, y, m.extraCaption.c_str(), static_cast<int>(m.extraCaption.size()));
    SelectObject(dc, old);
    DeleteObject(font);
    // The finished strip is placed just inside the top-left border of the background.
    BitBlt(info.Bmp->Canvas().Handle(), border, border, w, h, dc, 0, 0, SRCCOPY);
}

// ---- painting a popup item

void TsSkinableMenus::DrawBorders(TsMenuInfo& info, const TMenuItem* item, HDC windowDC, const RECT& r)
{
    // The owner-draw call only paints item rectangles, so the frame around them is copied from the
    // background into the window DC. r is already in window coordinates. Each side is copied only
    // by the item that touches it: first or last visible, first or last column.
    TBitmap* bg = info.Bmp.get();
    const int w = bg->Width(), h = bg->Height();
    if (item == FirstVisible(item->Parent())) CopyPart(windowDC, bg, 0, 0, w, r.top);
    if (item == LastVisible(item->Parent())) CopyPart(windowDC, bg, 0, r.bottom, w, h - r.bottom);
    // The left border, at least the skin's border wide, with the extra line beside the first column.
    if (InFirstColumn(item))
        CopyPart(windowDC, bg, 0, r.top, std::max<int>(r.left, SkinBorderWidth()) + ExtraLineWidth(&info),
                 r.bottom - r.top);
    if (InLastColumn(item)) CopyPart(windowDC, bg, r.right, r.top, w - r.right, r.bottom - r.top);
}

void TsSkinableMenus::DrawDivider(TsMenuInfo& info, TCanvas& canvas, const RECT& rect, POINT offset)
{
    // The header gives dividers a 2-pixel height, which the two lines below fill.
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int section = owner_->GetSkinIndex("DIVIDERV");
    const int mask = owner_->GetMaskIndex(section, "DIVIDERV", "BORDERSMASK");
    // Without a DIVIDERV border mask, a grey line on the top row and a white one on the bottom row
    // give a 3D groove.
    if (mask < 0) {
        RECT line = rect;
        HDC dc = canvas.Handle();
        HPEN light = CreatePen(PS_SOLID, 1, ColorToRGB(clWhite)), dark = CreatePen(PS_SOLID, 1, ColorToRGB(clGray));
        HGDIOBJ old = SelectObject(dc, dark);
        MoveToEx(dc, line.left, line.top, nullptr);
        LineTo(dc, line.right, line.top);
        SelectObject(dc, light);
        MoveToEx(dc, line.left, line.bottom - 1, nullptr);
        LineTo(dc, line.right, line.bottom - 1);
        SelectObject(dc, old);
        DeleteObject(light);
        DeleteObject(dark);
        return;
    }
    // The background under the divider is taken at rect plus offset, which turns client
    // coordinates into the background's window coordinates.
    auto bmp = CreateBmp24(std::max(w, 1), std::max(h, 1));
    BitBlt(bmp->Canvas().Handle(), 0, 0, w, h, info.Bmp->Canvas().Handle(), rect.left + offset.x, rect.top + offset.y,
           SRCCOPY);
    const int extra = ExtraLineWidth(&info);
    // The mask starts past the extra line and the glyph column and ends Margin before the right
    // edge. With no extra line, Margin 2, Spacing 6 and textOffset 24, left is max(8, 26) = 26.
    const int left = std::max(extra + Margin + Spacing, extra + Module().textOffset + 2);
    DrawBorderMask(bmp.get(), TRect{left, 0, w - Margin, h}, 0, owner_, mask);
    BitBlt(canvas.Handle(), rect.left, rect.top, w, h, bmp->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TsSkinableMenus::DrawCaption(TsMenuInfo& info, const TMenuItem* item, TCanvas& canvas, const RECT& rect,
                                  POINT offset)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    auto bmp = CreateBmp24(std::max(w, 1), std::max(h, 1));
    HDC bg = info.Bmp->Canvas().Handle();
    BitBlt(bmp->Canvas().Handle(), 0, 0, w, h, bg, rect.left + offset.x, rect.top + offset.y, SRCCOPY);
    const int extra = ExtraLineWidth(&info);
    const int section = owner_->GetSkinIndex("TOOLBAR");
    // Inset by one pixel on each side and shifted past the extra line.
    const TRect inner{extra + 1, 1, w - 1, h - 1};
    if (owner_->IsValidSkinIndex(section))
        PaintSection(bmp.get(), inner, section, owner_, 0,
                     MakeCacheInfo(info.Bmp.get(), rect.left + offset.x, rect.top + offset.y));
    bmp->Canvas().Font() = captionFont_;
    // The first character is dropped and the text is cut at the next '-'. So "-Kasse-" gives
    // "Kasse" and "-A-B-" gives "A".
    std::string word = item->Caption().substr(1);
    word = word.substr(0, word.find('-'));
    WriteSectionTextEx(bmp->Canvas(), word, true, owner_, 0, section,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX, inner);
    BitBlt(canvas.Handle(), rect.left, rect.top, w, h, bmp->Canvas().Handle(), 0, 0, SRCCOPY);
}

void TsSkinableMenus::DrawCheckAndGlyph(TMenuItem* item, TBitmap& bmp, TOwnerDrawState state, bool rightToLeft)
{
    const int h = bmp.Height();
    TCustomImageList* list = item->GetImageList();
    const bool image = list && item->ImageIndex() >= 0;
    // A check mark is painted only for an item with neither a bitmap nor an image. A radio item
    // looks for RADIOCHECKED, others for CHECK, and both fall back to BOXCHECKED. The mark is
    // drawn Margin in and centred by its frame's height.
    if ((state & odChecked) && !item->HasBitmap() && !image) {
        const int global = owner_->GetSkinIndex("GLOBALINFO");
        int mask = owner_->GetMaskIndex(global, "GLOBALINFO", item->RadioItem() ? "RADIOCHECKED" : "CHECK");
        if (mask < 0) mask = owner_->GetMaskIndex(global, "GLOBALINFO", "BOXCHECKED");
        if (mask >= 0) {
            const TRect f = MaskFrameRect(owner_->MaskData[static_cast<size_t>(mask)], 0);
            DrawMaskGlyph(&bmp, TPoint{Margin, (h - (f.Bottom - f.Top)) / 2}, 0, owner_, mask);
        }
    }
    // Right to left the glyph is drawn mirrored at the same distance from the right edge.
    const auto place = [&](int o, int w) { return rightToLeft ? bmp.Width() - o - w : o; };
    if (item->HasBitmap()) {
        TBitmap& glyph = item->Bitmap();
        // The vertical centring offset doubles as the distance from the edge. In a 22-high item, a
        // 16-high glyph has o 3; x is 3, or 81 right to left in a bitmap 100 wide.
        const int o = (h - glyph.Height()) / 2, x = place(o, glyph.Width());
        bmp.Canvas().Draw(x, o, glyph);
        // Mirrored after drawing so the image itself is flipped, not only moved.
        if (rightToLeft) MirrorRect(bmp.Canvas().Handle(), x, o, glyph.Width(), glyph.Height());
    } else if (image) {
        const int o = (h - list->Height()) / 2, x = place(o, list->Width());
        // A checked item with an image gets a SPEEDBUTTON_SMALL frame one pixel around the image
        // in place of a check mark.
        if (state & odChecked)
            if (const int s = owner_->GetSkinIndex("SPEEDBUTTON_SMALL"); owner_->IsValidSkinIndex(s))
                PaintSection(&bmp, TRect{x - 1, o - 1, x + list->Width() + 1, o + list->Height() + 1}, s, owner_, 0,
                             TsCacheInfo{});
        list->Draw(bmp.Canvas(), x, o, item->ImageIndex(), item->Enabled());
        if (rightToLeft) MirrorRect(bmp.Canvas().Handle(), x, o, list->Width(), list->Height());
    } else if (const char* symbol = WindowMenuSymbol(item)) {
        TCanvas& c = bmp.Canvas();
        c.Font().SetName("Webdings");
        c.Font().SetSize(10);
        c.Font().SetStyle(0);
        const bool lit = item->Enabled() && (state & (odSelected | odHotLight));
        WriteSectionTextEx(c, symbol, item->Enabled(), owner_, lit ? 1 : 0, owner_->GetSkinIndex("MENUITEM"),
                           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, TRect{4, 0, bmp.Width(), h});
    }
}

void TsSkinableMenus::DrawItem(TMenuItem* item, TCanvas& canvas, const RECT& rect, TOwnerDrawState state)
{
    // Does nothing while the manager is inactive or has no skin, so the menu draws nothing itself.
    if (!owner_->Active() || !owner_->SkinData.SkinLoaded) return;
    // The window is looked up only on NT-family systems; elsewhere it stays none and the
    // BorderWidth offset is used.
    const HWND wnd = IsNTPlatform() ? WindowFromDC(canvas.Handle()) : nullptr;
    const TMenuItem* first = FirstVisible(item->Parent());
    // The record is keyed by the column's first visible item and created on the first paint, so
    // every item of one popup shares one background.
    TsMenuInfo* info = GetMenuInfo(first, wnd, true);
    // Messages may have been handled while the window got its region: the window or the item
    // may be gone since.
    auto gone = [&] { return !TMenuItem::FromData(reinterpret_cast<ULONG_PTR>(item)) || (wnd && !IsWindow(wnd)); };
    if (gone() || !info) return;
    // A window without the OldProcProp property is not yet subclassed and is hooked at its first
    // painted item. Afterwards the record is looked up again by first item alone, because the
    // messages handled meanwhile may have changed the record array.
    if (wnd && !GetPropA(wnd, OldProcProp)) {
        HookPopupWindow(wnd, info->Bmp.get());
        info = GetMenuInfo(first, nullptr, false);
        if (gone() || !info) return;
    }
    // Maps client coordinates to the background's window coordinates. Without a window, a
    // BorderWidth of 3 gives (3, 3).
    const POINT offset = wnd ? ClientOffset(wnd) : POINT{BorderWidth, BorderWidth};
    if (wnd) {
        HDC windowDC = GetWindowDC(wnd);
        RECT r = rect;
        OffsetRect(&r, offset.x, offset.y);
        DrawBorders(*info, item, windowDC, r);
        ReleaseDC(wnd, windowDC);
    } else if (Application && Application->AppWindowMade() && item->MenuHandle()) {
        // The popup window is not known yet: the application's window skins it later, found at
        // the item's place.
        const HWND app = Application->AppWindow();
        MSG queued;
        // Posts only when no message of the MenuItemPopup to MenuWindowPopup range is already
        // queued for the application's window, so one popup's items do not queue one message each.
        if (!PeekMessageA(&queued, app, MenuItemPopup, MenuWindowPopup, PM_NOREMOVE))
            PostMessageA(app, MenuItemPopup, 0, reinterpret_cast<LPARAM>(item));
    }
    const TsMenuItemType kind = MenuItemKind(item->Caption());
    // Dividers and caption items take their own painters and skip the rest.
    if (kind == smDivider) return DrawDivider(*info, canvas, rect, offset);
    if (kind == smCaption) return DrawCaption(*info, item, canvas, rect, offset);

    TBitmap* bg = info->Bmp.get();
    HDC bgDC = bg->Canvas().Handle();
    // The last item of a column (no next visible item, or the next one begins a new column) fills
    // the gap below it from the background, up to 6 pixels above the bottom. With a background 200
    // high, offset.y 3 and an item bottom of 180, 11 rows are copied.
    const int bottomLine = bg->Height() - offset.y - 6;
    if ((!NextVisible(item) || NextVisible(item)->Break() != mbNone) && rect.bottom < bottomLine)
        BitBlt(canvas.Handle(), rect.left, rect.bottom, rect.right - rect.left, bottomLine - rect.bottom, bgDC,
               rect.left + offset.x, rect.bottom + offset.y, SRCCOPY);
    // An item that starts a new column repaints the 4-pixel strip left of it from the background,
    // down to the bottom border.
    if (item->Break() != mbNone)
        BitBlt(canvas.Handle(), rect.left - 4, rect.top, 4, bg->Height() - offset.y - BorderWidth - rect.top, bgDC,
               rect.left - 4 + offset.x, rect.top + offset.y, SRCCOPY);

    // Only first-column items leave room for the extra line; the item bitmap is that much narrower
    // and placed right of it.
    const int extra = InFirstColumn(item) ? ExtraLineWidth(info) : 0;
    const int w = std::max<int>(rect.right - rect.left - extra, 1), h = std::max<int>(rect.bottom - rect.top, 1);
    auto bmp = CreateBmp24(w, h);
    // The section's hot state needs odSelected; the text is also lit for odHotLight.
    const bool hot = item->Enabled() && (state & odSelected);
    const int section = owner_->GetSkinIndex("MENUITEM");
    const TPoint at{rect.left + extra + offset.x, rect.top + offset.y};
    if (owner_->IsValidSkinIndex(section))
        PaintSection(bmp.get(), TRect{0, 0, w, h}, section, owner_, hot ? 1 : 0, MakeCacheInfo(bg, at.X, at.Y));
    else BitBlt(bmp->Canvas().Handle(), 0, 0, w, h, bgDC, at.X, at.Y, SRCCOPY);
    const bool rightToLeft = RightToLeft(item);
    DrawCheckAndGlyph(item, *bmp, state, rightToLeft);

    TCanvas& c = bmp->Canvas();
    PrepareFont(c, item);
    const int glyphWidth = GlyphSize(item).cx;
    // With a 16-pixel glyph, Margin 2 and Spacing 6, the text starts at 26. Right to left it ends
    // 26 pixels before the right edge.
    const int textStart = glyphWidth + 2 * Margin + Spacing;
    // Right to left the text stands right-aligned beside the glyph column at the right.
    const TRect textRect = rightToLeft ? TRect{0, 0, w - textStart, h} : TRect{textStart, 0, w, h};
    std::string caption = item->Caption();
    UINT align = Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : 0;
    // A caption starting with a backspace character is right-aligned whatever Alignment says, and
    // that character is not drawn.
    if (!caption.empty() && caption[0] == '\b') {
        align = DT_RIGHT;
        caption.erase(0, 1);
    }
    if (rightToLeft) align |= DT_RIGHT;
    const UINT flags =
        align | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | ((state & odNoAccel) ? DT_HIDEPREFIX : 0);
    const bool lit = item->Enabled() && (state & (odSelected | odHotLight));
    WriteSectionTextEx(c, caption, item->Enabled(), owner_, lit ? 1 : 0, section, flags, textRect);
    if (std::string keys = ShortCutToText(item->ShortCut()); !keys.empty()) {
        // The shortcut ends 8 pixels before the right edge; right to left it starts 6 in.
        const int kw = CanvasTextWidth(c, keys);
        WriteSectionTextEx(c, keys, item->Enabled(), owner_, lit ? 1 : 0, section, DT_SINGLELINE | DT_VCENTER,
                           rightToLeft ? TRect{6, 0, 6 + kw, h} : TRect{w - 8 - kw, 0, w - 8, h});
    }
    // The handler paints on the item's own bitmap in its local rectangle. This happens after the
    // text and before the disabled look is applied.
    if (OnDrawItem) OnDrawItem(item, &c, RECT{0, 0, w, h}, state, smNormal);
    if (!item->Enabled()) {
        // The area beside the glyph column.
        const int x0 = rightToLeft ? 0 : glyphWidth + 2 * Margin;
        const int x1 = rightToLeft ? w - glyphWidth - 2 * Margin : w;
        // Blends the area beside the glyph column against the background rectangle at the item's
        // place, with factor 0.4 and clFuchsia.
        BlendBitmapRect(bmp.get(), x0, 0, clFuchsia, 0.4, TRect{at.X + x0, at.Y, at.X + x1 - 1, at.Y + h - 1}, bg);
    }
    // The item bitmap goes right of the extra line, which is painted separately.
    BitBlt(canvas.Handle(), rect.left + extra, rect.top, w, h, c.Handle(), 0, 0, SRCCOPY);
    // The extra line beside the first item (not on NT-family systems up to version 5, where the
    // window's own painting keeps it).
    if (item == first && ExtraLineWidth(info) > 0 && (!IsNTPlatform() || LOBYTE(LOWORD(GetVersion())) > 5))
        BitBlt(canvas.Handle(), rect.left, rect.top, ExtraLineWidth(info), h, bgDC, rect.left + offset.x,
               rect.top + offset.y, SRCCOPY);
}

// The items of the main-menu line are painted in sSkinMenuLine.cpp.
