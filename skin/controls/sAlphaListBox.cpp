/*
 * A skinned list box that hands the skin engine its own cache painter and answers the engine's
 * commands in WndProc. When AutoComplete is set, it turns typed characters into an incremental
 * search. It draws every item itself through CN_DRAWITEM, both for window painting and for
 * WM_PRINT into PrintDC. A virtual box gets its line texts from a data event rather than from the
 * window. SkinData() flags (BGChanged, Updating), the scroll adapter_ and the bound label, which
 * follows each message that reaches the end of WndProc, form the shared state.
 */
#include "skin/controls/sAlphaListBox.h"

#include <algorithm>
#include <cstring>

#include "gui/Forms.h"
#include "gui/Messages.h"
#include "gui/base/Exceptions.h"
#include "gui/base/Handles.h"
#include "gui/base/SysUtils.h"
#include "skin/controls/sEdit.h"
#include "skin/engine/sColorMix.h"
#include "skin/engine/sSectionPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/windows/sVclUtils.h"
#include "skin/windows/vxEditWnd.h"
#include "skin/windows/vxMainWnd.h"
#include "skin/windows/vxScrollWnd.h"

namespace {
// Also repaints the non-client frame, so the skinned border follows each change.
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME;
} // namespace

// The inherited list box starts with itemHeight_, so both heights agree from the start.
TsAlphaListBox::TsAlphaListBox(TComponent* owner)
    : TsLinkedControl(owner), boundLabel_(std::make_unique<TsBoundLabel>(&SkinData())), disabledKind_(dkBlended)
{
    // The adapter paints the border from the image the box builds itself.
    SkinData().OwnCachePainter = [this] { PrepareCache(); };
    TListBox::SetItemHeight(itemHeight_);
}

TsAlphaListBox::~TsAlphaListBox()
{
    // The adapter is freed before the label.
    FreeAdapter();
    boundLabel_.reset();
}

// An unchanged value does nothing. BGChanged makes the cache image rebuild on the next paint, with
// the new disabled look.
void TsAlphaListBox::SetDisabledKind(unsigned kinds)
{
    if (kinds == disabledKind_) return;
    disabledKind_ = kinds;
    SkinData().BGChanged = true;
    if (HandleAllocated()) RedrawWindow(handle_, nullptr, nullptr, kRedrawAll);
}

void TsAlphaListBox::PrepareCache() { PrepareEditCache(*this, SkinData(), disabledKind_, nullptr); }

// LBS_DISABLENOSCROLL is a creation style, applied in CreateParams, so a change goes through
// StyleChanged.
void TsAlphaListBox::SetAutoHideScroll(bool on)
{
    if (on == autoHideScroll_) return;
    autoHideScroll_ = on;
    StyleChanged();
}

void TsAlphaListBox::CreateParams(TCreateParams& p)
{
    TsLinkedControl::CreateParams(p);
    // Both bars may show (a column list scrolls sideways only).
    p.style |= WS_HSCROLL;
    if (Columns() == 0) p.style |= WS_VSCROLL;
    // Without auto-hide, the bars stay shown but disabled when there is nothing to scroll.
    if (!autoHideScroll_) p.style |= LBS_DISABLENOSCROLL;
}

// Ending an update repaints at once (RDW_UPDATENOW) rather than waiting for the next paint.
void TsAlphaListBox::SetUpdateState(bool updating)
{
    SkinData().Updating = updating;
    if (!updating && HandleAllocated()) RedrawWindow(handle_, nullptr, nullptr, kRedrawAll | RDW_UPDATENOW);
}

void TsAlphaListBox::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "DisabledKind"))
        SetDisabledKind((v.Has("dkBlended") ? dkBlended : 0u) | (v.Has("dkGrayed") ? dkGrayed : 0u));
    else if (SameText(name, "AutoHideScroll")) SetAutoHideScroll(v.AsBool());
    else if (SameText(name, "AutoComplete")) AutoComplete = v.AsBool();
    else if (SameText(name, "ScrollWidth")) SetScrollWidth(v.AsInt());
    else if (SameText(name, "AutoCompleteDelay")) AutoCompleteDelay = v.AsInt();
    else if (SameText(name, "ItemHeight")) SetItemHeight(v.AsInt());
    else if (!boundLabel_->SetProperty(name, v, activateLabel_)) TsLinkedControl::SetProperty(name, v);
}

void TsAlphaListBox::Loaded()
{
    TsLinkedControl::Loaded();
    // The label is activated only after loading, once all its properties are in.
    if (activateLabel_) boundLabel_->SetActive(true);
}

void TsAlphaListBox::FreeAdapter()
{
    // adapter_ is nulled, so a second call deletes nothing.
    delete adapter_;
    adapter_ = nullptr;
}

