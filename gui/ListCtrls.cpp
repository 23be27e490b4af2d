/*
 * Provides list boxes and combo boxes whose items survive window recreation. TListItems holds the
 * strings and objects in pending_ while the control has no window, and sends list-box or combo-box
 * messages once it has one. Each call names both message variants. Before a window is destroyed,
 * TakeBack copies its entries into pending_; after a window is made, Flush re-adds them. ItemIndex
 * and TopIndex are kept the same way in pendingIndex_ and topIndex_. A virtual list box stores
 * nothing: its text, objects and searches come from OnData, OnDataObject and OnDataFind, and its
 * length comes from SetCount.
 */
#include "gui/ListCtrls.h"

#include <windowsx.h>

#include <algorithm>

#include "gui/Messages.h"
#include "gui/base/Exceptions.h"
#include "gui/base/SysUtils.h"

// ---- TListItems

HWND TListItems::Wnd() const { return owner_.HandleAllocated() ? owner_.Handle() : nullptr; }

int TListItems::Count() const
{
    HWND w = Wnd();
    // With no window the count comes from pending_.
    return w ? static_cast<int>(SendMessageA(w, Msg(LB_GETCOUNT, CB_GETCOUNT), 0, 0)) : pending_.Count();
}

std::string TListItems::Get(int index) const
{
    HWND w = Wnd();
    if (!w) return pending_.Get(index);
    if (index < 0 || index >= Count()) IndexError(index);
    LRESULT n = SendMessageA(w, Msg(LB_GETTEXTLEN, CB_GETLBTEXTLEN), static_cast<WPARAM>(index), 0);
    // One extra byte for the terminating zero that the window writes; the resize then trims the
    // string to the length actually copied.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = SendMessageA(w, Msg(LB_GETTEXT, CB_GETLBTEXT), static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

TObject* TListItems::Objects(int index) const
{
    HWND w = Wnd();
    if (!w) return pending_.Objects(index);
    if (index < 0 || index >= Count()) IndexError(index);
    // The item data holds the object pointer that InsertObject or SetObject stored there.
    return reinterpret_cast<TObject*>(
        SendMessageA(w, Msg(LB_GETITEMDATA, CB_GETITEMDATA), static_cast<WPARAM>(index), 0));
}

void TListItems::SetObject(int index, TObject* o)
{
    HWND w = Wnd();
    if (!w) return pending_.SetObject(index, o);
    if (index < 0 || index >= Count()) IndexError(index);
    SendMessageA(w, Msg(LB_SETITEMDATA, CB_SETITEMDATA), static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(o));
}

void TListItems::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TListItems::InsertObject(int index, const std::string& s, TObject* o)
{
    HWND w = Wnd();
    if (!w) {
        pending_.InsertObject(index, s, o);
        return;
    }
    if (index < 0 || index > Count()) IndexError(index);
    // A sorted window places the string itself, and appending also needs no position. In both
    // cases ADDSTRING is used and the object is attached at the returned position. Example:
    // inserting "b" at 0 into a sorted "a", "c" lands at 1, and the object goes to 1.
    bool sorted = GetWindowLongA(w, GWL_STYLE) & (combo_ ? CBS_SORT : LBS_SORT);
    LRESULT at = sorted || index == Count()
                     ? SendMessageA(w, Msg(LB_ADDSTRING, CB_ADDSTRING), 0, reinterpret_cast<LPARAM>(s.c_str()))
                     : SendMessageA(w, Msg(LB_INSERTSTRING, CB_INSERTSTRING), static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(s.c_str()));
    // A failed list-box insert raises EOutOfResources; a failed combo-box insert is passed over,
    // and no item data is set.
    if (at < 0 && !combo_) throw EOutOfResources("Zeile kann nicht eingefügt werden");
    if (at >= 0)
        SendMessageA(w, Msg(LB_SETITEMDATA, CB_SETITEMDATA), static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(o));
}

void TListItems::Delete(int index)
{
    HWND w = Wnd();
    if (!w) return pending_.Delete(index);
    if (index < 0 || index >= Count()) IndexError(index);
    SendMessageA(w, Msg(LB_DELETESTRING, CB_DELETESTRING), static_cast<WPARAM>(index), 0);
}

void TListItems::Clear()
{
    // pending_ is emptied whether or not a window exists, so no entries come back on the next
    // Flush.
    pending_.Clear();
    if (HWND w = Wnd()) SendMessageA(w, Msg(LB_RESETCONTENT, CB_RESETCONTENT), 0, 0);
}

void TListItems::TakeBack()
{
    // Text and object of every entry are read while the window still exists, so they can be
    // re-added to the next window.
    TStringList kept;
    for (int i = 0; i < Count(); ++i)
        kept.AddObject(Get(i), Objects(i));
    pending_ = kept;
}

void TListItems::Flush()
{
    // Meant to run after the window exists, so each AddObject lands in the window. pending_ is
    // emptied first so the entries are not held twice.
    TStringList stored = pending_;
    pending_.Clear();
    for (int i = 0; i < stored.Count(); ++i)
        AddObject(stored[i], stored.Objects(i));
}

// ---- TListBoxStrings

TListBoxStrings::TListBoxStrings(TListBox& listBox) : TListItems(listBox, false), listBox_(listBox) {}

std::string TListBoxStrings::Get(int index) const
{
    // A virtual list asks OnData for the text; without a handler the text is empty.
    if (!listBox_.IsVirtual()) return TListItems::Get(index);
    std::string text;
    if (listBox_.OnData) listBox_.OnData(&listBox_, index, text);
    return text;
}

TObject* TListBoxStrings::Objects(int index) const
{
    if (!listBox_.IsVirtual()) return TListItems::Objects(index);
    TObject* o = nullptr;
    if (listBox_.OnDataObject) listBox_.OnDataObject(&listBox_, index, o);
    return o;
}

int TListBoxStrings::IndexOf(const std::string& s) const
{
    // A virtual list finds nothing (-1) unless OnDataFind is set.
    if (listBox_.IsVirtual()) return listBox_.OnDataFind ? listBox_.OnDataFind(&listBox_, s) : -1;
    HWND w = Wnd();
    if (!w) return TListItems::IndexOf(s);
    // A start of -1 searches the whole list for a whole-string match, ignoring case; the result is
    // -1 when nothing matches.
    return static_cast<int>(
        SendMessageA(w, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str())));
}

