/*
 * Implements the control tree: TControl covers windowless controls with bounds, font, colour,
 * reading direction, message hooks and mouse events, and TWinControl wraps a native window that it
 * creates on demand, subclasses to MainWndProc and finds again through a process-wide table. A
 * message goes from MainWndProc through drag tracking to WindowProc, which runs the hook chain,
 * then WndProc overrides, and ends in DefaultHandler, the window's original procedure. A parent
 * reflects WM_COMMAND, WM_NOTIFY, owner-draw and colour messages back to the child's control as
 * CN_ messages, and passes mouse and paint messages on to its windowless children. Windows are
 * made parent first and then children after CreateWnd, and destroyed children first, each through
 * DestroyWnd while the window still exists; WM_NCDESTROY detaches the control.
 */
#include "gui/Controls.h"

#include <windowsx.h>

#include <algorithm>
#include <unordered_map>

#include "gui/ActnList.h"
#include "gui/Automation.h"
#include "gui/DragState.h"
#include "gui/Forms.h"
#include "gui/Menus.h"
#include "gui/base/SysUtils.h"

// The linker places this symbol at the load address of the module that contains this code, so its
// address is that module's instance handle even when the module is a DLL.
extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE LibraryInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

// A negative GetKeyState value means the key was down when the current message was queued, which
// is not always the physical state at this moment.
TShiftState KeyboardShiftState()
{
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

namespace {

// The button and Shift/Ctrl state comes from the message's own flags; Alt has no MK_ flag, so it
// is read from the key state.
TShiftState MouseShiftState(WPARAM w)
{
    TShiftState s = 0;
    if (w & MK_SHIFT) s |= ssShift;
    if (w & MK_CONTROL) s |= ssCtrl;
    if (w & MK_LBUTTON) s |= ssLeft;
    if (w & MK_RBUTTON) s |= ssRight;
    if (w & MK_MBUTTON) s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// The range runs from WM_MOUSEMOVE through the middle button's double click and covers the
// client-area moves and the left, right and middle button messages.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK; }

// The controls of this module by window. Every message to a control looks its control up; a
// window property is read through the window server under Wine, one round trip per message,
// while this table is read in the process. The property stays for windows of another module of
// the process (the card library has its own table).
class TControlTable {
public:
    // Overwrites any entry left for a handle value the system hands out again.
    void Add(HWND wnd, TWinControl* control)
    {
        AcquireSRWLockExclusive(&lock_);
        controls_[wnd] = control;
        ReleaseSRWLockExclusive(&lock_);
    }
    void Remove(HWND wnd)
    {
        AcquireSRWLockExclusive(&lock_);
        controls_.erase(wnd);
        ReleaseSRWLockExclusive(&lock_);
    }
    // A shared lock lets lookups from several threads run at the same time. Returns null for an
    // unknown window, and FromHandle then falls back to the window property.
    TWinControl* Find(HWND wnd)
    {
        AcquireSRWLockShared(&lock_);
        const auto it = controls_.find(wnd);
        TWinControl* control = it == controls_.end() ? nullptr : it->second;
        ReleaseSRWLockShared(&lock_);
        return control;
    }

private:
    // SRWLOCK_INIT needs no call to initialise, so the table works from its first use.
    SRWLOCK lock_ = SRWLOCK_INIT;
    std::unordered_map<HWND, TWinControl*> controls_;
};

// A function-local static is built on first use, and C++ makes that first use thread-safe, so no
// order of static initialisation between modules matters.
TControlTable& ControlTable()
{
    static TControlTable table;
    return table;
}

} // namespace

// The CM_ and CN_ messages listed here carry pointers to controls or structures in their
// parameters. MainWndProc drops them when they arrive through InSendMessage from another thread.
bool NotificationCarriesPointer(UINT msg)
{
    switch (msg) {
    case CM_CANCELMODE:
    case CM_FOCUSCHANGED:
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
    case CM_CONTROLLISTCHANGE:
    case CM_CHANGED:
    case CN_DRAWITEM:
    case CN_MEASUREITEM:
    case CN_NOTIFY:
        return true;
    default:
        return false;
    }
}

namespace {

// Name tables for IdentToInt, which turns the identifiers read from a form description into enum
// values.
const TIdentEntry kBiDiModes[] = {{"bdLeftToRight", bdLeftToRight},
                                  {"bdRightToLeft", bdRightToLeft},
                                  {"bdRightToLeftNoAlign", bdRightToLeftNoAlign},
                                  {"bdRightToLeftReadingOnly", bdRightToLeftReadingOnly}};

const TIdentEntry kDragModes[] = {{"dmManual", dmManual}, {"dmAutomatic", dmAutomatic}};
const TIdentEntry kAligns[] = {{"alNone", alNone}, {"alTop", alTop},     {"alBottom", alBottom},
                               {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}};

// Registers the class once per module. When the class already exists the function returns at once,
// so the style of the first registration stays. DefWindowProcA serves only until Attach subclasses
// the window to MainWndProc.
void RegisterOwnClass(const std::string& name, UINT style)
{
    WNDCLASSEXA wc{};
    if (GetClassInfoExA(LibraryInstance(), name.c_str(), &wc)) return;
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = LibraryInstance();
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = name.c_str();
    if (!RegisterClassExA(&wc)) throw EComponentError("Fensterklasse " + name + " kann nicht registriert werden");
}

} // namespace

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    // Any change made to this control's font ends its inheritance of the parent's font before the
    // change is passed on.
    font_.OnChange = [this] {
        parentFont_ = false;
        NotifyFontChanged();
    };
}

// csDestroying is set first so that the parent's RemoveControl skips CM_CONTROLLISTCHANGE for a
// half-destroyed control. A drag in progress is cancelled and the action is unlinked before the
// parent lets go of the control.
TControl::~TControl()
{
    SetState(csDestroying);
    if (Dragging()) EndDrag(false);
    SetAction(nullptr);
    if (parent_) parent_->RemoveControl(this);
}

// The old parent removes the control before the new one inserts it. Font and reading direction are
// taken over only once parent_ is set by InsertControl.
void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("Ein Steuerelement kann nicht sein eigener Parent sein");
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
    if (parent && parentFont_) ParentFontChanged();
    if (parent && parentBiDiMode_) ParentBiDiModeChanged();
}

// Assigning the parent's font would also copy the parent's OnChange, which points at the parent.
// This control's own handler is moved out and put back so that later changes still reach this
// control.
void TControl::ParentFontChanged()
{
    if (!parentFont_ || !parent_) return;
    auto keep = std::move(font_.OnChange);
    font_ = parent_->font_;
    font_.OnChange = std::move(keep);
    NotifyFontChanged();
}

void TControl::NotifyFontChanged()
{
    FontChanged();
    Perform(CM_FONTCHANGED);
}