void TsAlphaListBox::RefreshAdapter()
{
    if (!HandleAllocated() || !Showing()) return;
    RefreshEditScrolls(&SkinData(), adapter_);
}

int TsAlphaListBox::ScrollWidth() const
{
    // With a window, the extent comes from the window; without one, from the stored value.
    return handle_ ? static_cast<int>(SendMessageA(handle_, LB_GETHORIZONTALEXTENT, 0, 0)) : scrollWidth_;
}

void TsAlphaListBox::SetScrollWidth(int width)
{
    // Compares with the live extent, so a value the window already has is not sent again.
    if (width == ScrollWidth()) return;
    scrollWidth_ = width;
    if (handle_) SendMessageA(handle_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
}

void TsAlphaListBox::CreateWnd()
{
    TsLinkedControl::CreateWnd();
    // The extent lives in the window, so each new window gets the stored one again.
    if (scrollWidth_ > 0) SendMessageA(handle_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(scrollWidth_), 0);
}

void TsAlphaListBox::ApplyColumnWidth()
{
    if (!HandleAllocated() || Columns() < 1 || Width() < 1) return;
    // Width 200 with 3 columns gives (200+3-3)/3 = 66. Width 2 with 2 columns gives 0, raised to
    // 1.
    const int width = std::max(1, (Width() + Columns() - 3) / Columns());
    SendMessageA(handle_, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(width), 0);
}

// Returns true when the key has been used up by the search. Return, Escape and Backspace return
// false, so the caller passes them on to the default handler.
bool TsAlphaListBox::SearchKey(char key, char trail)
{
    if (key == VK_RETURN || key == VK_ESCAPE) return false;
    const DWORD now = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap. With a delay of 500, keys at 1000 and
    // 1600 start two separate searches.
    if (now - lastKey_ >= static_cast<DWORD>(AutoCompleteDelay)) typed_.clear();
    lastKey_ = now;
    if (key == VK_BACK) {
        // A double-byte character goes as a whole.
        const char* last = typed_.empty() ? nullptr : CharPrevA(typed_.c_str(), typed_.c_str() + typed_.size());
        if (last) typed_.erase(static_cast<size_t>(last - typed_.c_str()));
    } else {
        typed_ += key;
        if (trail) typed_ += trail;
    }
    // A Backspace that empties the search text selects item 0.
    int found = 0;
    if (!typed_.empty()) {
        // LB_FINDSTRING from -1 searches the whole list for the first item starting with the text,
        // ignoring case. A virtual box with no OnDataFind finds nothing.
        found = IsVirtual() ? (OnDataFind ? OnDataFind(this, typed_) : LB_ERR)
                            : static_cast<int>(SendMessageA(handle_, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                            reinterpret_cast<LPARAM>(typed_.c_str())));
        if (found == LB_ERR) return key != VK_BACK;
    }
    if (found != ItemIndex()) {
        if (MultiSelect()) {
            // In a multi-select box, every selection (-1) is cleared before the found item is
            // selected.
            SendMessageA(handle_, LB_SETSEL, FALSE, -1);
            SendMessageA(handle_, LB_SETSEL, TRUE, found);
        }
        SetItemIndex(found);
        // The selection change fires Click, as a mouse selection would.
        Click();
    }
    return key != VK_BACK;
}

void TsAlphaListBox::WndProc(TMessage& m)
{
    TsCommonData& link = SkinData();
    if (m.Msg == SM_VELOCONCMD && AcceptSkinCommand(m)) {
        switch (HIWORD(m.WParam)) {
        case cmdIsSkinned:
            m.Result = 1;
            return;
        case cmdGetApplication:
            m.Result = reinterpret_cast<LRESULT>(Application);
            return;
        case cmdUpdateEnded:
            if (link.Updating) {
                link.Updating = false;
                if (HandleAllocated()) RedrawWindow(handle_, nullptr, nullptr, kRedrawAll);
            }
            return;
        case cmdRemoveSkin:
            // Commands from another manager fall through to ordinary processing below.
            if (!FromOwnManager(link, m.LParam)) break;
            FreeAdapter();
            TsLinkedControl::WndProc(m);
            if (!link.CustomColor()) SetColor(clWindow);
            if (!link.CustomFont()) Font().SetColor(clWindowText);
            if (HandleAllocated()) RedrawWindow(handle_, nullptr, nullptr, kRedrawAll);
            return;
        case cmdRefresh:
            if (!FromOwnManager(link, m.LParam)) break;
            TsLinkedControl::WndProc(m);
            RefreshAdapter();
            // A list that does not show now (its form frozen for the change, or hidden) is
            // painted when it shows.
            if (HandleAllocated() && IsWindowVisible(handle_)) RedrawWindow(handle_, nullptr, nullptr, kRedrawAll);
            return;
        default:
            break;
        }
    }
    if ((m.Msg == LB_GETTEXT || m.Msg == LB_GETTEXTLEN) && IsVirtual()) {
        // A virtual box keeps no texts: the data event gives them.
        const std::string text = LineText(static_cast<int>(m.WParam));
        // The copied text includes its NUL; the result is the length without it.
        if (m.Msg == LB_GETTEXT && m.LParam) memcpy(reinterpret_cast<char*>(m.LParam), text.c_str(), text.size() + 1);
        m.Result = static_cast<LRESULT>(text.size());
        return;
    }
    if (m.Msg == CN_DRAWITEM) {
        DrawItemMessage(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam));
        m.Result = 1;
        return;
    }
    if (m.Msg == WM_PRINT && PrintDC && m.WParam) {
        Print(reinterpret_cast<HDC>(m.WParam));
        m.Result = 1;
        return;
    }
    if (m.Msg == WM_CHAR && AutoComplete && HandleAllocated()) {
        // The key press event sees the key first and may take it or change it.
        char key = static_cast<char>(m.WParam);
        if (OnKeyPress) OnKeyPress(this, key);
        m.Result = 0;
        // A lead byte comes with its trail byte, the next character in the queue.
        char trail = 0;
        MSG next;
        if (key && IsDBCSLeadByte(static_cast<BYTE>(key)) && PeekMessageA(&next, handle_, WM_CHAR, WM_CHAR, PM_REMOVE))
            trail = static_cast<char>(next.wParam);
        // Keys the search does not use reach the default handler in their possibly changed form.
        if (!key || SearchKey(key, trail)) return;
        m.WParam = static_cast<unsigned char>(key);
        DefaultHandler(m);
        return;
    }
    const bool skinned = ControlIsReady(this) && link.Skinned();
    // SkinnedWndProc returning false means the message has been handled.
    if (skinned && !SkinnedWndProc(m)) return;
    TsLinkedControl::WndProc(m);
    switch (m.Msg) {
    case CM_ENABLEDCHANGED:
        // The client area and the border show the new state at once.
        if (skinned && HandleAllocated())
            RedrawWindow(handle_, nullptr, nullptr, kRedrawAll | RDW_ERASENOW | RDW_UPDATENOW);
        ApplyColumnWidth();
        break;
    case WM_SIZE:
        ApplyColumnWidth();
        break;
    case CM_FONTCHANGED:
        if (HandleAllocated() && !parenting_) {
            // The lines' height follows the font, also into a new window (skinned or not: the
            // height kept otherwise is the default one).
            if (Style() == lbStandard) {
                // The first item's rectangle gives the height the window itself took for the new
                // font.
                RECT first{};
                if (SendMessageA(handle_, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)) != LB_ERR)
                    SetItemHeight(first.bottom - first.top);
            }
            if (skinned) RedrawWindow(handle_, nullptr, nullptr, kRedrawAll);
        }
        break;
    case CM_SHOWINGCHANGED:
        RefreshAdapter();
        break;
    case WM_WINDOWPOSCHANGING:
        // A background changed before a move or resize is repainted at once.
        if (skinned && link.BGChanged && HandleAllocated())
            RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
        break;
    case LB_SETCURSEL:
        // A changed selection may scroll the list, so the skinned bars are updated.
        if (adapter_) UpdateScrolls(adapter_, true);
        break;
    case CM_COLORCHANGED:
        if (skinned) link.UpdateControlColors();
        break;
    default:
        break;
    }
    // Runs only for messages that were not returned earlier.
    boundLabel_->FollowControl(m.Msg, disabledKind_);
}