void TListBoxStrings::BeginUpdate()
{
    // Only the outermost BeginUpdate stops drawing. Example: Begin, Begin, End, End turns drawing
    // off at the first call and back on at the last.
    if (updates_++ == 0) listBox_.SetUpdateState(true);
}

void TListBoxStrings::EndUpdate()
{
    // An EndUpdate with no open BeginUpdate is ignored, so the counter never goes below zero.
    if (updates_ > 0 && --updates_ == 0) listBox_.SetUpdateState(false);
}

// ---- TListBox

namespace {
const TIdentEntry kListBoxStyles[] = {{"lbStandard", lbStandard},
                                      {"lbOwnerDrawFixed", lbOwnerDrawFixed},
                                      {"lbOwnerDrawVariable", lbOwnerDrawVariable},
                                      {"lbVirtual", lbVirtual},
                                      {"lbVirtualOwnerDraw", lbVirtualOwnerDraw}};

const TIdentEntry kListBorderStyles[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};

// The description's string list replaces the current items.
void ItemsFromList(TStrings& items, const TPropValue& v)
{
    items.Clear();
    for (const auto& s : v.items)
        items.Add(s);
}
} // namespace

TListBox::TListBox(TComponent* owner) : TWinControl(owner), items_(*this)
{
    width_ = 121;
    height_ = 97;
    color_ = clWindow;
    tabStop_ = true;
}