// An explicit mode ends inheritance. Children that inherit follow the change, and their own
// SetBiDiMode passes it down to their children in turn.
void TControl::SetBiDiMode(TBiDiMode mode)
{
    parentBiDiMode_ = false;
    if (mode == biDiMode_) return;
    biDiMode_ = mode;
    Perform(CM_BIDIMODECHANGED);
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : w->controls_)
            c->ParentBiDiModeChanged();
}

void TControl::SetParentBiDiMode(bool v)
{
    parentBiDiMode_ = v;
    if (v) ParentBiDiModeChanged();
}

// SetBiDiMode clears parentBiDiMode_, so the flag is set again after taking the parent's mode.
// When the modes are already equal, nothing is sent.
void TControl::ParentBiDiModeChanged()
{
    if (!parentBiDiMode_ || !parent_ || parent_->biDiMode_ == biDiMode_) return;
    SetBiDiMode(parent_->biDiMode_);
    parentBiDiMode_ = true;
}

// Under right-to-left alignment the horizontal alignment is mirrored: DT_RIGHT is removed, which
// means left because DT_LEFT is 0, and text that is neither right nor centred gets DT_RIGHT. For
// example, DT_LEFT | DT_VCENTER becomes DT_RIGHT | DT_VCENTER, while DT_CENTER stays as it is.
UINT TControl::DrawTextBiDiModeFlags(UINT flags) const
{
    if (UseRightToLeftAlignment()) {
        if ((flags & DT_RIGHT) == DT_RIGHT) flags &= ~static_cast<UINT>(DT_RIGHT);
        else if ((flags & DT_CENTER) != DT_CENTER) flags |= DT_RIGHT;
    }
    return flags | DrawTextBiDiModeFlagsReadingOnly();
}

// The control's own address goes in lParam, which puts CM_CHANGED among the messages that carry a
// pointer.
void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

void TControl::SetParentFont(bool v)
{
    parentFont_ = v;
    if (v) ParentFontChanged();
}

// The old area is erased even under an opaque control, because the control may no longer cover
// that area after it moves. Invalidate then marks the new area.
void TControl::SetBounds(int left, int top, int width, int height)
{
    if (parent_ && parent_->HandleAllocated() &&
        (left_ != left || top_ != top || width_ != width || height_ != height)) {
        RECT old = BoundsRect(); // erased even under an opaque control: it may not cover it any more
        InvalidateRect(parent_->Handle(), &old, TRUE);
    }
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (parent_) Invalidate();
}

void TControl::SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }

// A control with a window asks the system. A windowless control adds its offset inside its parent
// and asks the parent. For example, a graphic control at (10,20) in a windowed parent whose client
// starts at screen (100,200) maps (1,1) to (111,221).
POINT TControl::ClientToScreen(POINT p) const
{
    if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->handle_) {
        ::ClientToScreen(w->handle_, &p);
        return p;
    }
    if (!parent_) return p;
    return parent_->ClientToScreen(POINT{p.x + left_, p.y + top_});
}

// Subtracts the screen position of the client origin, so it works for windowless controls as well.
POINT TControl::ScreenToClient(POINT p) const
{
    POINT origin = ClientToScreen(POINT{0, 0});
    return POINT{p.x - origin.x, p.y - origin.y};
}

// The parent is invalidated as a whole, because a windowless control is drawn by its parent.
void TControl::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    if (parent_) parent_->Invalidate();
    Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
}

// True only when this control and every ancestor are visible. It says nothing about whether any
// windows exist.
bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

// Repaints even when the state does not change, but sends CM_ENABLEDCHANGED only on a real change.
void TControl::SetEnabled(bool enabled)
{
    const bool changed = enabled != enabled_;
    enabled_ = enabled;
    Invalidate();
    if (changed) Perform(CM_ENABLEDCHANGED, enabled ? 1 : 0);
}

void TControl::SetCaption(const std::string& caption)
{
    if (caption == caption_) return;
    caption_ = caption;
    Invalidate();
    Perform(CM_TEXTCHANGED);
}

// Setting the current colour still ends ParentColor and redraws, while CM_COLORCHANGED is sent
// only when the value changes.
void TControl::SetColor(TColor color)
{
    if (color == color_ && !parentColor_) return;
    const bool changed = color != color_;
    color_ = color;
    parentColor_ = false;
    ColorChanged();
    if (changed) Perform(CM_COLORCHANGED);
}

void TControl::ColorChanged() { Invalidate(); }

void TControl::FontChanged() { Invalidate(); }

// The parent lays out all its aligned children again, not only this one.
void TControl::SetAlign(TAlign a)
{
    align_ = a;
    if (parent_) parent_->AlignControls();
}

// Goes through WindowProc rather than WndProc, so hooks see messages sent by code as well as those
// coming from the system.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    WindowProc(m);
    return m.Result;
}

void TControl::WindowProc(TMessage& m)
{
    if (hooks_.empty()) {
        WndProc(m);
        return;
    }
    // A snapshot: hooks added meanwhile see the next message; removed ones are skipped.
    const auto chain = hooks_;
    CallChain(chain, chain.size(), m);
}

// Walks the chain from the newest hook to the oldest. Each hook's inherited call continues with
// the next older hook that has not been removed, and the bottom of the chain is WndProc. With
// hooks A and then B, B runs first, its inherited runs A, and A's inherited runs WndProc; a hook
// that never calls inherited ends the message there.
void TControl::CallChain(const std::vector<std::shared_ptr<THookEntry>>& chain, size_t level, TMessage& m)
{
    while (level > 0 && chain[level - 1]->removed)
        --level;
    if (level == 0) {
        WndProc(m);
        return;
    }
    const std::shared_ptr<THookEntry> entry = chain[level - 1]; // kept while it runs
    // The lambda holds the chain by reference. That is valid because WindowProc's snapshot lives
    // until this whole call returns.
    const TWndMethod inherited = [this, &chain, level](TMessage& msg) { CallChain(chain, level - 1, msg); };
    entry->hook(m, inherited);
}

// Ids count up from 1 per control and are never reused, so a stale id cannot remove a newer hook.
int TControl::HookWindowProc(TWndProcHook hook)
{
    auto entry = std::make_shared<THookEntry>();
    entry->id = ++lastHookId_;
    entry->hook = std::move(hook);
    hooks_.push_back(std::move(entry));
    return lastHookId_;
}

// The entry is flagged before it is erased, because snapshots already being walked still hold it
// and must skip it. An unknown id is ignored.
void TControl::UnhookWindowProc(int id)
{
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
        if ((*it)->id == id) {
            (*it)->removed = true;
            hooks_.erase(it);
            return;
        }
}

// Marks the control's rectangle in the parent window. The area is erased first only when the
// control is not opaque.
void TControl::Invalidate()
{
    if (parent_ && parent_->HandleAllocated()) {
        RECT r = BoundsRect();
        InvalidateRect(parent_->Handle(), &r, !(controlStyle_ & csOpaque));
    }
}