bool TsAlphaListBox::SkinnedWndProc(TMessage& m)
{
    TsCommonData& link = SkinData();
    switch (m.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGING:
        // Not during loading or creation, when size changes are not yet real.
        if (!InState(csLoading) && !InState(csCreating)) link.BGChanged = true;
        break;
    case WM_PAINT:
        // Nothing is drawn while the engine locks repainting; the window counts as painted,
        // or it would ask again at once.
        if (RepaintLocked) {
            // Only a real paint (no DC in WParam) validates the window.
            if (!m.WParam) ValidateRect(handle_, nullptr);
            return false;
        }
        break;
    case WM_PRINTCLIENT:
    case WM_ERASEBKGND:
        if (RepaintLocked) {
            // WM_ERASEBKGND returns 1, so the background counts as erased.
            m.Result = m.Msg == WM_ERASEBKGND ? 1 : 0;
            return false;
        }
        break;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
        link.BGChanged = true;
        break;
    default:
        break;
    }
    return true;
}

// Does nothing while a skinned box is updating or when it is empty. The selection colours apply
// unless an owner-draw handler paints; they also mark the current item while the box lacks focus.
// The text of a disabled box takes the average of font and background colour.
void TsAlphaListBox::DrawItemMessage(const DRAWITEMSTRUCT& draw)
{
    TsCommonData& link = SkinData();
    link.Updating = link.GetUpdating();
    if (link.Updating && link.Skinned()) return;
    if (Count() == 0) return;
    TCanvas& canvas = ItemCanvas();
    canvas.Font() = Font();
    canvas.Brush().SetColor(Color());
    // The canvas is bound to the item's DC only for DrawItem and released afterwards.
    canvas.SetHandle(draw.hDC);
    const int index = static_cast<int>(draw.itemID);
    if ((!IsOwnerDraw() || !OnDrawItem) && index >= 0 &&
        ((draw.itemState & ODS_SELECTED) || (index == ItemIndex() && !Focused()))) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
    } else if (!link.CustomFont()) {
        canvas.Font().SetColor(Enabled() ? Font().Color() : AverageColor(Font().Color(), Color()));
    }
    DrawItem(index, draw.rcItem, draw.itemState);
    canvas.SetHandle(nullptr);
}

