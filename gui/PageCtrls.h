// TPageControl and TTabSheet: the class library's tabbed pages. A page control
// ("SysTabControl32") shows one tab per page and the active page in its display area; a tab sheet
// is a plain container of controls that belongs to one page control.
//
//   auto* pages = new TPageControl(form);
//   pages->SetParent(form);
//   pages->SetBounds(8, 8, 300, 200);
//   auto* sheet = new TTabSheet(form);
//   sheet->SetPageControl(pages);       // its tab at the end; the first page is the active one
//   sheet->SetCaption("Kasse");
//   sheet->SetBorderWidth(6);           // a frame of 6 pixels round the page's client area
//   pages->SetActivePage(sheet);        // (a click on a tab does the same, then OnChange)
//
// A tab sheet's BorderWidth is a frame outside its client area, drawn in the page's colour: the
// page's children stand inside it, their places counted from the client area's corner.
#pragma once

#include <vector>

#include "gui/Controls.h"

class TTabSheet;

class TPageControl : public TWinControl {
    GUI_CLASS(TPageControl, TWinControl)
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
    TTabSheet* ActivePage() const { return activePage_; }
    // The page shown (its tab selected); the others hidden. None or another control's page:
    // nothing changes.
    void SetActivePage(TTabSheet* page);
    TNotifyEvent OnChange;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WndProc(TMessage& m) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    // The tabs given to the window and every page placed in the display area.
    void UpdateTabs();
    RECT DisplayRect() const;
    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
};

class TTabSheet : public TWinControl {
    GUI_CLASS(TTabSheet, TWinControl)
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    // Moves the page to a page control (its parent), its tab at the end; none takes it out.
    void SetPageControl(TPageControl* control);
    int PageIndex() const;
    // The frame round the client area (not the alignment inset of other containers).
    int BorderWidth() const { return frame_; }
    void SetBorderWidth(int width);
    void SetCaption(const std::string& caption) override;
    void SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& m) override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    int frame_ = 0;
};