void TControl::Repaint()
{
    Invalidate();
    if (parent_ && parent_->HandleAllocated()) UpdateWindow(parent_->Handle());
}

// OnClick takes precedence; the action runs only when there is no handler.
void TControl::Click()
{
    if (OnClick) OnClick(this);
    else if (action_) action_->Execute();
}

// The last control in the list is painted last and found first by GraphicControlAt, so it appears
// on top. The control must already be in its parent's list.
void TControl::BringToFront()
{
    if (!parent_) return;
    auto& v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.push_back(this);
    Invalidate();
}

// Mouse messages reach the default handler before the control's own events run.
void TControl::WndProc(TMessage& m)
{
    if (IsMouseMessage(m.Msg)) {
        DefaultHandler(m);
        MouseMessage(m);
        return;
    }
    switch (m.Msg) {
    case CM_MOUSEENTER:
        if (OnMouseEnter) OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave) OnMouseLeave(this);
        break;
    default:
        break;
    }
    DefaultHandler(m);
}

void TControl::DefaultHandler(TMessage&) {}

// The coordinates are relative to this control; for windowless controls GraphicMouseMessage has
// already shifted them.
void TControl::MouseMessage(TMessage& m)
{
    int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
    TShiftState shift = MouseShiftState(m.WParam);
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
        SetControlState(csLButtonDown);
        if (OnMouseDown) OnMouseDown(this, mbLeft, shift, x, y);
        // Automatic dragging starts on the press only after OnMouseDown has run and only when
        // StartsAutoDrag agrees.
        if (dragMode_ == dmAutomatic && !Dragging() && StartsAutoDrag(shift)) BeginDrag(false);
        break;
    case WM_LBUTTONUP: {
        const bool wasDown = (controlState_ & csLButtonDown) != 0;
        ClearControlState(csLButtonDown);
        if (OnMouseUp) OnMouseUp(this, mbLeft, shift, x, y);
        // A click needs the press to have started in this control and the release to fall inside
        // its bounds. With a width of 80, a release at x = 80 gives no click.
        if (wasDown && ClickOnMouseUp() && x >= 0 && y >= 0 && x < width_ && y < height_) Click();
        break;
    }
    case WM_LBUTTONDBLCLK:
        if (OnDblClick) OnDblClick(this);
        break;
    case WM_RBUTTONDOWN:
        if (OnMouseDown) OnMouseDown(this, mbRight, shift, x, y);
        break;
    case WM_RBUTTONUP:
        if (OnMouseUp) OnMouseUp(this, mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
        if (OnMouseDown) OnMouseDown(this, mbMiddle, shift, x, y);
        break;
    case WM_MBUTTONUP:
        if (OnMouseUp) OnMouseUp(this, mbMiddle, shift, x, y);
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove) OnMouseMove(this, shift, x, y);
        break;
    default:
        break;
    }
}

// Names match without regard to case. ShowHint and ParentShowHint are accepted and ignored.
// PopupMenu and Action are only stored by name and resolved in Loaded, when the owner's other
// components exist. A name starting with "Font." goes to the font.
void TControl::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "Left")) SetLeft(v.AsInt());
    else if (SameText(name, "Top")) SetTop(v.AsInt());
    else if (SameText(name, "Width")) SetWidth(v.AsInt());
    else if (SameText(name, "Height")) SetHeight(v.AsInt());
    else if (SameText(name, "ClientWidth")) SetClientSize(v.AsInt(), ClientHeight());
    else if (SameText(name, "ClientHeight")) SetClientSize(ClientWidth(), v.AsInt());
    else if (SameText(name, "Caption") || SameText(name, "Text")) SetCaption(v.AsString());
    else if (SameText(name, "Hint")) SetHint(v.AsString());
    else if (SameText(name, "ShowHint") || SameText(name, "ParentShowHint")) {
    } else if (SameText(name, "Visible")) SetVisible(v.AsBool());
    else if (SameText(name, "Enabled")) SetEnabled(v.AsBool());
    else if (SameText(name, "Color")) SetColor(IdentToColor(v));
    else if (SameText(name, "ParentColor")) parentColor_ = v.AsBool();
    else if (SameText(name, "ParentFont")) SetParentFont(v.AsBool());
    else if (SameText(name, "Align")) SetAlign(static_cast<TAlign>(IdentToInt(v, kAligns, name)));
    else if (SameText(name, "PopupMenu")) popupMenuName_ = v.AsIdent();
    else if (SameText(name, "Action")) actionName_ = v.AsIdent();
    else if (SameText(name, "DragMode")) dragMode_ = static_cast<TDragMode>(IdentToInt(v, kDragModes, name));
    else if (SameText(name, "BiDiMode")) SetBiDiMode(static_cast<TBiDiMode>(IdentToInt(v, kBiDiModes, name)));
    else if (SameText(name, "ParentBiDiMode")) SetParentBiDiMode(v.AsBool());
    else if (name.size() > 5 && SameText(name.substr(0, 5), "Font.")) {
        // A font property the font does not know is reported with its full name, prefix included.
        if (!font_.SetProperty(name.substr(5), v)) UnknownProperty(name);
    } else TComponent::SetProperty(name, v);
}

void TControl::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    if (SameText(event, "OnClick")) OnClick = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnDblClick")) OnDblClick = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnMouseDown")) OnMouseDown = h.As<TMouseEvent>(event);
    else if (SameText(event, "OnMouseUp")) OnMouseUp = h.As<TMouseEvent>(event);
    else if (SameText(event, "OnMouseMove")) OnMouseMove = h.As<TMouseMoveEvent>(event);
    else if (SameText(event, "OnMouseEnter")) OnMouseEnter = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnMouseLeave")) OnMouseLeave = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnStartDrag")) OnStartDrag = h.As<TStartDragEvent>(event);
    else if (SameText(event, "OnEndDrag")) OnEndDrag = h.As<TEndDragEvent>(event);
    else if (SameText(event, "OnDragOver")) OnDragOver = h.As<TDragOverEvent>(event);
    else if (SameText(event, "OnDragDrop")) OnDragDrop = h.As<TDragDropEvent>(event);
    else TComponent::SetEventHandler(event, h);
}

// References by name are resolved after the owner's components have all been read. A name that
// finds no component of the right type throws instead of leaving the reference empty.
void TControl::Loaded()
{
    TComponent::Loaded();
    ClearControlState(csReadingState);
    if (!popupMenuName_.empty()) {
        TComponent* root = Owner();
        TComponent* c = root ? root->FindComponent(popupMenuName_) : nullptr;
        popupMenu_ = dynamic_cast<TPopupMenu*>(c);
        if (!popupMenu_) throw EComponentError("Popup-Menü " + popupMenuName_ + " nicht gefunden");
    }
    if (!actionName_.empty()) {
        TComponent* root = Owner();
        auto* action = dynamic_cast<TBasicAction*>(root ? root->FindComponent(actionName_) : nullptr);
        if (!action) throw EComponentError("Aktion " + actionName_ + " nicht gefunden");
        SetAction(action);
    }
}

