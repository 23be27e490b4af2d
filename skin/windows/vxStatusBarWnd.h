// TvxStatusBarWnd: the adapter of status bars ("msctls_statusbar32" windows). Every erase and
// print rebuilds the whole look in the link's cache: the section ("STATUSBAR" unless another is
// given) over the parent's background, then per part its panel image ("STATUSPANELMASK" of the
// section or its parents) or, without one, the "DIVIDER" section at the right edge of every part
// but the last (SB_GETRECT, shrunk by a pixel). In simple mode the panel image covers the whole
// bar and no divider is drawn.
//
//   auto* a = CreateAdapter<TvxStatusBarWnd>(bar, nullptr, manager, "", true);
//   SendMessageA(bar, WM_PRINT, WPARAM(dc), PRF_CLIENT);   // the bar as skinned into dc
//
// The texts come only from a linked class-library status bar (gui/StatusBar.h: the adapted
// control itself), in the section's colours, cut with "..." to the part and aligned as its
// panel says; such a bar also gets its frame (its BorderWidth) from the cache. A bar without the
// link shows no text.
#pragma once

#include "gui/StatusBar.h"
#include "skin/windows/vxMainWnd.h"

class TvxStatusBarWnd : public TvxMainWnd {
    GUI_CLASS(TvxStatusBarWnd, TvxMainWnd)
    ~TvxStatusBarWnd() override;
    void WndProc(TMessage& m) override;

    // The bar into dc (0: the window DC), its cache rebuilt first.
    void PaintTo(HDC dc);
    void PrepareCache();
    void DrawPanels();
    // One part (index -1: the simple-mode panel) into r of the cache.
    void DrawPanel(int index, const RECT& r);
    // The panel image or the divider of a part into the cache.
    void DrawPanelBackground(int index, const RECT& r);
    // The linked bar's frame (its BorderWidth) from the cache into the window DC.
    void PaintFrame();
    // The text of a part: none without parts; the window's text in simple mode; else the linked
    // control's panel text (its simple text when it has no panels); none without the link.
    std::string PanelText(int index) const;

    TStatusBar* StatusBar = nullptr; // the linked class-library status bar, or none

    template <class T>
    friend T* CreateAdapter(HWND handle, TsCommonData* skinData, TsSkinManager* manager, const std::string& section,
                            bool repaint);

protected:
    using TvxMainWnd::TvxMainWnd;
    void Start(const std::string& section, bool repaint) override;

private:
    bool Simple() const;
    int Parts() const;
};