void TListBox::CreateParams(TCreateParams& p)
{
    // Indexed by style_. A no-data list (LBS_NODATA) must be owner-draw fixed and may not have
    // strings or sorting; for that reason the virtual styles drop LBS_HASSTRINGS here and SetStyle
    // turns sorted_ off.
    static constexpr DWORD styles[] = {0, LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE, LBS_OWNERDRAWFIXED,
                                       LBS_OWNERDRAWFIXED};
    TWinControl::CreateParams(p);
    p.className = "LISTBOX";
    p.style |= LBS_NOTIFY | WS_VSCROLL | styles[style_] | (IsVirtual() ? LBS_NODATA : LBS_HASSTRINGS);
    // Without LBS_NOINTEGRALHEIGHT the window shrinks its height to show only whole items.
    if (!integralHeight_) p.style |= LBS_NOINTEGRALHEIGHT;
    // An extended selection takes ranges with Shift and Ctrl; a multiple selection toggles an item
    // on each click.
    if (multiSelect_) p.style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (sorted_) p.style |= LBS_SORT;
    if (tabWidth_ != 0) p.style |= LBS_USETABSTOPS;
    // Columns: the entries run down a column and on into the next; the list scrolls sideways.
    if (columns_ > 0) p.style = (p.style & ~static_cast<DWORD>(WS_VSCROLL)) | LBS_MULTICOLUMN | WS_HSCROLL;
    if (borderStyle_ == bsSingle) {
        if (ctl3D_) p.exStyle |= WS_EX_CLIENTEDGE;
        else p.style |= WS_BORDER;
    }
}

void TListBox::StyleChanged()
{
    // While loading, only the field changes; CreateParams reads it whenever the window is next
    // made.
    if (handle_ && !InState(csLoading)) RecreateWnd();
}

void TListBox::SetStyle(TListBoxStyle style)
{
    if (style == style_) return;
    style_ = style;
    // A no-data list keeps no strings, sort order or count, so all three are reset.
    if (IsVirtual()) {
        items_.Clear();
        sorted_ = false;
        virtualCount_ = 0;
    }
    // Unlike StyleChanged, this recreates the window whenever one exists.
    if (handle_) RecreateWnd();
}

void TListBox::SetItems(const TStrings& lines)
{
    // Assigning strings needs a list that stores them, so a virtual style first changes to its
    // non-virtual counterpart.
    if (style_ == lbVirtual) SetStyle(lbStandard);
    else if (style_ == lbVirtualOwnerDraw) SetStyle(lbOwnerDrawFixed);
    items_.Assign(lines);
}

void TListBox::SetCount(int count)
{
    if (!IsVirtual()) throw EInvalidOperation("Listbox (" + Name() + ") style must be virtual in order to set Count");
    // LB_SETCOUNT answers a negative value when it fails. The count is kept only on success, and
    // CreateWnd applies it to any later window.
    if (handle_ && SendMessageA(handle_, LB_SETCOUNT, static_cast<WPARAM>(count), 0) < 0)
        throw EInvalidOperation("Error setting " + Name() + ".Count");
    virtualCount_ = count;
}

void TListBox::SetExtendedSelect(bool on)
{
    if (on == extendedSelect_) return;
    extendedSelect_ = on;
    StyleChanged();
}

void TListBox::SetMultiSelect(bool on)
{
    if (on == multiSelect_) return;
    multiSelect_ = on;
    if (handle_) RecreateWnd();
}

void TListBox::SetSorted(bool on)
{
    // Sorting is refused for a virtual list; the call changes nothing.
    if (on == sorted_ || (on && IsVirtual())) return;
    sorted_ = on;
    StyleChanged();
}

void TListBox::SetIntegralHeight(bool on)
{
    if (on == integralHeight_) return;
    integralHeight_ = on;
    StyleChanged();
}

void TListBox::SetTabWidth(int width)
{
    // A negative width becomes 0, which means no tab stops.
    width = std::max(0, width);
    if (width == tabWidth_) return;
    tabWidth_ = width;
    StyleChanged();
}

void TListBox::SetBorderStyle(TBorderStyle style)
{
    if (style == borderStyle_) return;
    borderStyle_ = style;
    StyleChanged();
}

void TListBox::SetCtl3D(bool on)
{
    if (on == ctl3D_) return;
    ctl3D_ = on;
    // The message is handled in WndProc, which recreates the window when a single border is shown.
    Perform(CM_CTL3DCHANGED);
}