// Drops the popup menu reference when the notified component is that menu.
void TControl::Notification(TComponent* c)
{
    if (c == popupMenu_) popupMenu_ = nullptr;
}

// Only a windowed component can become the parent; any other parent component is ignored.
void TControl::SetParentComponent(TComponent* parent)
{
    if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

// Climbs to the topmost ancestor and returns it only when it is a form; otherwise it returns null.
TForm* GetParentForm(const TControl* control)
{
    const TControl* c = control;
    while (c && c->Parent())
        c = c->Parent();
    return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { brush_.SetColor(color_); }

// The form is told first so that it forgets this control, for example as its focus. The window
// goes before the children are orphaned; the children themselves are not freed here.
TWinControl::~TWinControl()
{
    SetState(csDestroying);
    if (TForm* form = GetParentForm(this); form && static_cast<TControl*>(form) != this) form->ControlDestroyed(this);
    DestroyHandle();
    for (TControl* c : controls_)
        c->parent_ = nullptr;
    controls_.clear();
}

// The window is destroyed while the object is still complete, so a derived DestroyWnd override
// still runs. During the destructor, virtual calls reach only this class's version.
// DestructionPrepared keeps this from running twice.
void TWinControl::BeforeDestruction()
{
    if (DestructionPrepared()) return;
    TControl::BeforeDestruction();
    DestroyHandle();
}

// The table holds this module's controls. The window property still finds controls whose windows
// belong to another module of the process.
TWinControl* TWinControl::FromHandle(HWND wnd)
{
    if (!wnd) return nullptr;
    if (TWinControl* c = ControlTable().Find(wnd)) return c;
    return static_cast<TWinControl*>(GetPropA(wnd, kObjectProperty));
}

// Creates the window on first use, along with the windows of its parents and children.
HWND TWinControl::Handle()
{
    if (!handle_) CreateHandle();
    return handle_;
}

// A windowed child gets its window at once when this control has one, except while loading. An
// aligned child makes the whole layout run again.
void TWinControl::InsertControl(TControl* c)
{
    c->parent_ = this;
    controls_.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c); w && handle_ && !InState(csLoading)) w->CreateHandle();
    if (c->align_ != alNone) AlignControls();
    c->Invalidate();
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(c), 1);
}

// When the removed graphic child holds the mouse, the capture is released so that this window
// stops taking mouse input for it. A windowed child loses its window but stays a valid object.
void TWinControl::RemoveControl(TControl* c)
{
    if (!InState(csDestroying)) Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(c), 0);
    if (c == mouseControl_) mouseControl_ = nullptr;
    if (c == captureControl_) {
        captureControl_ = nullptr;
        if (handle_ && GetCapture() == handle_) ReleaseCapture();
    }
    c->Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    c->parent_ = nullptr;
}

// Control ids count up from 100 for the whole process and are masked to 15 bits. For example, the
// counter value 0x8064 gives id 0x64. WM_MEASUREITEM finds the item's window by this id.
void TWinControl::CreateParams(TCreateParams& p)
{
    p.style = WS_CHILD | WS_CLIPSIBLINGS;
    if (visible_) p.style |= WS_VISIBLE;
    if (!enabled_) p.style |= WS_DISABLED;
    if (tabStop_) p.style |= WS_TABSTOP;
    p.x = left_;
    p.y = top_;
    p.width = width_;
    p.height = height_;
    if (parent_) p.parent = parent_->Handle();
    static UINT_PTR nextId = 100;
    p.menu = reinterpret_cast<HMENU>(nextId++ & 0x7FFF);
}

namespace {
// The control whose window CreateWindowEx is making on this thread, until the window exists.
thread_local TWinControl* creatingControl = nullptr;
} // namespace

// HCBT_CREATEWND arrives before the new window receives WM_NCCREATE, so attaching here lets the
// control handle its own creation messages, for example WM_MEASUREITEM during creation.
LRESULT CALLBACK TWinControl::CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && creatingControl) {
        // The first window made is the control's own; windows its class makes inside are not.
        std::exchange(creatingControl, nullptr)->Attach(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Making the parent's window also makes the windows of all its children, this one among them, so
// handle_ is checked again afterwards.
void TWinControl::CreateHandle()
{
    if (handle_) return;
    if (parent_) parent_->Handle();
    if (handle_) return;
    TCreateParams p;
    CreateParams(p);
    if (p.ownClass) RegisterOwnClass(p.className, p.classStyle);
    HWND wnd = nullptr;
    {
        // The outer control is saved and put back, because creating a window may create another
        // control's window in between.
        TWinControl* outer = std::exchange(creatingControl, this);
        HHOOK hook = SetWindowsHookExA(WH_CBT, &TWinControl::CreationHook, nullptr, GetCurrentThreadId());
        wnd = CreateWindowExA(p.exStyle, p.className.c_str(), caption_.c_str(), p.style, p.x, p.y, p.width, p.height,
                              p.parent, p.menu, LibraryInstance(), nullptr);
        if (hook) UnhookWindowsHookEx(hook);
        creatingControl = outer;
    }
    if (!wnd) throw EComponentError("Fenster für " + Name() + " (" + ClassName() + ") kann nicht erstellt werden");
    // Attaches here only when the hook could not do it, for example when SetWindowsHookExA failed.
    if (!handle_) Attach(wnd);
    // CreateWnd runs before the children get windows, and the layout runs after them, when every
    // child window exists to be placed.
    CreateWnd();
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
    AlignControls();
}

// The sibling window above this one is recorded, because the new window would otherwise land in a
// different place in the z-order. Focus is restored only when the old window had it.
void TWinControl::RecreateWnd()
{
    if (!handle_) return;
    const bool focused = Focused();
    HWND above = parent_ ? GetWindow(handle_, GW_HWNDPREV) : nullptr;
    DestroyHandle();
    CreateHandle();
    // Back to its place among its siblings.
    if (parent_) SetWindowPos(handle_, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (focused) SetFocus();
}

// Registers the window both as a property and in the table, and subclasses it, keeping the old
// procedure for DefaultHandler. A named control also publishes its name as a global atom in a
// window property.
void TWinControl::Attach(HWND wnd)
{
    handle_ = wnd;
    SetPropA(wnd, kObjectProperty, this);
    ControlTable().Add(wnd, this);
    defWndProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::MainWndProc)));
    if (!Name().empty()) {
        nameAtom_ = GlobalAddAtomA(Name().c_str());
        SetPropA(wnd, kNameProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(nameAtom_)));
    }
}

// A new window gets the control's font. FALSE skips redrawing, because the window has not been
// painted yet.
void TWinControl::CreateWnd() { SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE); }

