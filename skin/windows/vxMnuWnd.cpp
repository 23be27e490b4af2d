/*
 * Adapts the system's popup menu windows (class #32768) to the skin. AttachMenuWindow creates the
 * adapter and records it in MenuWndList. WndProc answers the menu's own skin queries and, while
 * the skinned menus are active, erases the background from the link's cache and, with the extra
 * line option, paints the frame from the skinned menus' bitmap or that cache; everything else goes
 * to TvxScrollWnd. On destruction WindowGoes leaves the list, clears the shared menu state,
 * repaints the remaining popups and frees the adapter.
 */
#include "skin/windows/vxMnuWnd.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "gui/Forms.h"
#include "gui/base/Handles.h"
#include "skin/engine/sLinkPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sSkinMenus.h"
#include "skin/windows/vxAdapterPaint.h"
#include "skin/windows/vxDials.h"

namespace {

// Command 8 asks whether the popup has been painted (the answer in lParam); command 14 reports
// that it has.
constexpr WORD cmdAskPainted = 8;
constexpr WORD cmdPainted = 14;
// The popup window's own border, which the cache's frame covers.
constexpr int MenuFrame = 3;

// The default manager's menu painter, only when it is of the skinnable kind.
TsSkinableMenus* SkinnedMenus()
{
    TsSkinManager* manager = DefaultManager();
    return manager ? dynamic_cast<TsSkinableMenus*>(manager->SkinMenus()) : nullptr;
}

bool SkinnedMenusActive()
{
    const TsSkinableMenus* menus = SkinnedMenus();
    return menus && menus->Active();
}

// The frame strips (MenuFrame wide) of src into the window DC at the same places.
void CopyMenuFrame(HDC dc, TBitmap* src, int w, int h)
{
    const HDC s = src->Canvas().Handle();
    // Top and bottom strips span the full width, the sides only the height between; e.g. a 200 x
    // 300 window gets sides of 3 x 294 at y 3.
    BitBlt(dc, 0, 0, w, MenuFrame, s, 0, 0, SRCCOPY);
    BitBlt(dc, 0, h - MenuFrame, w, MenuFrame, s, 0, h - MenuFrame, SRCCOPY);
    BitBlt(dc, 0, MenuFrame, MenuFrame, h - 2 * MenuFrame, s, 0, MenuFrame, SRCCOPY);
    BitBlt(dc, w - MenuFrame, MenuFrame, MenuFrame, h - 2 * MenuFrame, s, w - MenuFrame, MenuFrame, SRCCOPY);
}

} // namespace

TvxMnuWnd* AttachMenuWindow(HWND wnd)
{
    char cls[16] = "";
    // A longer class name is cut to fit the buffer and so cannot match.
    if (!wnd || !GetClassNameA(wnd, cls, sizeof cls) || std::string(cls) != "#32768") return nullptr;
    auto* a = CreateAdapter<TvxMnuWnd>(wnd, nullptr, DefaultManager(), "MAINMENU", false);
    // Only a created adapter joins the list.
    if (a) MenuWndList().push_back(a);
    return a;
}

void TvxMnuWnd::PrepareCache()
{
    // The cache is reused while unchanged and not empty.
    if (!SkinData->BGChanged && SkinData->FCacheBmp && !SkinData->FCacheBmp->Empty()) return;
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    TBitmap* cache = SizedCache(SkinData, WndSize.cx, WndSize.cy);
    // The popup's background as the skinned menus built it for this window. That record covers
    // the whole popup window, so it is read at the window's own corner (an offset by the window's
    // place on the screen would read outside it).
    TsCacheInfo background;
    if (TsSkinableMenus* menus = SkinnedMenus())
        if (const TsMenuInfo* info = menus->GetMenuInfo(nullptr, CtrlHandle, false); info && info->Bmp)
            background = MakeCacheInfo(info->Bmp.get(), 0, 0);
    PaintItem(SkinData->Fields(), background, true, 0, cache, TPoint{}, TRect{0, 0, WndSize.cx, WndSize.cy});
    FillCornersFromParent(SkinData, background, POINT{}, 0);
    SkinData->BGChanged = false;
}