void TListBox::SetUpdateState(bool updating)
{
    if (!handle_) return;
    // Drawing is switched off during updates; when it is switched back on, the whole list is
    // invalidated so changes made meanwhile are painted.
    SendMessageA(handle_, WM_SETREDRAW, updating ? FALSE : TRUE, 0);
    if (!updating) Invalidate();
}

std::string TListBox::LineText(int index)
{
    // An index past the stored items gives an empty string.
    if (!IsVirtual()) return index < items_.Count() ? items_.Get(index) : std::string();
    std::string text;
    if (OnData) OnData(this, index, text);
    return text;
}

void TListBox::MeasureItem(int index, int& height)
{
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TListBox::DrawItem(int index, const RECT& rect, TOwnerDrawState state)
{
    // An item id of -1 (an empty list that has the focus) draws nothing.
    if (index < 0) return;
    // The handler draws over a background filled with the brush that the draw message chose, then
    // the focus rectangle goes on top.
    if (OnDrawItem) {
        canvas_.FillRect(rect);
        OnDrawItem(this, index, rect, state);
        if (state & ODS_FOCUS) DrawFocusRect(canvas_.Handle(), &rect);
        return;
    }
    // The default drawing shows the text with a 2-pixel margin on its reading side.
    if (index >= Count()) return;
    canvas_.FillRect(rect);
    RECT text = rect;
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (UseRightToLeftAlignment()) {
        text.right -= 2;
        flags |= DT_RIGHT | DT_RTLREADING;
    } else {
        text.left += 2;
    }
    const std::string line = LineText(index);
    SetBkMode(canvas_.Handle(), TRANSPARENT);
    DrawTextA(canvas_.Handle(), line.c_str(), static_cast<int>(line.size()), &text, flags);
    if (state & ODS_FOCUS) DrawFocusRect(canvas_.Handle(), &rect);
}

void TListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    // Settings kept while there was no window are applied in order. Items or count come before the
    // selection and the top index, because those need existing entries.
    if (itemHeight_ > 0) SendMessageA(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
    if (tabWidth_ > 0) SendMessageA(handle_, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabWidth_));
    ApplyColumnWidth();
    if (IsVirtual()) SendMessageA(handle_, LB_SETCOUNT, static_cast<WPARAM>(virtualCount_), 0);
    else items_.Flush();
    if (pendingIndex_ >= 0) SetItemIndex(pendingIndex_);
    if (topIndex_ > 0) SendMessageA(handle_, LB_SETTOPINDEX, static_cast<WPARAM>(topIndex_), 0);
}

void TListBox::DestroyWnd()
{
    // Selection, top index and stored items are saved while the window still answers.
    pendingIndex_ = ItemIndex();
    topIndex_ = TopIndex();
    if (!IsVirtual()) items_.TakeBack();
    TWinControl::DestroyWnd();
}