// Saves the window text before the window goes, so Caption() keeps working and a recreated window
// gets the same text back. The buffer has one extra byte for the terminating zero.
void TWinControl::DestroyWnd()
{
    int n = GetWindowTextLengthA(handle_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(handle_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    caption_ = s;
}

// Without a window there is nothing to do. Otherwise each child saves its state and loses its
// window before this control does.
void TWinControl::DestroyHandle()
{
    if (!handle_) return;
    // The children first, so that each keeps what its window held.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
    DestroyWindowHandle(); // WM_NCDESTROY detaches this control
    handle_ = nullptr;
}

void TWinControl::DestroyWindowHandle() { DestroyWindow(handle_); }

// Called at WM_NCDESTROY, the last message a window receives. The original window procedure goes
// back in, and the hover and capture state is cleared so that a later window starts fresh.
void TWinControl::Detach()
{
    if (!handle_) return;
    ControlTable().Remove(handle_);
    RemovePropA(handle_, kObjectProperty);
    if (nameAtom_) {
        RemovePropA(handle_, kNameProperty);
        GlobalDeleteAtom(nameAtom_);
        nameAtom_ = 0;
    }
    SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defWndProc_));
    handle_ = nullptr;
    mouseInside_ = false;
    mouseControl_ = captureControl_ = nullptr;
}

// The single window procedure for every attached window. A window no longer known to any control
// is left to the system's default handling.
LRESULT CALLBACK TWinControl::MainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWinControl* c = FromHandle(wnd);
    if (!c) return DefWindowProcA(wnd, msg, wParam, lParam);
    // A control or a structure of this process cannot come from another thread or process.
    if (NotificationCarriesPointer(msg) && InSendMessage()) return 0;
    TMessage m{msg, wParam, lParam, 0};
    try {
        // A drag going on through this window sees the mouse first, whatever the control does.
        if (DragTrackMessage(*c, m)) return m.Result;
        c->WindowProc(m);
    } catch (const std::exception& e) {
        // An exception that escapes an event handler is shown, and the program goes on.
        Application->ShowException(e);
    }
    // Detaching comes only after the control has handled WM_NCDESTROY, so its handlers still see a
    // complete control.
    if (msg == WM_NCDESTROY) c->Detach();
    return m.Result;
}

// Passes the message to the original procedure. Without a window, Result stays 0.
void TWinControl::DefaultHandler(TMessage& m)
{
    if (handle_ && defWndProc_) m.Result = CallWindowProcA(defWndProc_, handle_, m.Msg, m.WParam, m.LParam);
}

// With ParentColor set, the parent's colour is used, so this shares one brush object with whatever
// colour currently applies.
HBRUSH TWinControl::BackgroundBrush()
{
    TColor c = parentColor_ && parent_ ? parent_->color_ : color_;
    brush_.SetColor(c);
    return brush_.Handle();
}

// TME_LEAVE reports leaving only once. The flag chosen decides whether leaving the client area or
// the frame is reported.
void TWinControl::TrackPart(bool nonClient)
{
    trackingNonClient_ = nonClient;
    TRACKMOUSEEVENT t{sizeof t, static_cast<DWORD>(TME_LEAVE | (nonClient ? TME_NONCLIENT : 0)), handle_, 0};
    TrackMouseEvent(&t);
}

// The old child hears CM_MOUSELEAVE before the new one hears CM_MOUSEENTER.
void TWinControl::SetMouseControl(TControl* c)
{
    if (c == mouseControl_) return;
    TControl* old = std::exchange(mouseControl_, c);
    if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
    if (c) c->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(c));
}

// Keeps hover state: enter and leave for the window itself, and enter and leave for the windowless
// child under the pointer.
void TWinControl::TrackMouse(const TMessage& m)
{
    if (!handle_) return;
    switch (m.Msg) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        // The first move over the client area or the frame is the entering; a move from one
        // part to the other changes what the system watches.
        const bool nonClient = m.Msg == WM_NCMOUSEMOVE;
        retracks_ = 0;
        if (!mouseInside_) {
            mouseInside_ = true;
            TrackPart(nonClient);
            Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
        } else if (nonClient != trackingNonClient_) {
            TrackPart(nonClient);
        }
        // A CM_MOUSEENTER handler may destroy the window, so the handle is checked again before it
        // is used.
        if (!handle_) return;
        POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        SetMouseControl(nonClient ? nullptr : GraphicControlAt(p, true));
        break;
    }
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE: {
        // The system reports leaving the watched part only; the hover ends when the pointer is
        // over another window. A report about a part no longer watched is stale.
        if (!mouseInside_ || (m.Msg == WM_NCMOUSELEAVE) != trackingNonClient_) break;
        POINT cursor;
        GetCursorPos(&cursor);
        // A leave report while the pointer is still over this window means it moved between the
        // client area and the frame. Tracking is set again for the part now under it, for example
        // the frame when the hit test gives HTBORDER. After three such reports without a move in
        // between, the control is treated as left.
        if (WindowFromPoint(cursor) == handle_ && ++retracks_ <= 3) {
            LRESULT hit = SendMessageA(handle_, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y));
            TrackPart(hit != HTCLIENT);
            break;
        }
        mouseInside_ = false;
        SetMouseControl(nullptr);
        Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
        break;
    }
    default:
        break;
    }
}

// Passes a mouse message to the graphic child that holds the capture, or else to the enabled one
// under the point, with the coordinates moved into the child. For example, (50,30) over a child at
// (40,20) becomes (10,10). A child with csCaptureMouse captures on a left press, so it still gets
// moves and the release outside its area.
bool TWinControl::GraphicMouseMessage(TMessage& m)
{
    if (!IsMouseMessage(m.Msg) || m.Msg == WM_MOUSEWHEEL) return false;
    POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    TControl* g = captureControl_ ? captureControl_ : GraphicControlAt(p);
    if (!g) return false;
    if (m.Msg == WM_LBUTTONDOWN && !captureControl_ && (g->ControlStyle() & csCaptureMouse)) {
        captureControl_ = g;
        SetCapture(handle_);
    } else if (m.Msg == WM_LBUTTONUP && captureControl_) {
        // Released before the control runs its click, which may free this window.
        captureControl_ = nullptr;
        if (GetCapture() == handle_) ReleaseCapture();
    }
    m.Result = g->Perform(m.Msg, m.WParam, MAKELPARAM(p.x - g->Left(), p.y - g->Top()));
    return true;
}

// One BeginPaint serves both the native painting and the graphic children drawn on top of it.
void TWinControl::PaintWithGraphicChildren(TMessage& m)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    DefaultHandler(paint); // the system's controls paint into a DC given with WM_PAINT
    PaintControls(dc);
    EndPaint(handle_, &ps);
    m.Result = 0;
}

