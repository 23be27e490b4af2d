// The class library's list view ("SysListView32") and tree view ("SysTreeView32"), at the size
// the program's skinning needs: a list view's view style and the image list of its small items,
// which also gives its column header items their pictures; a tree view whose custom drawing
// event paints the background itself.
//
//   auto* list = new TListView(form);
//   list->SetViewStyle(vsReport);
//   list->SetSmallImages(images);          // column and small-item pictures
//   list->AddColumn("Name", 80, 0);        // a header item showing picture 0
//
//   tree->OnCustomDraw = [](TObject*, HDC dc, const RECT& r, bool& defaultDraw) { ... };
//
// Published: TListView.ViewStyle, TListView.SmallImages (object), TTreeView.OnCustomDraw
// (method, a TTVCustomDrawEvent).
#pragma once

#include <functional>
#include <string>

#include "gui/Controls.h"
#include "gui/ImgList.h"

enum TViewStyle { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

class TListView : public TWinControl {
    GUI_CLASS(TListView, TWinControl)
    explicit TListView(TComponent* owner);
    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style);
    TCustomImageList* SmallImages() const { return smallImages_; }
    // The list is given to the window as it is: its platform list exists once it was sized.
    void SetSmallImages(TCustomImageList* images);
    // A column at the end (image -1: none); its index.
    int AddColumn(const std::string& caption, int width, int image = -1);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    TViewStyle viewStyle_ = vsIcon;
    TCustomImageList* smallImages_ = nullptr;
};

// Before the tree paints (its pre-paint custom draw): clearing defaultDraw leaves the
// painting to the handler.
using TTVCustomDrawEvent = std::function<void(TObject* sender, HDC dc, const RECT& r, bool& defaultDraw)>;

class TTreeView : public TWinControl {
    GUI_CLASS(TTreeView, TWinControl)
    explicit TTreeView(TComponent* owner);
    TTVCustomDrawEvent OnCustomDraw;
    // An item under parent (none: at the top); its handle.
    HTREEITEM AddItem(HTREEITEM parent, const std::string& text);

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& m) override;
};
