/*
 * Wraps the common list-view and tree-view windows as window controls. Whichever control is
 * constructed first loads both window classes and registers their published properties, once for
 * the program. CreateParams picks the window class and style bits from the stored fields. The
 * setters store the value and pass it to the window only when one exists, and CreateWnd hands the
 * stored small image list to each new window. The tree view answers custom-draw notifications at
 * the prepaint stage through OnCustomDraw.
 */
#include "gui/ViewCtrls.h"

#include <commctrl.h>

#include "gui/Messages.h"
#include "gui/Published.h"

namespace {

void RegisterViewProperties()
{
    // A function-local static runs the lambda only on the first call, so later constructions skip
    // the work.
    static const bool registered = [] {
        // Both constructors call this before any window is made, so the classes are loaded before
        // CreateWnd uses them.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        using V = TPublishedValue;
        // The names follow TViewStyle's order: ordinal 3 reads and writes vsReport.
        RegisterPublishedProperty("TListView", "ViewStyle",
                                  {V::Ordinal,
                                   [](TObject& o) { return V::OfOrdinal(static_cast<TListView&>(o).ViewStyle()); },
                                   [](TObject& o, const V& v) {
                                       static_cast<TListView&>(o).SetViewStyle(static_cast<TViewStyle>(v.ordinal));
                                   },
                                   {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}});
        // The null setter makes SmallImages read-only through the published table.
        RegisterPublishedProperty(
            "TListView", "SmallImages",
            {V::Object, [](TObject& o) { return V::OfObject(static_cast<TListView&>(o).SmallImages()); }, nullptr, {}});
        // An empty handler is published as an empty std::any, and an empty value assigns an empty
        // handler. std::any_cast throws std::bad_any_cast for a value holding any other type.
        RegisterPublishedProperty("TTreeView", "OnCustomDraw",
                                  {V::Method,
                                   [](TObject& o) {
                                       const auto& e = static_cast<TTreeView&>(o).OnCustomDraw;
                                       return V::OfMethod(e ? std::any(e) : std::any{});
                                   },
                                   [](TObject& o, const V& v) {
                                       auto& e = static_cast<TTreeView&>(o).OnCustomDraw;
                                       e = v.method.has_value() ? std::any_cast<TTVCustomDrawEvent>(v.method)
                                                                : TTVCustomDrawEvent{};
                                   },
                                   {}});
        return true;
    }();
    (void)registered;
}

// Indexed by TViewStyle, in the same order as the registered names: vsList (2) gives LVS_LIST.
constexpr DWORD ViewStyles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};

} // namespace

TListView::TListView(TComponent* owner) : TWinControl(owner)
{
    RegisterViewProperties();
    width_ = 250;
    height_ = 150;
    tabStop_ = true;
}

void TListView::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = WC_LISTVIEWA;
    // With LVS_SHAREIMAGELISTS the window does not destroy its image lists when it is destroyed,
    // so the TCustomImageList keeps its own list.
    p.style |= ViewStyles[viewStyle_] | LVS_SHAREIMAGELISTS;
    p.exStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd()
{
    TWinControl::CreateWnd();
    // A new window starts without image lists, so the stored one is attached again.
    if (smallImages_)
        SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(smallImages_->Handle()));
}

void TListView::SetViewStyle(TViewStyle style)
{
    // LVM_SETVIEW takes LV_VIEW values rather than style bits. The order matches ViewStyles, and
    // the stored style serves the next window.
    static constexpr DWORD views[] = {LV_VIEW_ICON, LV_VIEW_SMALLICON, LV_VIEW_LIST, LV_VIEW_DETAILS};
    viewStyle_ = style;
    if (HandleAllocated()) SendMessageA(handle_, LVM_SETVIEW, views[style], 0);
}

void TListView::SetSmallImages(TCustomImageList* images)
{
    smallImages_ = images;
    // Without a window the list is only stored, and CreateWnd attaches it later.
    if (!HandleAllocated()) return;
    SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

int TListView::AddColumn(const std::string& caption, int width, int image)
{
    // Appends after the last column: with 2 columns in the header the new one goes in at index 2.
    const int index = HandleAllocated() ? Header_GetItemCount(ListView_GetHeader(Handle())) : 0;
    LVCOLUMNA column{};
    // An image index below 0 means no picture, so LVCF_IMAGE, LVCF_FMT and LVCFMT_IMAGE are set
    // only for 0 and above.
    column.mask = LVCF_TEXT | LVCF_WIDTH | (image >= 0 ? LVCF_IMAGE : 0);
    column.cx = width;
    column.pszText = const_cast<char*>(caption.c_str());
    column.iImage = image;
    if (image >= 0) column.fmt = LVCFMT_IMAGE;
    if (image >= 0) column.mask |= LVCF_FMT;
    // Returns the control's index of the new column, or -1 if it refuses it.
    return static_cast<int>(
        SendMessageA(Handle(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner)
{
    RegisterViewProperties();
    width_ = 120;
    height_ = 100;
    tabStop_ = true;
}

void TTreeView::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = WC_TREEVIEWA;
    p.style |= TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT;
    p.exStyle |= WS_EX_CLIENTEDGE;
}

HTREEITEM TTreeView::AddItem(HTREEITEM parent, const std::string& text)
{
    TVINSERTSTRUCTA insert{};
    // A null parent adds a top-level item, always after its last sibling. The new item's handle is
    // returned, or null on failure.
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

void TTreeView::WndProc(TMessage& m)
{
    // Handles only the reflected notification and only while a handler is assigned. At prepaint
    // the handler chooses between the control's own drawing and none. With no CDRF_NOTIFYITEMDRAW
    // in the result, no per-item notifications follow.
    if (m.Msg == CN_BASE + WM_NOTIFY && OnCustomDraw) {
        auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(m.LParam);
        if (draw->nmcd.hdr.code == static_cast<UINT>(NM_CUSTOMDRAW) && draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            bool defaultDraw = true;
            OnCustomDraw(this, draw->nmcd.hdc, draw->nmcd.rc, defaultDraw);
            m.Result = defaultDraw ? CDRF_DODEFAULT : CDRF_SKIPDEFAULT;
            return;
        }
    }
    TWinControl::WndProc(m);
}