void TWinControl::WndProc(TMessage& m)
{
    TrackMouse(m);
    if (GraphicMouseMessage(m)) return;
    switch (m.Msg) {
    case WM_CAPTURECHANGED:
        // A capture taken by another window ends the capture of any graphic child.
        if (reinterpret_cast<HWND>(m.LParam) != handle_) captureControl_ = nullptr;
        break;
    case WM_MOUSEWHEEL:
        // A non-zero CM_MOUSEWHEEL result means a handler used the wheel, so the window's own
        // scrolling does not run.
        if (Perform(CM_MOUSEWHEEL, m.WParam, m.LParam)) {
            m.Result = 0;
            return;
        }
        break;
    case WM_SETTEXT:
        DefaultHandler(m);
        // CM_TEXTCHANGED is sent only when the window accepted the text.
        if (m.Result) Perform(CM_TEXTCHANGED);
        return;
    case CM_INVALIDATE:
        if (handle_) InvalidateRect(handle_, nullptr, TRUE);
        return;
    case CM_CONTROLLISTCHANGE:
        // A change among the children of a container reaches every parent up to the form.
        if (parent_) parent_->WindowProc(m);
        break;
    case WM_PAINT:
        // A non-zero WParam means a DC is already given, as PaintControls and PaintTo do. Only a
        // window that has visible graphic children takes the combined path.
        if (!m.WParam && handle_ && std::any_of(controls_.begin(), controls_.end(), [](TControl* c) {
                return c->Visible() && dynamic_cast<TGraphicControl*>(c);
            })) {
            PaintWithGraphicChildren(m);
            return;
        }
        break;
    case WM_PRINTCLIENT:
        DefaultHandler(m);
        PaintControls(reinterpret_cast<HDC>(m.WParam));
        return;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A notification from a child window goes back to that child's control as a CN_ message. A
        // message about this window itself is not reflected.
        if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(m.LParam)); c && c != this) {
            m.Result = c->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
            return;
        }
        break;
    case WM_NOTIFY:
        if (TWinControl* c = FromHandle(reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom); c && c != this) {
            m.Result = c->Perform(CN_NOTIFY, m.WParam, m.LParam);
            return;
        }
        break;
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        if (d->CtlType == ODT_MENU && TMenuItem::DrawItemMessage(*d)) {
            m.Result = TRUE;
            return;
        }
        if (TWinControl* c = d->CtlType == ODT_MENU ? nullptr : FromHandle(d->hwndItem); c && c != this) {
            m.Result = c->Perform(CN_DRAWITEM, m.WParam, m.LParam);
            return;
        }
        break;
    }
    case WM_MEASUREITEM: {
        // The item's window is found by its control id, also while it is being created.
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        if (mi->CtlType == ODT_MENU && TMenuItem::MeasureItemMessage(*mi)) {
            m.Result = TRUE;
            return;
        }
        HWND item = mi->CtlType == ODT_MENU || !handle_ ? nullptr : GetDlgItem(handle_, static_cast<int>(mi->CtlID));
        if (TWinControl* c = FromHandle(item); c && c != this) {
            m.Result = c->Perform(CN_MEASUREITEM, m.WParam, m.LParam);
            return;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(m.LParam)); c && c != this) {
            m.Result = c->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
            // A zero result from the child means it does not choose its colours, so the parent's
            // own handling goes on.
            if (m.Result) return;
        }
        break;
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORLISTBOX:
        // The brush returned here is the control's own and stays in use after return. Without own
        // colours, Result stays 0 and the parent's default colours apply.
        if (UsesOwnColors()) {
            HDC dc = reinterpret_cast<HDC>(m.WParam);
            SetTextColor(dc, ColorToRGB(font_.Color()));
            HBRUSH b = BackgroundBrush();
            SetBkColor(dc, ColorToRGB(brush_.Color()));
            m.Result = reinterpret_cast<LRESULT>(b);
        }
        return;
    case WM_CHAR:
        // OnKeyPress may change the character, or set it to 0 to swallow it.
        if (OnKeyPress) {
            char key = static_cast<char>(m.WParam);
            OnKeyPress(this, key);
            if (!key) return;
            m.WParam = static_cast<unsigned char>(key);
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        // Either handler may change the virtual key, or set it to 0 so that the window never sees
        // it.
        const TKeyEvent& ev = (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) ? OnKeyDown : OnKeyUp;
        if (ev) {
            WORD key = static_cast<WORD>(m.WParam);
            ev(this, key, KeyboardShiftState());
            if (!key) return;
            m.WParam = key;
        }
        break;
    }
    case WM_SETFOCUS:
        DefaultHandler(m);
        // The form learns of the focus before OnEnter runs, so the handler already sees the new
        // focus.
        if (TForm* form = GetParentForm(this); form && static_cast<TControl*>(form) != this) form->ChildFocused(this);
        if (OnEnter) OnEnter(this);
        return;
    case WM_KILLFOCUS:
        DefaultHandler(m);
        if (OnExit) OnExit(this);
        return;
    case WM_CONTEXTMENU:
        if (popupMenu_) {
            POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
            // (-1,-1) means the menu was asked for from the keyboard, so it opens at the control's
            // top-left corner.
            if (p.x == -1 && p.y == -1) p = ClientToScreen(POINT{0, 0});
            popupMenu_->SetPopupComponent(this);
            popupMenu_->Popup(p.x, p.y);
            return;
        }
        break;
    default:
        break;
    }
    TControl::WndProc(m);
}

// Each visible graphic child draws with the origin moved to its corner and the clip cut to its
// size. TSavedDC restores the DC before the next child.
void TWinControl::PaintControls(HDC dc)
{
    for (TControl* c : controls_) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible()) continue;
        TSavedDC saved(dc);
        OffsetViewportOrgEx(dc, g->Left(), g->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, g->Width(), g->Height());
        g->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    }
}

// ---- TGraphicControl

void TGraphicControl::WndProc(TMessage& m)
{
    // Only a WM_PAINT that carries a DC is painted here; graphic controls get such messages from
    // their parent's PaintControls.
    if (m.Msg == WM_PAINT && m.WParam) {
        TCanvas canvas; // gives the DC back when it goes
        canvas.SetHandle(reinterpret_cast<HDC>(m.WParam));
        Paint(canvas);
        m.Result = 0;
        return;
    }
    TControl::WndProc(m);
}

