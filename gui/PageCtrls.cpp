/*
 * Wraps the common tab control in a TPageControl that keeps its pages in pages_ and the shown one
 * in activePage_, and a TTabSheet page that links back through pageControl_. A page joins through
 * SetPageControl, which reparents it and calls InsertPage; RemovePage, the page's destructor and
 * the control's destructor undo the two links. Every change funnels into UpdateTabs, which
 * rebuilds the window's tabs from pages_ and sizes and shows the pages. A tab click arrives as a
 * reflected TCN_SELCHANGE and switches activePage_ before OnChange runs.
 */
#include "gui/PageCtrls.h"

#include <commctrl.h>

#include <algorithm>

#include "gui/Graphics.h"
#include "gui/Messages.h"
#include "gui/base/SysUtils.h"

// ---- TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner)
{
    // A function-local static, so the tab classes are registered once per process, before the
    // first window is created.
    static const bool init = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
        return InitCommonControlsEx(&icc) != 0;
    }();
    (void)init;
    width_ = 289;
    height_ = 193;
    tabStop_ = true;
}

TPageControl::~TPageControl()
{
    // Clears each page's link so that a page freed later does not call RemovePage on this control.
    for (TTabSheet* page : std::vector<TTabSheet*>(pages_))
        page->pageControl_ = nullptr;
}

void TPageControl::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = WC_TABCONTROLA;
    p.style |= WS_CLIPCHILDREN;
}

void TPageControl::CreateWnd()
{
    TWinControl::CreateWnd();
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    UpdateTabs();
}

void TPageControl::SetBounds(int left, int top, int width, int height)
{
    TWinControl::SetBounds(left, top, width, height);
    UpdateTabs();
}

// Without a window the whole control counts as display area; with one, TCM_ADJUSTRECT (FALSE)
// shrinks the client rectangle to the area below the tabs.
RECT TPageControl::DisplayRect() const
{
    RECT r{0, 0, width_, height_};
    if (handle_) {
        GetClientRect(handle_, &r);
        SendMessageA(handle_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    }
    return r;
}

// Tabs are deleted and inserted again, in pages_ order, so a tab's index always equals its page's
// PageIndex. For example, with three pages and the second one active, TCM_SETCURSEL gets 1 and
// only that page stays visible.
void TPageControl::UpdateTabs()
{
    if (handle_) {
        SendMessageA(handle_, TCM_DELETEALLITEMS, 0, 0);
        for (size_t i = 0; i < pages_.size(); ++i) {
            std::string text = pages_[i]->Caption();
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendMessageA(handle_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        }
        if (activePage_) SendMessageA(handle_, TCM_SETCURSEL, static_cast<WPARAM>(activePage_->PageIndex()), 0);
    }
    const RECT r = DisplayRect();
    for (TTabSheet* page : pages_) {
        // Pages are placed even while the control has no window, using the size from DisplayRect.
        page->TWinControl::SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        page->SetVisible(page == activePage_);
    }
}

void TPageControl::InsertPage(TTabSheet* page)
{
    pages_.push_back(page);
    if (!activePage_) activePage_ = page;
    UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    // Removing the active page makes the first remaining page active, or none when no page is
    // left.
    if (activePage_ == page) activePage_ = pages_.empty() ? nullptr : pages_.front();
    UpdateTabs();
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // Does not call OnChange; only a tab click does.
    if (!page || page->pageControl_ != this || page == activePage_) return;
    activePage_ = page;
    UpdateTabs();
}

void TPageControl::WndProc(TMessage& m)
{
    if (m.Msg == CN_NOTIFY) {
        const auto* nh = reinterpret_cast<const NMHDR*>(m.LParam);
        if (nh && nh->code == TCN_SELCHANGE) {
            const int index = static_cast<int>(SendMessageA(handle_, TCM_GETCURSEL, 0, 0));
            // Guards against -1 (no selection) and against an index without a page.
            if (index >= 0 && index < PageCount()) {
                activePage_ = pages_[static_cast<size_t>(index)];
                UpdateTabs();
                if (OnChange) OnChange(this);
            }
        }
        // Every reflected notification is answered 0 here and never passed to the base handler.
        m.Result = 0;
        return;
    }
    TWinControl::WndProc(m);
}

// ---- TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { visible_ = false; }

TTabSheet::~TTabSheet()
{
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = std::string("Tillora") + ClassName();
    p.ownClass = true;
    p.style |= WS_CLIPCHILDREN;
}

void TTabSheet::SetPageControl(TPageControl* control)
{
    // The order matters: the page leaves its old control first, then it is reparented, and only
    // then is it inserted, so UpdateTabs places it inside its new parent.
    if (control == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = control;
    SetParent(control);
    if (control) control->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetBorderWidth(int width)
{
    // Negative widths count as 0. SWP_FRAMECHANGED makes the window recompute its client area
    // through WM_NCCALCSIZE.
    frame_ = std::max(width, 0);
    if (handle_)
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    AlignControls();
}

void TTabSheet::SetCaption(const std::string& caption)
{
    TWinControl::SetCaption(caption);
    if (pageControl_) pageControl_->UpdateTabs();
}

void TTabSheet::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "BorderWidth")) SetBorderWidth(v.AsInt());
    else if (SameText(name, "PageControl")) {
        auto* control = Owner() ? dynamic_cast<TPageControl*>(Owner()->FindComponent(v.AsIdent())) : nullptr;
        SetPageControl(control);
    } else TWinControl::SetProperty(name, v);
}

void TTabSheet::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_NCCALCSIZE: {
        // The frame lies outside the client area.
        auto* r = reinterpret_cast<RECT*>(m.LParam);
        // The client rectangle shrinks by the frame on each side, so a 100×50 window with frame 6
        // gets an 88×38 client area; the clamps keep a too-small window from getting a negative
        // size.
        if (r) InflateRect(r, -frame_, -frame_);
        if (r && r->right < r->left) r->right = r->left;
        if (r && r->bottom < r->top) r->bottom = r->top;
        m.Result = 0;
        return;
    }
    case WM_NCPAINT: {
        // With no frame the non-client area is left unpainted.
        if (frame_ <= 0) return;
        HDC dc = GetWindowDC(handle_);
        RECT w{};
        GetWindowRect(handle_, &w);
        const RECT all{0, 0, w.right - w.left, w.bottom - w.top};
        const HBRUSH brush = CreateSolidBrush(ColorToRGB(color_));
        // The top and bottom bands span the full width, and the side bands fill the space between
        // them.
        for (const RECT& band : {RECT{0, 0, all.right, frame_}, RECT{0, all.bottom - frame_, all.right, all.bottom},
                                 RECT{0, frame_, frame_, all.bottom - frame_},
                                 RECT{all.right - frame_, frame_, all.right, all.bottom - frame_}})
            FillRect(dc, &band, brush);
        DeleteObject(brush);
        ReleaseDC(handle_, dc);
        m.Result = 0;
        return;
    }
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(handle_, &r);
        const HBRUSH brush = CreateSolidBrush(ColorToRGB(color_));
        FillRect(reinterpret_cast<HDC>(m.WParam), &r, brush);
        DeleteObject(brush);
        // Returning 1 tells Windows the background has been erased.
        m.Result = 1;
        return;
    }
    default:
        TWinControl::WndProc(m);
    }
}
