/*
 * Wraps the common-controls status bar in a control that keeps its panels, simple-mode flag and
 * simple text in members. The constructor registers the bar window classes once per process.
 * CreateParams chooses the class and styles, and CreateWnd then pushes the stored state into the
 * new window. Each setter updates its member and calls UpdateWindow. UpdateWindow does nothing
 * until a handle exists, so changes made before the window is created are applied by CreateWnd.
 */
#include "gui/StatusBar.h"

#include <commctrl.h>

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner)
{
    // The function-local static runs the registration lambda only on the first construction; later
    // bars skip it.
    static const bool init = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
        return InitCommonControlsEx(&icc) != 0;
    }();
    (void)init;
    width_ = 200;
    height_ = 19;
}

void TStatusBar::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = STATUSCLASSNAMEA;
    // Placed where the control says, not docked by the window itself.
    p.style |= CCS_NOPARENTALIGN | CCS_NORESIZE;
}

void TStatusBar::CreateWnd()
{
    TWinControl::CreateWnd();
    UpdateWindow();
}

int TStatusBar::AddPanel(const std::string& text, int width, TAlignment alignment)
{
    panels_.push_back(TStatusPanel{text, width, alignment});
    UpdateWindow();
    return static_cast<int>(panels_.size()) - 1;
}

void TStatusBar::SetPanelText(int index, const std::string& text)
{
    if (index < 0 || index >= static_cast<int>(panels_.size())) return;
    panels_[static_cast<size_t>(index)].Text = text;
    UpdateWindow();
}

void TStatusBar::SetSimplePanel(bool simple)
{
    simplePanel_ = simple;
    UpdateWindow();
}

void TStatusBar::SetSimpleText(const std::string& text)
{
    simpleText_ = text;
    UpdateWindow();
}

void TStatusBar::UpdateWindow()
{
    if (!HandleAllocated()) return;
    // Simple mode is sent on every update, so switching back to panels restores the part layout
    // drawn below.
    SendMessageA(handle_, SB_SIMPLE, simplePanel_ ? TRUE : FALSE, 0);
    if (simplePanel_) {
        SendMessageA(handle_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
        SetWindowTextA(handle_, simpleText_.c_str());
        return;
    }
    // Each panel starts where the one before it ends; the last one takes the rest of the bar.
    std::vector<int> edges;
    int right = 0;
    for (const TStatusPanel& p : panels_) {
        // Edges are cumulative right ends: widths 120 and 80 give {120, 200}, and the last edge is
        // then replaced by -1, giving {120, -1}.
        right = p.Width < 0 ? -1 : right + p.Width;
        edges.push_back(right);
    }
    // With no panels, the bar still gets one part that spans the whole bar.
    if (edges.empty()) edges.push_back(-1);
    edges.back() = -1;
    SendMessageA(handle_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < panels_.size(); ++i)
        SendMessageA(handle_, SB_SETTEXTA, i, reinterpret_cast<LPARAM>(panels_[i].Text.c_str()));
}