// Draws the window and its child windows into any DC, with this window's top-left corner at (x,
// y). The frame is drawn by hand, the client is printed through WM_PRINTCLIENT, and child windows
// follow at their own positions.
void TWinControl::PaintTo(HDC dc, int x, int y)
{
    HandleNeeded();
    TSavedDC saved(dc);
    OffsetViewportOrgEx(dc, x, y, nullptr);
    RECT window, client;
    GetWindowRect(handle_, &window);
    GetClientRect(handle_, &client);
    POINT origin{0, 0};
    ::ClientToScreen(handle_, &origin);
    // The offset of the client area inside the window rectangle, for example (2,2) for a sunken
    // client edge two pixels wide.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    RECT frame{0, 0, window.right - window.left, window.bottom - window.top};
    const LONG_PTR exStyle = GetWindowLongPtrA(handle_, GWL_EXSTYLE);
    if (exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    else if (GetWindowLongPtrA(handle_, GWL_STYLE) & WS_BORDER)
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
    OffsetViewportOrgEx(dc, dx, dy, nullptr);
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    // csPaintCopy marks the printing while it runs, so painting code can tell a copy from normal
    // drawing.
    SetControlState(csPaintCopy);
    // The client prints into a bitmap of its own, over what lies there, and is copied into the DC
    // through its clipping: printed into a DC with a clip region, Wine's buttons leave a region
    // behind on each print.
    TMemDC mem(client.right > 0 && client.bottom > 0 ? CreateCompatibleDC(dc) : nullptr);
    TBitmapHandle copy(mem ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr);
    if (copy) {
        const TSelectGuard selected(mem.get(), copy.get());
        // The bitmap starts as a copy of what already lies in the DC, so parts the control leaves
        // unpainted keep it.
        BitBlt(mem.get(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.get()));
        Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.get()), PRF_CLIENT);
        BitBlt(dc, 0, 0, client.right, client.bottom, mem.get(), 0, 0, SRCCOPY);
    } else {
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
        Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    }
    ClearControlState(csPaintCopy);
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible()) w->PaintTo(dc, w->Left(), w->Top());
}

// Searches from the last child to the first, so the topmost graphic child wins. Bounds are
// half-open: a child at x 10 with width 5 covers x 10 to 14.
TControl* TWinControl::GraphicControlAt(POINT p, bool disabledToo) const
{
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        auto* g = dynamic_cast<TGraphicControl*>(*it);
        if (g && g->Visible() && (disabledToo || g->Enabled()) && p.x >= g->Left() && p.y >= g->Top() &&
            p.x < g->Left() + g->Width() && p.y < g->Top() + g->Height())
            return g;
    }
    return nullptr;
}

// The fields change even without a window. SetWindowPos is called only when the window's rectangle
// really differs, and the children are laid out again in every case.
void TWinControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (handle_) {
        RECT r;
        GetWindowRect(handle_, &r);
        // GetWindowRect gives screen coordinates; a child window's position is compared in its
        // parent's client coordinates.
        if (GetParent(handle_) && (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD))
            MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
        // A hidden window covered nothing and uncovers nothing: the parent is not erased at
        // once (Wine would erase it and every child with a change waiting, frames included).
        const UINT defer = (GetWindowLongA(handle_, GWL_STYLE) & WS_VISIBLE) ? 0 : SWP_DEFERERASE;
        if (r.left != left || r.top != top || r.right - r.left != width || r.bottom - r.top != height)
            SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | defer);
    }
    AlignControls();
}

// Without a window, the whole width counts as client area, because no frame is known yet.
int TWinControl::ClientWidth() const
{
    if (!handle_) return width_;
    RECT r;
    GetClientRect(handle_, &r);
    return r.right;
}

int TWinControl::ClientHeight() const
{
    if (!handle_) return height_;
    RECT r;
    GetClientRect(handle_, &r);
    return r.bottom;
}

// The frame's size is added to the requested client size. For a window 104 wide with a client 100
// wide, a client width of 200 asks for a window 204 wide.
void TWinControl::SetClientSize(int width, int height)
{
    if (!handle_) {
        SetBounds(left_, top_, width, height);
        return;
    }
    RECT w, c;
    GetWindowRect(handle_, &w);
    GetClientRect(handle_, &c);
    SetBounds(left_, top_, width + (w.right - w.left) - c.right, height + (w.bottom - w.top) - c.bottom);
}

// SW_SHOWNA shows the window without activating it. Aligned siblings are laid out again, since a
// hidden control takes no room.
void TWinControl::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    if (handle_) ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
    if (parent_ && align_ != alNone) parent_->AlignControls();
    Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
    if (handle_) ShowingChanged();
}

// Tells this control and, recursively, each visible windowed child that has a window whether it is
// showing now.
void TWinControl::ShowingChanged()
{
    Perform(CM_SHOWINGCHANGED, Showing() ? 1 : 0);
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->visible_ && w->handle_) w->ShowingChanged();
}

void TWinControl::SetEnabled(bool enabled)
{
    const bool changed = enabled != enabled_;
    enabled_ = enabled;
    // Asked only when the window's state differs: each change is a round trip to the window
    // server under Wine, and a register window sets its keys' state at every step.
    if (handle_ && (IsWindowEnabled(handle_) != FALSE) != enabled) EnableWindow(handle_, enabled);
    if (changed) Perform(CM_ENABLEDCHANGED, enabled ? 1 : 0);
    // A control that becomes disabled cannot keep the focus, so the form moves it elsewhere.
    if (changed && !enabled)
        if (TForm* form = GetParentForm(this); form && static_cast<TControl*>(form) != this) form->DefocusControl(this);
}