void TListBox::WndProc(TMessage& m)
{
    if (m.Msg == CM_CTL3DCHANGED) {
        // The other border needs a window of its own.
        if (borderStyle_ == bsSingle && !InState(csLoading) && handle_) RecreateWnd();
        TWinControl::WndProc(m);
        return;
    }
    if (m.Msg == CN_COMMAND) {
        // A selection change runs OnChange, then Click.
        if (HIWORD(m.WParam) == LBN_SELCHANGE) {
            if (OnChange) OnChange(this);
            Click();
        } else if (HIWORD(m.WParam) == LBN_DBLCLK && OnDblClick) {
            OnDblClick(this);
        }
        // Every reflected command stops here and does not reach the base class.
        return;
    }
    // In a multi-select list with automatic dragging, a press on a selected item without Shift (or
    // with Ctrl) starts the drag. The press does not reach the list, so the list does not reduce
    // the selection to that item. Example: with three items selected, pressing on the second drags
    // all three.
    if (m.Msg == WM_LBUTTONDOWN && dragMode_ == dmAutomatic && multiSelect_ && !Dragging()) {
        const TShiftState shift = KeyboardShiftState();
        const int at = ItemAtPos(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}, true);
        if (at >= 0 && Selected(at) && (!(shift & ssShift) || (shift & ssCtrl))) {
            BeginDrag(false); // the selection stays for the drag
            return;
        }
    }
    // The double click goes straight to the default handling, past TWinControl::WndProc;
    // OnDblClick runs from LBN_DBLCLK.
    if (m.Msg == WM_LBUTTONDBLCLK) { // the double click arrives as LBN_DBLCLK
        DefaultHandler(m);
        return;
    }
    if (m.Msg == CN_MEASUREITEM) {
        auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        // A set ItemHeight replaces the system's height. A variable list also asks OnMeasureItem
        // for each item. The result is at least 1.
        int height = itemHeight_ > 0 ? itemHeight_ : static_cast<int>(measure.itemHeight);
        if (style_ == lbOwnerDrawVariable) MeasureItem(static_cast<int>(measure.itemID), height);
        measure.itemHeight = static_cast<UINT>(std::max(1, height));
        m.Result = 1;
        return;
    }
    if (m.Msg == CN_DRAWITEM) {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
        // The canvas takes the control's font and colour and is bound to the item's DC. A selected
        // item gets the highlight colours. The DC is released afterwards, because the list owns
        // it.
        canvas_.Font() = font_;
        canvas_.Brush().SetColor(color_);
        canvas_.SetHandle(draw.hDC);
        const bool selected = (draw.itemState & ODS_SELECTED) != 0;
        if (static_cast<int>(draw.itemID) >= 0 && selected) {
            canvas_.Brush().SetColor(clHighlight);
            canvas_.Font().SetColor(clHighlightText);
        }
        DrawItem(static_cast<int>(draw.itemID), draw.rcItem, draw.itemState);
        canvas_.SetHandle(nullptr);
        m.Result = 1;
        return;
    }
    TWinControl::WndProc(m);
    // After the base class has resized the window, the column width is worked out again from the
    // new client width.
    if (m.Msg == WM_SIZE) ApplyColumnWidth();
}

// In a multi-select list a click with Ctrl or Shift changes the selection and starts no drag.
bool TListBox::StartsAutoDrag(TShiftState shift) const { return !(multiSelect_ && (shift & (ssCtrl | ssShift))); }

void TListBox::ApplyColumnWidth()
{
    // Each column gets an equal part of the client width. Example: 300 pixels and 3 columns give
    // 100.
    if (handle_ && columns_ > 0)
        SendMessageA(handle_, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(ClientWidth() / columns_), 0);
}

void TListBox::SetColumns(int n)
{
    if (n == columns_) return;
    // Only going between no columns and some columns changes the window style. Example: 2 to 3
    // columns just sets a new width; 0 to 2 makes the window again.
    const bool recreate = (n == 0) != (columns_ == 0);
    columns_ = n;
    if (!handle_) return;
    if (recreate) RecreateWnd();
    else ApplyColumnWidth();
}

void TListBox::SetItemHeight(int h)
{
    // A height of zero or less is ignored.
    if (h <= 0) return;
    itemHeight_ = h;
    if (handle_) {
        SendMessageA(handle_, LB_SETITEMHEIGHT, 0, h);
        Invalidate();
    }
}

int TListBox::ItemHeight() const
{
    if (!handle_) return itemHeight_;
    return static_cast<int>(SendMessageA(handle_, LB_GETITEMHEIGHT, 0, 0));
}