void TvxMnuWnd::PaintFrame()
{
    ReadWindowGeometry(CtrlHandle, ParentWnd, WndRect, WndPos, WndSize, ParentRect);
    const TWindowDC dc(CtrlHandle, true);
    TBitmap* source = nullptr;
    if (TsSkinableMenus* menus = SkinnedMenus())
        if (const TsMenuInfo* info = menus->GetMenuInfo(nullptr, CtrlHandle, false);
            info && info->Bmp && info->Bmp->Width() + 6 == WndSize.cx && info->Bmp->Height() == WndSize.cy)
            source = info->Bmp.get();
    if (!source) {
        PrepareCache();
        source = SkinData->FCacheBmp.get();
    }
    if (source && !source->Empty()) CopyMenuFrame(dc.get(), source, WndSize.cx, WndSize.cy);
}

void TvxMnuWnd::WindowGoes(TMessage& m)
{
    // The adapter leaves the list and is forgotten as a popup before the previous procedure sees
    // the destroy message.
    Painted = false;
    auto& list = MenuWndList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    ForgetPopupWindow(this);
    CallPrevWndProc(m);
    // Read after the previous procedure has run; only a still hooked adapter frees itself below.
    const bool ownsHook = (OldWndProc || OldProc) && !Destroyed;
    // Everything that needs the object is done before it frees itself.
    TsSkinableMenus::ClearMenuInfo();
    // The remaining popups are redrawn from a copy of the list.
    const std::vector<TvxMainWnd*> others = list;
    for (TvxMainWnd* other : others)
        if (other->CtrlHandle && IsWindow(other->CtrlHandle))
            RedrawWindow(other->CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    if (MenuWndList().empty()) ClearMenuWndList();
    // No popup menu is shown any more as far as the skinned menus know.
    ClearPopupItemMeasured();
    if (!ownsHook) return;
    TvxMainWnd* self = this;
    // The adapter is freed here, so nothing may touch its members afterwards.
    DetachAdapter(CtrlHandle, true, false, self);
}

void TvxMnuWnd::WndProc(TMessage& m)
{
    if (m.Msg == WM_DESTROY || m.Msg == WM_NCDESTROY) {
        WindowGoes(m);
        return;
    }
    if (m.Msg == SM_VELOCONCMD) {
        switch (HIWORD(m.WParam)) {
        case cmdIsSkinned:
            m.Result = 1;
            return;
        case cmdAskPainted:
            // The answer is given in lParam, with Result 0.
            m.LParam = Painted ? 1 : 0;
            m.Result = 0;
            return;
        case cmdPainted:
            // Only a visible popup counts as painted.
            if (IsWindowVisible(CtrlHandle)) Painted = true;
            return;
        case cmdGetApplication:
            m.Result = reinterpret_cast<LRESULT>(Application);
            return;
        default:
            break;
        }
    }
    // Without active skinned menus the scroll adapter handles every message.
    if (!SkinnedMenusActive()) {
        TvxScrollWnd::WndProc(m);
        return;
    }
    switch (m.Msg) {
    case WM_ERASEBKGND: {
        PrepareCache();
        std::optional<TWindowDC> own;
        if (!m.WParam) own.emplace(CtrlHandle);
        // wParam is the DC to erase; without one the window's own DC is taken.
        const HDC dc = m.WParam ? reinterpret_cast<HDC>(m.WParam) : own->get();
        // The cache without its MenuFrame border goes to the DC's origin; e.g. a 200 x 300 window
        // copies 194 x 294 from (3,3).
        BitBlt(dc, 0, 0, WndSize.cx - 2 * MenuFrame, WndSize.cy - 2 * MenuFrame, SkinData->FCacheBmp->Canvas().Handle(),
               MenuFrame, MenuFrame, SRCCOPY);
        Painted = false;
        m.Result = 1;
        return;
    }
    case WM_NCPAINT:
        // The frame is painted here only with the extra line option; otherwise WM_NCPAINT goes to
        // the scroll adapter.
        if (TsSkinManager* manager = DefaultManager(); manager && manager->MenuSupport().UseExtraLine) {
            PaintFrame();
            m.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TvxScrollWnd::WndProc(m);
}