// Builds the DRAWITEMSTRUCT the window would send and routes it through CN_DRAWITEM, so a printed
// or repainted item takes the same path as a window-drawn one. Items outside the DC's clip are
// skipped.
void TsAlphaListBox::RepaintItem(int index, HDC dc)
{
    RECT r = ItemRect(index);
    if (!RectVisible(dc, &r)) return;
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(handle_));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    if (MultiSelect() && SendMessageA(handle_, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0)
        draw.itemState |= ODS_SELECTED;
    if (Focused() && index == ItemIndex()) draw.itemState |= ODS_SELECTED | ODS_FOCUS;
    draw.hwndItem = handle_;
    draw.hDC = dc;
    draw.rcItem = r;
    draw.itemData = static_cast<ULONG_PTR>(SendMessageA(handle_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

void TsAlphaListBox::Print(HDC dc)
{
    TsCommonData& link = SkinData();
    const int saved = SaveDC(dc);
    POINT origin;
    GetWindowOrgEx(dc, &origin);
    // Moves the origin by 2 on each axis past the border, which the clip below removes again on
    // each side (width − 4).
    SetWindowOrgEx(dc, origin.x - 2, origin.y - 2, nullptr);
    RECT client;
    GetClientRect(handle_, &client);
    const HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    // Uses the cache image's size when it has one and the control's size otherwise, less any
    // visible scroll bar.
    int width = link.FCacheBmp && link.FCacheBmp->Width() > 0 ? link.FCacheBmp->Width() : Width();
    int height = link.FCacheBmp && link.FCacheBmp->Height() > 0 ? link.FCacheBmp->Height() : Height();
    if (adapter_ && adapter_->VertBar->Visible) width -= GetScrollMetric(adapter_->VertBar.get(), true, true);
    if (adapter_ && adapter_->HorzBar->Visible) height -= GetScrollMetric(adapter_->HorzBar.get(), true, true);
    IntersectClipRect(dc, 0, 0, width - 4, height - 4);
    for (int i = Count() - 1; i >= 0; --i)
        RepaintItem(i, dc);
    RestoreDC(dc, saved);
}

void TsAlphaListBox::SetItemHeight(int height)
{
    // Heights of zero or less, and an unchanged height, are ignored.
    if (height <= 0 || height == itemHeight_) return;
    itemHeight_ = height;
    TListBox::SetItemHeight(height);
    // Outside loading, the window is recreated so it takes the new height.
    if (HandleAllocated() && !InState(csLoading)) RecreateWnd();
}

void TsAlphaListBox::SetParent(TWinControl* parent)
{
    // The class library makes the window before it hands the parent's font on: that font is
    // the box's first one, not a change of it.
    struct TParenting {
        // The initializer sets parenting_ to true and binds this reference to it; the destructor
        // clears it again however SetParent ends. WndProc skips CM_FONTCHANGED while it is set.
        bool& on;
        ~TParenting() { on = false; }
    } const parenting{parenting_ = true};
    TsLinkedControl::SetParent(parent);
}

// Repaints the previously current item, since its highlight depends on being current. It paints
// into PrintDC while printing and into a window DC otherwise. An index that was out of range gets
// no repaint.
void TsAlphaListBox::SetItemIndex(int index)
{
    const int before = ItemIndex();
    if (index == before) return;
    TListBox::SetItemIndex(index);
    if (!HandleAllocated() || before < 0 || before >= Count()) return;
    if (PrintDC) {
        RepaintItem(before, PrintDC);
        return;
    }
    const TWindowDC dc(handle_);
    RepaintItem(before, dc.get());
}