int TListBox::ItemIndex() const
{
    if (!handle_) return pendingIndex_;
    // In a multi-select list the index is the caret item, which need not be selected; an empty
    // list gives -1.
    if (multiSelect_) return Count() ? static_cast<int>(SendMessageA(handle_, LB_GETCARETINDEX, 0, 0)) : -1;
    return static_cast<int>(SendMessageA(handle_, LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int index)
{
    // Without a window CreateWnd applies the stored index; an index equal to the current one sends
    // nothing.
    pendingIndex_ = index;
    if (!handle_ || ItemIndex() == index) return;
    if (multiSelect_) SendMessageA(handle_, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    else SendMessageA(handle_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TListBox::SelCount() const
{
    if (!handle_) return 0;
    // A single-select list has one selected item or none.
    if (!multiSelect_) return ItemIndex() >= 0 ? 1 : 0;
    return static_cast<int>(SendMessageA(handle_, LB_GETSELCOUNT, 0, 0));
}

bool TListBox::Selected(int index) const
{
    // An index outside the items raises even without a window; a list without a window reports
    // nothing selected.
    if (index < 0 || index >= Count())
        throw EStringListError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
    return handle_ && SendMessageA(handle_, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void TListBox::SetSelected(int index, bool v)
{
    if (!handle_) return;
    // LB_SETSEL takes the flag in wParam and the index in lParam. In a single-select list, false
    // clears the selection whatever the index.
    if (multiSelect_) SendMessageA(handle_, LB_SETSEL, v, index);
    else SendMessageA(handle_, LB_SETCURSEL, v ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

int TListBox::TopIndex() const { return handle_ ? static_cast<int>(SendMessageA(handle_, LB_GETTOPINDEX, 0, 0)) : 0; }

void TListBox::SetTopIndex(int index)
{
    // Without a window the index is stored, and CreateWnd scrolls to it.
    if (!handle_) topIndex_ = index;
    else if (index != TopIndex()) SendMessageA(handle_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

void TListBox::ClearSelection()
{
    if (!multiSelect_) {
        SetItemIndex(-1);
        return;
    }
    for (int i = 0; i < Count(); ++i)
        SetSelected(i, false);
}

RECT TListBox::ItemRect(int index) const
{
    RECT r{};
    if (!handle_) return r;
    const int count = Count();
    if (index >= 0 && index < count) {
        SendMessageA(handle_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    } else if (index == count && count > 0) {
        SendMessageA(handle_, LB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&r));
        OffsetRect(&r, 0, r.bottom - r.top);
    }
    return r;
}

int TListBox::ItemAtPos(POINT p, bool existing) const
{
    if (!handle_) return -1;
    RECT client;
    GetClientRect(handle_, &client);
    if (!PtInRect(&client, p)) return -1;
    int n = Count();
    // The scan starts at the first visible item and stops once an item starts below the client
    // area. A point below the last entry gives -1 when existing is set, else Count().
    for (int i = TopIndex(); i < n; ++i) {
        RECT r = ItemRect(i);
        if (r.top > client.bottom) break;
        if (PtInRect(&r, p)) return i;
    }
    return existing ? -1 : n;
}

void TListBox::SetProperty(const std::string& name, const TPropValue& v)
{
    // Items go through SetItems, which leaves a virtual style first; other names fall to the base
    // class.
    if (SameText(name, "Items") || SameText(name, "Items.Strings")) {
        TStringList lines;
        ItemsFromList(lines, v);
        SetItems(lines);
    } else if (SameText(name, "MultiSelect")) SetMultiSelect(v.AsBool());
    else if (SameText(name, "ExtendedSelect")) SetExtendedSelect(v.AsBool());
    else if (SameText(name, "IntegralHeight")) SetIntegralHeight(v.AsBool());
    else if (SameText(name, "TabWidth")) SetTabWidth(v.AsInt());
    else if (SameText(name, "BorderStyle"))
        SetBorderStyle(static_cast<TBorderStyle>(IdentToInt(v, kListBorderStyles, name)));
    else if (SameText(name, "Ctl3D")) SetCtl3D(v.AsBool());
    else if (SameText(name, "Style")) SetStyle(static_cast<TListBoxStyle>(IdentToInt(v, kListBoxStyles, name)));
    else if (SameText(name, "ItemHeight")) SetItemHeight(v.AsInt());
    else if (SameText(name, "Sorted")) SetSorted(v.AsBool());
    else if (SameText(name, "Columns")) SetColumns(v.AsInt());
    else if (SameText(name, "ItemIndex")) SetItemIndex(v.AsInt());
    else TWinControl::SetProperty(name, v);
}

void TListBox::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    // Handlers bound from the description by event name; As checks the handler's type for that
    // event.
    if (SameText(event, "OnChange")) OnChange = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnDrawItem")) OnDrawItem = h.As<TDrawItemEvent>(event);
    else if (SameText(event, "OnMeasureItem")) OnMeasureItem = h.As<TMeasureItemEvent>(event);
    else TWinControl::SetEventHandler(event, h);
}

// ---- TComboBox

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), items_(*this, true)
{
    width_ = 145;
    height_ = 21;
    color_ = clWindow;
    tabStop_ = true;
}

void TComboBox::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.className = "COMBOBOX";
    // Strings are kept even for owner-draw styles, so the default drawing and the search can read
    // the text.
    p.style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
    // The owner-draw styles are neither csSimple nor csDropDown, so they get a drop-down list with
    // the owner-draw bit added.
    p.style |= style_ == csSimple ? CBS_SIMPLE : style_ == csDropDown ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
    if (style_ == csOwnerDrawFixed) p.style |= CBS_OWNERDRAWFIXED;
    else if (style_ == csOwnerDrawVariable) p.style |= CBS_OWNERDRAWVARIABLE;
    if (sorted_) p.style |= CBS_SORT;
    // The window's height includes the drop-down list.
    if (style_ != csSimple) p.height = height_ + dropDownCount_ * 16;
}

void TComboBox::CreateWnd()
{
    TWinControl::CreateWnd();
    items_.Flush();
    // A kept selection takes precedence; the caption is written to the edit part only when nothing
    // was selected.
    if (pendingIndex_ >= 0) SetItemIndex(pendingIndex_);
    else if (!caption_.empty()) SetWindowTextA(handle_, caption_.c_str());
}

void TComboBox::DestroyWnd()
{
    pendingIndex_ = ItemIndex();
    items_.TakeBack();
    TWinControl::DestroyWnd();
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    if (style == style_) return;
    style_ = style;
    if (HandleAllocated() && !InState(csLoading)) RecreateWnd();
}

int TComboBox::ItemHeight() const
{
    // An owner-draw combo reports the stored height, since the window's height is set only when
    // the window measures its items.
    if (IsOwnerDraw() || !handle_) return itemHeight_;
    return static_cast<int>(SendMessageA(handle_, CB_GETITEMHEIGHT, 0, 0));
}

void TComboBox::SetItemHeight(int h)
{
    if (h <= 0 || h == itemHeight_) return;
    itemHeight_ = h;
    // Owner-draw heights are measured when the window is made, so a new height needs a new window.
    if (IsOwnerDraw() && HandleAllocated() && !InState(csLoading)) RecreateWnd();
}

void TComboBox::MeasureItem(int index, int& height)
{
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TComboBox::DrawItem(int index, const RECT& rect, TOwnerDrawState state)
{
    // With OnDrawItem set, the handler draws the whole item, background included.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas_.FillRect(rect);
    if (index < 0 || index >= items_.Count()) return;
    const std::string line = items_.Get(index);
    RECT text = rect;
    text.left += 2;
    SetBkMode(canvas_.Handle(), TRANSPARENT);
    DrawTextA(canvas_.Handle(), line.c_str(), static_cast<int>(line.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TComboBox::TypedSearch(char key)
{
    const DWORD now = GetTickCount();
    // Keys typed within AutoCompleteDelay extend the search prefix, and a longer pause starts a
    // new one; the unsigned difference still works when the tick count wraps. Example: "b" then
    // "r" quickly searches "br".
    if (now - lastKeyTime_ > AutoCompleteDelay()) search_.clear();
    lastKeyTime_ = now;
    search_ += key;
    const LRESULT found =
        SendMessageA(handle_, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(search_.c_str()));
    if (found == CB_ERR) {
        search_.pop_back(); // the search goes on without the character that matched nothing
        return;
    }
    // Only a changed selection runs Changed, OnChange and Click.
    if (found != ItemIndex()) {
        SetItemIndex(static_cast<int>(found));
        Changed();
        if (OnChange) OnChange(this);
        Click();
    }
}

void TComboBox::WndProc(TMessage& m)
{
    // In a drop-down list or owner-draw combo with AutoComplete, each printable character goes to
    // OnKeyPress, which may clear it, and then to the search. The window never sees the character.
    if (m.Msg == WM_CHAR && handle_ && autoComplete_ && (style_ == csDropDownList || IsOwnerDraw()) && m.WParam >= 32 &&
        m.WParam < 256) {
        char key = static_cast<char>(m.WParam);
        if (OnKeyPress) OnKeyPress(this, key);
        if (key) TypedSearch(key);
        return;
    }
    if (m.Msg == CN_MEASUREITEM) {
        auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        // An item id of -1 is the selection field of a variable owner-draw combo, and it keeps the
        // stored height.
        int height = itemHeight_;
        if (style_ == csOwnerDrawVariable && static_cast<int>(measure.itemID) >= 0)
            MeasureItem(static_cast<int>(measure.itemID), height);
        measure.itemHeight = static_cast<UINT>(std::max(1, height));
        m.Result = 1;
        return;
    }
    if (m.Msg == CN_DRAWITEM) {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
        const int index = static_cast<int>(draw.itemID);
        canvas_.Font() = font_;
        canvas_.Brush().SetStyle(bsSolid);
        canvas_.Brush().SetColor(color_);
        canvas_.SetHandle(draw.hDC);
        if (index >= 0 && (draw.itemState & ODS_SELECTED)) {
            canvas_.Brush().SetColor(clHighlight);
            canvas_.Font().SetColor(clHighlightText);
        }
        // The selection field (index -1) is only filled; the focus rectangle is drawn for either
        // case.
        if (index >= 0) DrawItem(index, draw.rcItem, draw.itemState);
        else canvas_.FillRect(draw.rcItem);
        if (draw.itemState & ODS_FOCUS) DrawFocusRect(draw.hDC, &draw.rcItem);
        canvas_.SetHandle(nullptr);
        m.Result = 1;
        return;
    }
    if (m.Msg == CN_COMMAND) {
        WORD code = HIWORD(m.WParam);
        // Changes during loading fire nothing; Click follows only a selection change.
        if ((code == CBN_SELCHANGE || code == CBN_EDITCHANGE) && !InState(csLoading)) {
            Changed();
            if (OnChange) OnChange(this);
        }
        if (code == CBN_SELCHANGE) Click();
        return;
    }
    TWinControl::WndProc(m);
}

int TComboBox::ItemIndex() const
{
    return handle_ ? static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0)) : pendingIndex_;
}

void TComboBox::SetItemIndex(int index)
{
    pendingIndex_ = index;
    // An index of -1 clears the selection in the window.
    if (handle_) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TComboBox::SetProperty(const std::string& name, const TPropValue& v)
{
    static const TIdentEntry styles[] = {{"csDropDown", csDropDown},
                                         {"csSimple", csSimple},
                                         {"csDropDownList", csDropDownList},
                                         {"csOwnerDrawFixed", csOwnerDrawFixed},
                                         {"csOwnerDrawVariable", csOwnerDrawVariable}};
    // Items fill the list directly; Sorted sets only the field, which CreateParams reads when the
    // window is next made.
    if (SameText(name, "Items") || SameText(name, "Items.Strings")) ItemsFromList(items_, v);
    else if (SameText(name, "Style")) SetStyle(static_cast<TComboBoxStyle>(IdentToInt(v, styles, name)));
    else if (SameText(name, "ItemIndex")) SetItemIndex(v.AsInt());
    else if (SameText(name, "DropDownCount")) SetDropDownCount(v.AsInt());
    else if (SameText(name, "Sorted")) sorted_ = v.AsBool();
    else if (SameText(name, "AutoComplete")) autoComplete_ = v.AsBool();
    else if (SameText(name, "ItemHeight")) SetItemHeight(v.AsInt());
    else TWinControl::SetProperty(name, v);
}

void TComboBox::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    if (SameText(event, "OnChange")) OnChange = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnDrawItem")) OnDrawItem = h.As<TDrawItemEvent>(event);
    else if (SameText(event, "OnMeasureItem")) OnMeasureItem = h.As<TMeasureItemEvent>(event);
    else TWinControl::SetEventHandler(event, h);
}