// With a window, the text comes from the window itself, because the user or the system may have
// changed it.
std::string TWinControl::Caption() const
{
    if (!handle_) return caption_;
    int n = GetWindowTextLengthA(handle_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(handle_, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

void TWinControl::SetCaption(const std::string& caption)
{
    if (!handle_) {
        const bool changed = caption != caption_;
        caption_ = caption;
        if (changed) Perform(CM_TEXTCHANGED);
        return;
    }
    caption_ = caption;
    if (Caption() != caption) SetWindowTextA(handle_, caption.c_str()); // WM_SETTEXT: CM_TEXTCHANGED
}

// Goes through a message, so hooks and WndProc overrides can take part in invalidation.
void TWinControl::Invalidate()
{
    if (handle_) Perform(CM_INVALIDATE);
}

void TWinControl::Repaint()
{
    if (handle_) RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TWinControl::BringToFront()
{
    TControl::BringToFront();
    if (handle_) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::SetFocus()
{
    if (handle_) ::SetFocus(handle_);
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

// The window itself must be visible, and every ancestor up the chain must have a window that is
// enabled.
bool TWinControl::CanFocus() const
{
    if (!handle_ || !IsWindowVisible(handle_)) return false;
    for (const TWinControl* c = this; c; c = c->parent_)
        if (!c->handle_ || !IsWindowEnabled(c->handle_)) return false;
    return true;
}

// A set tab order is the key. An unset one (-1) uses the number of windowed children counted so
// far. The sort is stable, so equal keys keep list order: A unset, B at 0 and C unset give keys 0,
// 0 and 2, which yields A, B, C.
std::vector<TWinControl*> TWinControl::TabList() const
{
    std::vector<std::pair<int, TWinControl*>> keyed;
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            int key = w->tabOrder_ >= 0 ? w->tabOrder_ : static_cast<int>(keyed.size());
            keyed.emplace_back(key, w);
        }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TWinControl*> list;
    for (const auto& k : keyed)
        list.push_back(k.second);
    return list;
}

// The result is the position in the parent's sorted list, not the stored number.
int TWinControl::TabOrder() const
{
    if (!parent_) return tabOrder_;
    std::vector<TWinControl*> list = parent_->TabList();
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

// While reading, the value is stored as it is, since the siblings may not exist yet. Otherwise
// every sibling is renumbered 0 to n-1. For example, A, B, C with C set to 0 give C, A, B; an
// order of 9 is clamped to the last place.
void TWinControl::SetTabOrder(int order)
{
    if (!parent_ || InState(csReading)) {
        tabOrder_ = order;
        return;
    }
    std::vector<TWinControl*> list = parent_->TabList();
    list.erase(std::find(list.begin(), list.end(), this));
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->tabOrder_ = static_cast<int>(i);
}

// Children that inherit the font follow through ParentFontChanged, which returns early for
// children with a font of their own.
void TWinControl::FontChanged()
{
    if (handle_) {
        // A new colour alone keeps the font the window has: an edit control would lay its text
        // out anew for WM_SETFONT.
        const HFONT font = font_.Handle();
        if (reinterpret_cast<HFONT>(SendMessageA(handle_, WM_GETFONT, 0, 0)) != font)
            SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        Invalidate();
    }
    for (TControl* c : controls_)
        c->ParentFontChanged();
}

// Only children that use ParentColor repaint for the new colour.
void TWinControl::ColorChanged()
{
    Invalidate();
    for (TControl* c : controls_)
        if (c->parentColor_) c->ColorChanged();
}

// A negative width counts as 0. The inner rectangle shrinks on every side, so children are placed
// again.
void TWinControl::SetBorderWidth(int width)
{
    borderWidth_ = std::max(width, 0);
    AlignControls();
    Invalidate();
}

// While loading, the layout is only flagged. Otherwise all top children are placed, then bottom,
// left, right and client, each taking its band from what is left. With a 200×100 client, a top
// child 20 high and a left child 50 wide: top (0,0,200,20), left (0,20,50,80), and a client child
// gets (50,20,150,80).
void TWinControl::AlignControls()
{
    if (InState(csLoading)) {
        SetControlState(csAlignmentNeeded);
        return;
    }
    ClearControlState(csAlignmentNeeded);
    RECT r{borderWidth_, borderWidth_, ClientWidth() - borderWidth_, ClientHeight() - borderWidth_};
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->align_ != a || !c->visible_) continue;
            switch (a) {
            case alTop:
                c->SetBounds(r.left, r.top, r.right - r.left, c->height_);
                r.top += c->height_;
                break;
            case alBottom:
                r.bottom -= c->height_;
                c->SetBounds(r.left, r.bottom, r.right - r.left, c->height_);
                break;
            case alLeft:
                c->SetBounds(r.left, r.top, c->width_, r.bottom - r.top);
                r.left += c->width_;
                break;
            case alRight:
                r.right -= c->width_;
                c->SetBounds(r.right, r.top, c->width_, r.bottom - r.top);
                break;
            default:
                c->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
                break;
            }
        }
    }
    // ControlsAligned receives the rectangle that is left after all bands; client children do not
    // shrink it.
    ControlsAligned(r);
}

void TWinControl::SetProperty(const std::string& name, const TPropValue& v)
{
    if (SameText(name, "TabStop")) SetTabStop(v.AsBool());
    else if (SameText(name, "TabOrder")) SetTabOrder(v.AsInt());
    else if (SameText(name, "BorderWidth")) SetBorderWidth(v.AsInt());
    else TControl::SetProperty(name, v);
}

void TWinControl::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    if (SameText(event, "OnKeyPress")) OnKeyPress = h.As<TKeyPressEvent>(event);
    else if (SameText(event, "OnKeyDown")) OnKeyDown = h.As<TKeyEvent>(event);
    else if (SameText(event, "OnKeyUp")) OnKeyUp = h.As<TKeyEvent>(event);
    else if (SameText(event, "OnEnter")) OnEnter = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnExit")) OnExit = h.As<TNotifyEvent>(event);
    else TControl::SetEventHandler(event, h);
}

// ---- TCustomControl

void TCustomControl::CreateParams(TCreateParams& p)
{
    // A window class of its own per control class, registered by this module. WS_CLIPCHILDREN
    // keeps the control's painting off its child windows.
    TWinControl::CreateParams(p);
    p.className = std::string("Tillora") + ClassName();
    p.ownClass = true;
    p.style |= WS_CLIPCHILDREN;
}

void TCustomControl::EraseBackground(HDC dc)
{
    if ((controlStyle_ & csParentBackground) && parent_ && parent_->HandleAllocated()) {
        // The parent paints its background and its own picture where this control lies.
        POINT origin{0, 0};
        MapWindowPoints(handle_, parent_->Handle(), &origin, 1);
        POINT old{};
        // The origin is shifted so that the parent's drawing lands where this control lies inside
        // it, and it is restored after.
        OffsetWindowOrgEx(dc, origin.x, origin.y, &old);
        SendMessageA(parent_->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        SendMessageA(parent_->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        SetWindowOrgEx(dc, old.x, old.y, nullptr);
        return;
    }
    RECT r;
    GetClientRect(handle_, &r);
    ::FillRect(dc, &r, BackgroundBrush());
}

// The canvas takes the control's font and brush colour for the paint. Its DC is released again
// even when Paint throws, so the canvas never keeps a DC after the call. Graphic children are
// drawn after the control's own picture.
void TCustomControl::PaintWindow(HDC dc, bool erase)
{
    if (erase) EraseBackground(dc);
    canvas_.Font() = font_;
    canvas_.Brush().SetColor(brush_.Color());
    canvas_.SetHandle(dc);
    SetControlState(csCustomPaint);
    try {
        Paint(canvas_);
    } catch (...) {
        ClearControlState(csCustomPaint);
        canvas_.SetHandle(nullptr);
        throw;
    }
    ClearControlState(csCustomPaint);
    canvas_.SetHandle(nullptr);
    PaintControls(dc);
}

void TCustomControl::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(m.WParam));
        // Returning 1 tells the system the background is erased, so it does not erase it again.
        m.Result = 1;
        return;
    case WM_PAINT: {
        if (m.WParam) {
            PaintWindow(reinterpret_cast<HDC>(m.WParam), false);
            return;
        }
        // Without a given DC, the control paints its invalid part through a paint DC of its own.
        TPaintDC dc(handle_);
        PaintWindow(dc.get(), false);
        return;
    }
    case WM_PRINTCLIENT:
        PaintWindow(reinterpret_cast<HDC>(m.WParam), (m.LParam & PRF_ERASEBKGND) != 0);
        return;
    // After the system handles the resize, the children are laid out for the new client size.
    case WM_SIZE:
        DefaultHandler(m);
        AlignControls();
        return;
    default:
        break;
    }
    TWinControl::WndProc(m);
}
