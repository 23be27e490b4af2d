/*
 * Implements forms, the application object and the screen's system fonts on top of Win32 windows.
 * TForm turns its properties into window styles in CreateParams, builds itself from its
 * description in InitializeForm, tracks focus and scrolling, and acts either as an MDI frame that
 * owns an MDICLIENT window or as a child inside one. TApplication runs the message loop. Each
 * message is offered in turn to the MDI accelerators, the focused control's reflected key handling
 * and Tab/Enter/Esc/arrow navigation, and only then dispatched normally, with queued deletions
 * freed afterwards. Each form registers with both the screen and the application when constructed
 * and leaves both when destroyed.
 */
#include "gui/Forms.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "gui/FormReader.h"
#include "gui/HintWindow.h"
#include "gui/Menus.h"
#include "gui/Messages.h"
#include "gui/StdCtrls.h"
#include "gui/base/SysUtils.h"

namespace {

// Before the application: its forms leave the screen's list when the application frees them.
TScreen theScreen;
TApplication theApplication;

// Name-to-value tables that SetProperty uses to turn description identifiers into enumeration
// values.
const TIdentEntry kBorderStyles[] = {
    {"bsNone", bsNone},     {"bsSingle", bsSingle},         {"bsSizeable", bsSizeable},
    {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};
const TIdentEntry kPositions[] = {{"poDesigned", poDesigned},
                                  {"poDefault", poDefault},
                                  {"poDefaultPosOnly", poDefaultPosOnly},
                                  {"poDefaultSizeOnly", poDefaultSizeOnly},
                                  {"poScreenCenter", poScreenCenter},
                                  {"poDesktopCenter", poDesktopCenter},
                                  {"poMainFormCenter", poMainFormCenter},
                                  {"poOwnerFormCenter", poOwnerFormCenter}};
const TIdentEntry kFormStyles[] = {
    {"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild}, {"fsMDIForm", fsMDIForm}, {"fsStayOnTop", fsStayOnTop}};
// The first id of the MDI children (the client window numbers them for its window menu).
constexpr UINT kFirstMDIChildId = 0xFF00;
const TIdentEntry kWindowStates[] = {
    {"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}};

// Sends a message to a control and all controls inside it, depth first, until one answers
// non-zero (when `untilAnswered`); the answer.
LRESULT Broadcast(TControl* c, UINT msg, WPARAM wParam, LPARAM lParam, bool untilAnswered)
{
    // The control itself answers first, before any of its children.
    LRESULT r = c->Perform(msg, wParam, lParam);
    if (r && untilAnswered) return r;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
        // Copied: a handler may add or remove controls.
        std::vector<TControl*> children;
        for (int i = 0; i < w->ControlCount(); ++i)
            children.push_back(w->Controls(i));
        for (TControl* child : children) {
            r = Broadcast(child, msg, wParam, lParam, untilAnswered);
            if (r && untilAnswered) return r;
        }
    }
    // With untilAnswered, zero means that no control answered. Without it, the result is the value
    // of the last Perform or recursive call made.
    return untilAnswered ? 0 : r;
}

// True when c is outer or lies anywhere inside it, found by walking up the parent chain. A null c
// gives false.
bool Contains(const TControl* outer, const TControl* c)
{
    for (; c; c = c->Parent())
        if (c == outer) return true;
    return false;
}

// The key messages offered to the focused control's reflected handling before normal dispatch.
bool IsKeyMessage(UINT msg)
{
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSKEYDOWN || msg == WM_SYSCHAR;
}

// Every windowed control inside a parent, each followed by its own children, in tab order.
void CollectTabOrder(const TWinControl* parent, std::vector<TWinControl*>& list)
{
    // Depth first: a container comes before its own children, and they come before its next
    // sibling.
    for (TWinControl* c : parent->TabList()) {
        list.push_back(c);
        CollectTabOrder(c, list);
    }
}

// The entry a number of steps away in a list, wrapping around at either end.
template <class T> T Around(const std::vector<T>& list, long from, long steps)
{
    // The double modulo keeps negative positions in range. In a list of 5, from -1 with step -1
    // gives ((-2 % 5) + 5) % 5 = 3. An empty list would divide by zero, so callers must pass a
    // non-empty one.
    auto n = static_cast<long>(list.size());
    return list[static_cast<size_t>(((from + steps) % n + n) % n)];
}

// Only controls that have a tab stop and can take the focus now are candidates.
bool Selectable(const TWinControl* c) { return c->TabStop() && c->CanFocus(); }

// Radio buttons with one parent are one group: Tab enters it once, on its checked button.
bool SameGroup(const TWinControl* a, const TWinControl* b)
{
    // Both must be radio buttons with one parent; a null on either side gives false.
    return a && b && a->Parent() == b->Parent() && dynamic_cast<const TRadioButton*>(a) &&
           dynamic_cast<const TRadioButton*>(b);
}

// The selectable buttons of a radio button's group, in tab order.
std::vector<TWinControl*> GroupOf(const std::vector<TWinControl*>& order, const TWinControl* radio)
{
    std::vector<TWinControl*> group;
    for (TWinControl* c : order)
        if (SameGroup(c, radio) && Selectable(c)) group.push_back(c);
    return group;
}

// Enters the group on its checked button, else on its first selectable button. When none is
// selectable, the given button is returned itself.
TWinControl* GroupEntry(const std::vector<TWinControl*>& order, TWinControl* radio)
{
    std::vector<TWinControl*> group = GroupOf(order, radio);
    for (TWinControl* c : group)
        if (static_cast<TRadioButton*>(c)->Checked()) return c;
    return group.empty() ? radio : group.front();
}

void FocusControl(TWinControl* c)
{
    // The focus is set first; the selection below then applies to the control that already has the
    // focus.
    c->SetFocus();
    // Edits take the focus with their whole text selected, as in dialogs.
    if (SendMessageA(c->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(c->Handle(), EM_SETSEL, 0, -1);
}

// The control of this library that holds a window, or the nearest one around it (the edit
// inside a combo box belongs to the combo box).
TWinControl* ControlOfWindow(HWND wnd)
{
    // Walks up the window parents until it finds a window that belongs to a control of this
    // library. Null means that no such window holds it.
    for (; wnd; wnd = GetParent(wnd))
        if (TWinControl* c = TWinControl::FromHandle(wnd)) return c;
    return nullptr;
}

} // namespace

// Public access to the two file-scope objects; the pointers stay valid for the program's whole
// run.
TApplication* Application = &theApplication;
TScreen* Screen = &theScreen;

namespace {

// A font of the system's non-client metrics (menu, status), read once.
TFont& SystemFont(std::unique_ptr<TFont>& font, LOGFONTA NONCLIENTMETRICSA::*which)
{
    // The font is created on the first call and kept. If the system query fails, the font keeps
    // TFont's defaults and the system is not asked again. The member pointer picks which LOGFONT
    // of the metrics to copy.
    if (!font) {
        font = std::make_unique<TFont>();
        NONCLIENTMETRICSA m{};
        m.cbSize = sizeof m;
        if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) {
            const LOGFONTA& lf = m.*which;
            font->SetName(lf.lfFaceName);
            font->SetHeight(lf.lfHeight);
            font->SetCharset(lf.lfCharSet);
            // Bold only from FW_BOLD (700) up, so a semibold system font of weight 600 comes out
            // regular.
            font->SetStyle((lf.lfWeight >= FW_BOLD ? unsigned(fsBold) : 0u) | (lf.lfItalic ? unsigned(fsItalic) : 0u));
        }
    }
    return *font;
}

} // namespace

TFont& TScreen::MenuFont() { return SystemFont(menuFont_, &NONCLIENTMETRICSA::lfMenuFont); }

// The status font of the non-client metrics serves as the hint font.
TFont& TScreen::HintFont() { return SystemFont(hintFont_, &NONCLIENTMETRICSA::lfStatusFont); }

// ---- TForm

TForm::TForm(TComponent* owner) : TCustomControl(owner), icon_(std::make_unique<TIcon>())
{
    // A form starts hidden at 320 by 240 and accepts child controls. Its description or its code
    // decides when it shows.
    visible_ = false;
    width_ = 320;
    height_ = 240;
    controlStyle_ |= csAcceptsControls;
    // Registration here is matched by FormDestroyed and RemoveForm in the destructor.
    Application->FormCreated();
    Screen->AddForm(this);
}

TForm::~TForm()
{
    // Freed by a plain delete: the derived form is gone already, so OnDestroy and the window's
    // last messages can only use what TForm has.
    if (!DestructionPrepared()) {
        // Reached only when BeforeDestruction did not run: the state, OnDestroy and the window
        // teardown are done here instead.
        SetState(csDestroying);
        FireOnDestroy();
        DestroyHandle();
    }
    // The application must not keep pointing at a form that is being freed.
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
    Application->FormDestroyed();
    Screen->RemoveForm(this);
}

void TForm::BeforeDestruction()
{
    // DestructionPrepared guards against running the teardown twice. csDestroying is set before
    // OnDestroy, so MDIMainForm no longer picks this form as a frame.
    if (DestructionPrepared()) return;
    SetState(csDestroying);
    FireOnDestroy();
    TCustomControl::BeforeDestruction(); // destroys the window
}

void TForm::FireOnDestroy()
{
    // An exception from the handler is shown and swallowed, so the destruction still finishes.
    if (!OnDestroy) return;
    try {
        OnDestroy(this);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

const TFormBindings& TForm::Bindings() const
{
    // An empty list: a form without bindings has no fields to bind and no handlers for events.
    static const TFormBindings none;
    return none;
}

// The order matters. The description creates components and binds events, BindFields then finds
// the fields by name, and Loaded resolves names such as Menu and ActiveControl. Only after that is
// the window made, so CreateParams sees the final styles.
void TForm::InitializeForm()
{
    SetState(csCreating | csLoading | csReading);
    ReadDescription();
    BindFields();
    // Taken into a list first, so components added by a Loaded call are not visited in this pass.
    std::vector<TComponent*> all;
    for (int i = 0; i < ComponentCount(); ++i)
        all.push_back(Components(i));
    for (TComponent* c : all)
        if (c->InState(csLoading | csReading)) c->Loaded();
    Loaded();
    CreateHandle();
    ClearState(csCreating);
    // A failing creation handler is reported like a failing message handler; the form is made
    // all the same.
    if (OnCreate) {
        try {
            OnCreate(this);
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
    }
    // fsCreating is cleared only after OnCreate, so the creation handler still runs in that state.
    formState_ &= ~fsCreating;
    // While loading, a description's Visible = True only stored the flag. It is reset and set
    // again because SetVisible ignores unchanged values, and this time the window, which now
    // exists, really shows.
    if (visible_) {
        visible_ = false;
        SetVisible(true);
    }
}

void TForm::ReadDescription()
{
    std::string text;
    // Without a resource nothing is read, and the form keeps its defaults and whatever its code
    // set up.
    if (LoadFormResource(ClassName(), text)) ReadFormDescription(*this, text, ClassName());
}

void TForm::BindFields()
{
    for (const TFormBinding& b : Bindings()) {
        // Handler entries are left to the reader, which binds them as events. Each field entry
        // must match a component by name and by class, else an EComponentError names the form.
        if (b.IsHandler()) continue;
        TComponent* c = FindComponent(b.Name());
        if (!c) throw EComponentError(std::string(ClassName()) + ": Komponente " + b.Name() + " fehlt");
        if (!b.BindField(this, c))
            throw EComponentError(std::string(ClassName()) + ": " + b.Name() + " hat die falsche Klasse " +
                                  c->ClassName());
    }
}

void TForm::Loaded()
{
    TCustomControl::Loaded();
    if (!menuName_.empty()) {
        // Menu must name a TMainMenu, or loading fails. An ActiveControl name that finds no
        // windowed control simply leaves activeControl_ null.
        auto* m = dynamic_cast<TMainMenu*>(FindComponent(menuName_));
        if (!m) throw EComponentError(std::string(ClassName()) + ": Menü " + menuName_ + " nicht gefunden");
        SetMenu(m);
    }
    if (!activeControlName_.empty()) activeControl_ = dynamic_cast<TWinControl*>(FindComponent(activeControlName_));
}

// Called when a component goes away. A vanishing menu is also taken off the window, so the window
// keeps no handle of a freed menu.
void TForm::Notification(TComponent* c)
{
    TCustomControl::Notification(c);
    if (c == menu_) {
        if (handle_) ::SetMenu(handle_, nullptr);
        menu_ = nullptr;
    }
    if (c == activeControl_) activeControl_ = nullptr;
    if (c == focusedControl_) focusedControl_ = nullptr;
}

// Example: the focus moves from an edit on panel A to a button on panel B, both on the form. The
// edit gets CM_CANCELMODE and every control hears CM_FOCUSCHANGED. The edit and A then get
// CM_EXIT, and B, then the button, get CM_ENTER. Containers that hold both controls hear neither.
void TForm::ChildFocused(TWinControl* c)
{
    activeControl_ = c;
    TWinControl* old = std::exchange(focusedControl_, c);
    if (old != c) {
        if (old) old->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(c));
        Broadcast(this, CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(c), false);
        // Out of the old control and its parents up to the one that holds both, then into the
        // new one's parents below it, outermost first.
        for (TWinControl* x = old; x && x != this && !Contains(x, c); x = x->Parent())
            x->Perform(CM_EXIT);
        std::vector<TWinControl*> into;
        for (TWinControl* x = c; x && x != this && !Contains(x, old); x = x->Parent())
            into.push_back(x);
        for (auto it = into.rbegin(); it != into.rend(); ++it)
            (*it)->Perform(CM_ENTER);
    }
    // Sent only if the focus is still on c after the exit and enter handlers ran.
    if (focusedControl_ == c) c->Perform(CM_UIACTIVATE);
}

void TForm::DefocusControl(TWinControl* c)
{
    // Does nothing unless the focus lies in c or inside it. Afterwards no control has the focus,
    // every control from the old one up to the form gets CM_EXIT, and none gets CM_ENTER.
    if (!focusedControl_ || !Contains(c, focusedControl_)) return;
    if (activeControl_ && Contains(c, activeControl_)) activeControl_ = nullptr;
    TWinControl* old = std::exchange(focusedControl_, nullptr);
    old->Perform(CM_CANCELMODE, 0, 0);
    Broadcast(this, CM_FOCUSCHANGED, 0, 0, false);
    for (TWinControl* x = old; x && x != this; x = x->Parent())
        x->Perform(CM_EXIT);
}

// Clears the form's focus pointers when a control is destroyed, so they never point at it.
void TForm::ControlDestroyed(TControl* c)
{
    if (c == activeControl_) activeControl_ = nullptr;
    if (c == focusedControl_) focusedControl_ = nullptr;
}

void TForm::CreateParams(TCreateParams& p)
{
    // The base parameters are taken, then the style is built from scratch. The window class is
    // named after the form class, and a non-MDI form gets no parent, so it is a top-level window.
    TCustomControl::CreateParams(p);
    p.className = ClassName();
    p.parent = nullptr;
    p.menu = nullptr;
    p.style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    p.exStyle = 0;
    if (formStyle_ == fsMDIChild) {
        // Inside the main form's client window, never on the desktop.
        TForm* main = MDIMainForm();
        // The frame's window is made first, so its client window exists to be the parent.
        if (main) main->HandleNeeded();
        if (!main || !main->clientHandle_)
            throw EInvalidOperation("Formular kann nicht erstellt werden. Zur Zeit sind keine MDI-Formulare aktiv");
        p.parent = main->clientHandle_;
        p.style |= WS_CHILD;
        if (visible_) p.style |= WS_VISIBLE;
        p.exStyle |= WS_EX_MDICHILD;
        formState_ |= fsCreatedMDIChild;
    }
    if (!enabled_) p.style |= WS_DISABLED;
    bool sysMenu = borderIcons_ & biSystemMenu;
    switch (borderStyle_) {
    case bsNone:
        p.style |= WS_POPUP;
        break;
    case bsSingle:
        p.style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
        p.style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        p.style |= WS_CAPTION | DS_MODALFRAME;
        p.exStyle |= WS_EX_DLGMODALFRAME;
        break;
    case bsToolWindow:
        p.style |= WS_CAPTION;
        p.exStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        p.style |= WS_CAPTION | WS_THICKFRAME;
        p.exStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    // The system menu appears only with a border. The minimize and maximize boxes are offered only
    // with caption styles other than dialog and tool windows. The help button appears on dialogs,
    // or elsewhere only when neither box is asked for.
    if (borderStyle_ != bsNone && sysMenu) {
        p.style |= WS_SYSMENU;
        if (borderStyle_ != bsDialog && borderStyle_ != bsToolWindow && borderStyle_ != bsSizeToolWin) {
            if (borderIcons_ & biMinimize) p.style |= WS_MINIMIZEBOX;
            if (borderIcons_ & biMaximize) p.style |= WS_MAXIMIZEBOX;
        }
        if ((borderIcons_ & biHelp) && (borderStyle_ == bsDialog || !(borderIcons_ & (biMinimize | biMaximize))))
            p.exStyle |= WS_EX_CONTEXTHELP;
    }
    if (formStyle_ == fsStayOnTop) p.exStyle |= WS_EX_TOPMOST;
    // An MDI child never gets the layered style, even with AlphaBlend set.
    if (alphaBlend_ && formStyle_ != fsMDIChild) p.exStyle |= WS_EX_LAYERED;
}

void TForm::CreateWnd()
{
    // Applies what could only be stored before the window existed: the client size, menu, alpha
    // blending, icon and scroll bars.
    TCustomControl::CreateWnd();
    // The client window is made while WM_CREATE is handled; if it is missing here, that creation
    // failed.
    if (formStyle_ == fsMDIForm && !clientHandle_)
        throw EComponentError("MDI-Bereich für " + Name() + " kann nicht erstellt werden");
    // Sizes from the description are client sizes when given as ClientWidth / ClientHeight.
    if (clientWidth_ >= 0 || clientHeight_ >= 0) {
        int w = clientWidth_ >= 0 ? clientWidth_ : ClientWidth();
        int h = clientHeight_ >= 0 ? clientHeight_ : ClientHeight();
        // Reset before applying, so a window that is made again later is not sized to these values
        // once more.
        clientWidth_ = clientHeight_ = -1;
        SetClientSize(w, h);
    }
    if (menu_) ::SetMenu(handle_, menu_->Handle());
    ApplyAlphaBlend();
    if (!icon_->Empty()) {
        SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_->Handle()));
        SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_->Handle()));
    }
    UpdateScrollBars();
}

void TForm::RecreateWnd()
{
    // Without a window there is nothing to make again. The new window is shown when the form is
    // meant to be visible.
    if (!handle_) return;
    TCustomControl::RecreateWnd();
    if (visible_) ShowWindow(handle_, SW_SHOW);
}

void TForm::SetAlphaBlend(bool v)
{
    alphaBlend_ = v;
    ApplyAlphaBlend();
}

void TForm::SetAlphaBlendValue(int v)
{
    // Kept within 0..255, so 300 gives 255 and -5 gives 0.
    alphaBlendValue_ = std::clamp(v, 0, 255);
    ApplyAlphaBlend();
}

void TForm::ApplyAlphaBlend()
{
    // Without a window the settings wait for CreateWnd. The alpha is applied only while the
    // layered style is on.
    if (!handle_) return;
    const LONG ex = GetWindowLongA(handle_, GWL_EXSTYLE);
    if (!alphaBlend_) {
        if (ex & WS_EX_LAYERED) SetWindowLongA(handle_, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
        return;
    }
    if (!(ex & WS_EX_LAYERED)) SetWindowLongA(handle_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(handle_, 0, static_cast<BYTE>(alphaBlendValue_), LWA_ALPHA);
}

void TForm::SetIcon(HICON icon)
{
    // The form holds the icon before its window is told: whoever draws it on WM_SETICON finds it.
    icon_->SetHandle(icon);
    // The big and the small icon both use the same handle.
    if (handle_) {
        SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

namespace {
int ShowCommand(TWindowState s)
{
    // wsNormal maps to SW_SHOW, so the window keeps the size and place it had.
    return s == wsMinimized ? SW_SHOWMINIMIZED : s == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOW;
}
} // namespace

TWindowState TForm::WindowState() const
{
    // An unmade or hidden window reports the stored state. A visible window is asked, so a
    // minimize or maximize done by the user shows through.
    if (!handle_ || !IsWindowVisible(handle_)) return windowState_;
    return IsIconic(handle_) ? wsMinimized : IsZoomed(handle_) ? wsMaximized : wsNormal;
}

void TForm::SetWindowState(TWindowState s)
{
    windowState_ = s;
    // SW_RESTORE for wsNormal undoes a minimize or maximize. A hidden window only keeps the state
    // for ShowingChangedHandler.
    if (handle_ && IsWindowVisible(handle_)) ShowWindow(handle_, s == wsNormal ? SW_RESTORE : ShowCommand(s));
}

void TForm::SetConstraints(const TSizeConstraints& c)
{
    constraints_ = c;
    // A maximum of zero or less means no limit, and the minimum is applied last. Width 500 with
    // MaxWidth 400 gives 400, while MinWidth 300 with MaxWidth 200 gives 300.
    auto limit = [](int v, int low, int high) {
        if (high > 0) v = std::min(v, high);
        return std::max(v, low);
    };
    const int w = limit(width_, c.MinWidth, c.MaxWidth), h = limit(height_, c.MinHeight, c.MaxHeight);
    if (w != width_ || h != height_) SetBounds(left_, top_, w, h);
}

// Only positive constraints replace what the system filled in. A maximum also caps the maximized
// size.
void TForm::MinMaxInfo(MINMAXINFO& info) const
{
    if (constraints_.MinWidth > 0) info.ptMinTrackSize.x = constraints_.MinWidth;
    if (constraints_.MinHeight > 0) info.ptMinTrackSize.y = constraints_.MinHeight;
    if (constraints_.MaxWidth > 0) {
        info.ptMaxTrackSize.x = constraints_.MaxWidth;
        info.ptMaxSize.x = std::min<LONG>(info.ptMaxSize.x, constraints_.MaxWidth);
    }
    if (constraints_.MaxHeight > 0) {
        info.ptMaxTrackSize.y = constraints_.MaxHeight;
        info.ptMaxSize.y = std::min<LONG>(info.ptMaxSize.y, constraints_.MaxHeight);
    }
}

void TForm::SetAutoScroll(bool v)
{
    autoScroll_ = v;
    UpdateScrollBars();
}

void TForm::UpdateScrollBars()
{
    if (!handle_) return;
    // The children's extent as if nothing were scrolled.
    int right = 0, bottom = 0;
    if (autoScroll_)
        for (int i = 0; i < ControlCount(); ++i)
            if (TControl* c = Controls(i); c->Visible() && c->Align() == alNone) {
                // scrollPos_ is added back because scrolled children have been moved by it. A
                // child 100 wide at Left -50 with scrollPos_.x 100 reaches 150. Without
                // AutoScroll, both extents stay 0.
                right = std::max<int>(right, c->Left() + c->Width() + scrollPos_.x);
                bottom = std::max<int>(bottom, c->Top() + c->Height() + scrollPos_.y);
            }
    // Twice: a bar that appears narrows the room for the other one.
    for (int pass = 0; pass < 2; ++pass)
        for (int bar : {SB_HORZ, SB_VERT}) {
            RECT r;
            GetClientRect(handle_, &r);
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
            // The range is inclusive, hence the -1. When the content fits the page, the range and
            // position fall to 0, which takes the bar away.
            si.nMax = (bar == SB_HORZ ? right : bottom) - 1;
            si.nPage = static_cast<UINT>(bar == SB_HORZ ? r.right : r.bottom);
            si.nPos = bar == SB_HORZ ? scrollPos_.x : scrollPos_.y;
            if (si.nMax < static_cast<int>(si.nPage)) si.nMax = si.nPos = 0;
            SetScrollInfo(handle_, bar, &si, TRUE);
        }
    // Back in range after the client area grew.
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
        GetScrollInfo(handle_, bar, &si);
        // The system keeps the position within the new range; if it changed, the children are
        // moved by the difference.
        if (si.nPos != (bar == SB_HORZ ? scrollPos_.x : scrollPos_.y)) ScrollTo(bar, si.nPos);
    }
}

void TForm::ScrollHandler(int bar, WORD code)
{
    // A line step is 8 pixels and a page step the visible size. The result is kept at or below the
    // last position that still shows a full page: range 0..499 with page 200 allows 0..300.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(handle_, bar, &si);
    int pos = si.nPos;
    const int line = 8, page = std::max(static_cast<int>(si.nPage), 1);
    switch (code) {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = si.nMin;
        break;
    case SB_BOTTOM:
        pos = si.nMax;
        break;
    default:
        return;
    }
    pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - page + 1));
    ScrollTo(bar, pos);
}

void TForm::ScrollTo(int bar, int pos)
{
    // Unaligned children move against the scroll: scrolling right by 30 moves each of them 30 to
    // the left. Aligned children stay where they are.
    LONG& current = bar == SB_HORZ ? scrollPos_.x : scrollPos_.y;
    const int delta = pos - current;
    if (delta == 0) return;
    current = pos;
    const int dx = bar == SB_HORZ ? delta : 0, dy = bar == SB_VERT ? delta : 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (TControl* c = Controls(i); c->Align() == alNone)
            c->SetBounds(c->Left() - dx, c->Top() - dy, c->Width(), c->Height());
    InvalidateRect(handle_, nullptr, TRUE);
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(handle_, bar, &si, TRUE);
}

void TForm::SetClientSize(int width, int height)
{
    // Before the window exists, the size is stored as client size, and CreateWnd applies it.
    if (!handle_) {
        clientWidth_ = width;
        clientHeight_ = height;
        return;
    }
    TCustomControl::SetClientSize(width, height);
}

// Once the window exists, it is measured; before that, a stored client size of 0 or more is
// reported.
int TForm::ClientWidth() const { return handle_ || clientWidth_ < 0 ? TCustomControl::ClientWidth() : clientWidth_; }
int TForm::ClientHeight() const
{
    return handle_ || clientHeight_ < 0 ? TCustomControl::ClientHeight() : clientHeight_;
}

void TForm::DestroyHandle()
{
    if (!handle_) return;
    // The children go first, each through the client window, and keep what their windows held.
    for (int i = MDIChildCount() - 1; i >= 0; --i)
        MDIChildren(i)->DestroyHandle();
    // The menu belongs to its TMainMenu, not to the window.
    ::SetMenu(handle_, nullptr);
    TCustomControl::DestroyHandle();
    clientHandle_ = nullptr; // went with the window
}

void TForm::DestroyWindowHandle()
{
    // An MDI child is taken out by its client window, which activates the next one.
    if (formState_ & fsCreatedMDIChild) {
        const HWND wnd = handle_;
        if (const HWND client = GetParent(wnd)) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(wnd), 0);
        formState_ &= ~fsCreatedMDIChild;
        // If the client window already destroyed the window, the base destruction is skipped.
        if (!IsWindow(wnd)) return;
    }
    TCustomControl::DestroyWindowHandle();
}

void TForm::DefaultHandler(TMessage& m)
{
    if (!handle_) return;
    // Unhandled messages go to the default procedure of the form's MDI role, the frame procedure
    // with the client window or the child procedure. All other forms use the base handler.
    if (formStyle_ == fsMDIForm) m.Result = DefFrameProcA(handle_, clientHandle_, m.Msg, m.WParam, m.LParam);
    else if (formState_ & fsCreatedMDIChild) m.Result = DefMDIChildProcA(handle_, m.Msg, m.WParam, m.LParam);
    else TCustomControl::DefaultHandler(m);
}

void TForm::CreateClientWindow()
{
    // No window menu; the child ids start at kFirstMDIChildId. The client window first covers the
    // whole client area until ControlsAligned gives it the space the aligned controls leave.
    CLIENTCREATESTRUCT create{nullptr, kFirstMDIChildId};
    RECT r;
    GetClientRect(handle_, &r);
    clientHandle_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL |
                                        WS_VSCROLL | MDIS_ALLCHILDSTYLES,
                                    0, 0, r.right, r.bottom, handle_, nullptr, LibraryInstance(), &create);
}

void TForm::ControlsAligned(const RECT& rest)
{
    // The MDI area takes what the aligned controls leave, below them.
    if (clientHandle_)
        SetWindowPos(clientHandle_, HWND_BOTTOM, rest.left, rest.top, std::max<LONG>(0, rest.right - rest.left),
                     std::max<LONG>(0, rest.bottom - rest.top), SWP_NOACTIVATE);
}

TForm* TForm::MDIMainForm() const
{
    // Only an MDI child has a frame. The frame that really holds this window is tried first, then
    // the owner, then the application's main form. Each candidate must be an MDI frame that is not
    // being destroyed.
    if (formStyle_ != fsMDIChild) return nullptr;
    auto mdiMain = [](TComponent* c) {
        auto* f = dynamic_cast<TForm*>(c);
        return f && f->formStyle_ == fsMDIForm && !f->InState(csDestroying) ? f : nullptr;
    };
    if (handle_)
        if (const HWND client = GetParent(handle_))
            if (TForm* f = mdiMain(TWinControl::FromHandle(GetParent(client))); f && f->clientHandle_ == client)
                return f;
    if (TForm* f = mdiMain(Owner())) return f;
    return mdiMain(Application->MainForm());
}

int TForm::MDIChildCount() const
{
    // Counts the screen's forms whose window sits directly in this form's client window, in the
    // screen's order, the same order MDIChildren indexes. The count is zero without a client
    // window.
    int n = 0;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* f = Screen->Forms(i);
        n += clientHandle_ && f->formStyle_ == fsMDIChild && f->handle_ && GetParent(f->handle_) == clientHandle_;
    }
    return n;
}

TForm* TForm::MDIChildren(int index) const
{
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* f = Screen->Forms(i);
        // index counts down on matches only, so index 1 returns the second child found.
        if (clientHandle_ && f->formStyle_ == fsMDIChild && f->handle_ && GetParent(f->handle_) == clientHandle_ &&
            index-- == 0)
            return f;
    }
    return nullptr;
}

TForm* TForm::ActiveMDIChild() const
{
    if (!clientHandle_) return nullptr;
    // Null when the active child is not a form of this library.
    const auto active = reinterpret_cast<HWND>(SendMessageA(clientHandle_, WM_MDIGETACTIVE, 0, 0));
    return dynamic_cast<TForm*>(TWinControl::FromHandle(active));
}

void TForm::Tile()
{
    if (clientHandle_) SendMessageA(clientHandle_, WM_MDITILE, MDITILE_HORIZONTAL, 0);
}

void TForm::Cascade()
{
    if (clientHandle_) SendMessageA(clientHandle_, WM_MDICASCADE, 0, 0);
}

void TForm::RecreateStyle()
{
    // Applies the styles from CreateParams to the live window and keeps its visibility.
    // SWP_FRAMECHANGED has the frame recomputed and drawn again.
    if (!handle_) return;
    TCreateParams p;
    CreateParams(p);
    SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>(p.style | (IsWindowVisible(handle_) ? WS_VISIBLE : 0)));
    SetWindowLongA(handle_, GWL_EXSTYLE, static_cast<LONG>(p.exStyle));
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

void TForm::SetFormStyle(TFormStyle s)
{
    const TFormStyle old = std::exchange(formStyle_, s);
    // An MDI child is always marked visible.
    if (s == fsMDIChild) visible_ = true;
    if (!handle_ || s == old) return;
    const auto mdi = [](TFormStyle style) { return style == fsMDIChild || style == fsMDIForm; };
    if (mdi(s) || mdi(old)) {
        // The window must be made anew: DestroyHandle asks for what the old style was.
        formStyle_ = old;
        DestroyHandle();
        formStyle_ = s;
        CreateHandle();
        if (visible_) ShowWindow(handle_, SW_SHOW);
        return;
    }
    // Between plain and stay-on-top styles, only the z-order changes; the window stays.
    SetWindowPos(handle_, s == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::SetMenu(TMainMenu* menu)
{
    menu_ = menu;
    if (handle_) {
        ::SetMenu(handle_, menu ? menu->Handle() : nullptr);
        // CM_MENUCHANGED redraws the menu bar when a menu is set.
        Perform(CM_MENUCHANGED);
    }
}

void TForm::MergeChildMenu(bool merge)
{
    TForm* main = MDIMainForm();
    TMainMenu* bar = main ? main->Menu() : nullptr;
    if (!bar) return;
    // Merges only a menu that has items; unmerges whenever the child has a menu. Nothing happens
    // without a frame or without a menu bar on it.
    if (merge && menu_ && menu_->Items()->Count() > 0) bar->Merge(menu_);
    else if (!merge && menu_) bar->Unmerge(menu_);
}

TMenuItem* TForm::BarItem(UINT command) const
{
    if (!handle_) return nullptr;
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_DATA;
    // Reads the item data stored under the command id in the window's current menu, and
    // TMenuItem::FromData maps it back to its item.
    if (!GetMenuItemInfoA(GetMenu(handle_), command, FALSE, &mi)) return nullptr;
    return TMenuItem::FromData(mi.dwItemData);
}

TMenuItem* TForm::FindMenuItem(UINT command) const
{
    // The first owned item with the command wins.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* item = dynamic_cast<TMenuItem*>(Components(i)); item && item->Command() == command) return item;
    return nullptr;
}

void TForm::ApplyPosition()
{
    // Runs once per form: positioned_ is never reset, so a form shown again keeps its place.
    if (positioned_) return;
    positioned_ = true;
    if (formStyle_ == fsMDIChild) return; // placed inside its client window as created
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT around = work;
    // Both center on the application's main form when it has a window and is not this form, else
    // on the work area.
    if (position_ == poMainFormCenter || position_ == poOwnerFormCenter) {
        TForm* main = Application->MainForm();
        if (main && main != this && main->HandleAllocated()) GetWindowRect(main->Handle(), &around);
    }
    switch (position_) {
    case poDefault:
    case poDefaultPosOnly: {
        // As the system places new windows: each one a caption's height further down and to
        // the right of the one before, back to the start where a window would leave the screen.
        static int placed = 0;
        // The counter is one static shared by every form. The first form goes one step in from the
        // work area's corner, the next two steps, and so on, until a window would leave the work
        // area and the placement starts again at one step.
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
        int w = width_, h = height_;
        if (position_ == poDefault) {
            // poDefault also sizes the window to three quarters of the work area.
            w = (work.right - work.left) * 3 / 4;
            h = (work.bottom - work.top) * 3 / 4;
        }
        int x = work.left + step * (placed + 1), y = work.top + step * (placed + 1);
        if (x + w > work.right || y + h > work.bottom) {
            placed = 0;
            x = work.left + step;
            y = work.top + step;
        }
        ++placed;
        SetBounds(x, y, w, h);
        break;
    }
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:
    case poOwnerFormCenter:
        // Example: a 320 by 240 form on a 1920 by 1040 work area at 0,0 goes to 800,400.
        SetBounds(around.left + (around.right - around.left - width_) / 2,
                  around.top + (around.bottom - around.top - height_) / 2, width_, height_);
        break;
    default:
        break;
    }
}

void TForm::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    // While loading, or before the window exists, only the flag changes; InitializeForm applies it
    // later.
    if (!handle_ || InState(csLoading)) return;
    Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
    ShowingChanged(); // the form's own CM_SHOWINGCHANGED shows or hides the window
}

void TForm::ShowingChangedHandler()
{
    struct TShowing {
        unsigned& state;
        explicit TShowing(unsigned& s) : state(s) { state |= fsShowing; }
        ~TShowing() { state &= ~fsShowing; }
    } showing(formState_);
    if (visible_) {
        // The position is applied before OnShow and before the window appears, so it opens in its
        // place. The remembered active control gets the focus after showing.
        ApplyPosition();
        if (OnShow) OnShow(this);
        ShowWindow(handle_, ShowCommand(windowState_));
        if (activeControl_ && activeControl_->CanFocus()) activeControl_->SetFocus();
    } else {
        if (OnHide) OnHide(this);
        ShowWindow(handle_, SW_HIDE);
    }
}

bool TForm::CloseQuery()
{
    bool can = true;
    // can starts true, so without a handler the form may always close.
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TForm::Close()
{
    // A modal form only sets a result here; the loop in ShowModal does the closing.
    if (modal_) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // An MDI child cannot hide in its client window: it goes.
    TCloseAction action = formStyle_ == fsMDIChild ? caFree : caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    // Closing the main form ends the application. Only caHide also hides it; caFree and caMinimize
    // take no effect here.
    if (Application->MainForm() == this) {
        Application->Terminate();
        if (action == caHide) Hide();
        return;
    }
    if (action == caHide) Hide();
    else if (action == caMinimize) ShowWindow(handle_, SW_MINIMIZE);
    else if (action == caFree) Release();
}

int TForm::ShowModal()
{
    // A form that is already modal, visible or disabled cannot be made modal.
    if (modal_ || visible_ || !enabled_)
        throw EInvalidOperation("Ein sichtbares Fenster kann nicht modal gemacht werden");
    HandleNeeded();
    // Every other enabled window of the thread is disabled while this form is modal.
    struct Collect {
        HWND self;
        std::vector<HWND> windows;
        static BOOL CALLBACK Visit(HWND w, LPARAM lp)
        {
            auto* c = reinterpret_cast<Collect*>(lp);
            if (w != c->self && IsWindowVisible(w) && IsWindowEnabled(w)) c->windows.push_back(w);
            return TRUE;
        }
    } collect{handle_, {}};
    // Only visible, enabled windows are collected, so only those are enabled again afterwards.
    // Windows destroyed meanwhile are left out then.
    EnumThreadWindows(GetCurrentThreadId(), &Collect::Visit, reinterpret_cast<LPARAM>(&collect));
    for (HWND w : collect.windows)
        EnableWindow(w, FALSE);
    modal_ = true;
    formState_ |= fsModal;
    modalResult_ = mrNone;
    Application->ModalStarted();
    auto restore = [&] {
        for (HWND w : collect.windows)
            if (IsWindow(w)) EnableWindow(w, TRUE);
        modal_ = false;
        formState_ &= ~fsModal;
        Application->ModalFinished();
        Hide();
    };
    // restore runs on both exits, normal and thrown, so the other windows are enabled again and
    // the form is hidden either way.
    try {
        Show();
        SetForegroundWindow(handle_);
        for (;;) {
            // When the application ends, a form without a result counts as cancelled.
            if (Application->Terminated()) {
                if (modalResult_ == mrNone) modalResult_ = mrCancel;
                break;
            }
            Application->HandleMessage();
            // A form hidden while modal counts as cancelled.
            if (!visible_ && modalResult_ == mrNone) modalResult_ = mrCancel;
            if (modalResult_ != mrNone) {
                TCloseAction action = caHide;
                bool can = CloseQuery();
                if (can && OnClose) OnClose(this, action);
                // CloseQuery or OnClose can veto the close; then the result is reset and the loop
                // goes on.
                if (can && action != caNone) break;
                modalResult_ = mrNone;
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return modalResult_;
}

// Deleted after the current message rather than at once; see DeferDelete.
void TForm::Release() { Application->DeferDelete(this); }

bool TForm::SelectNext(TWinControl* current, bool forward)
{
    std::vector<TWinControl*> order;
    CollectTabOrder(this, order);
    auto n = static_cast<long>(order.size());
    long at = std::find(order.begin(), order.end(), current) - order.begin();
    // A current control not in the order starts the search before the first control going forward,
    // or after the last going back. In a list of 5, a current control at 4 going forward tries 0
    // first.
    if (at == n) at = forward ? -1 : n;
    for (long step = 1; step <= n; ++step) {
        TWinControl* c = Around(order, at, forward ? step : -step);
        // The current control and the rest of its radio group are skipped, so Tab leaves a group
        // in one step. Landing on a radio button enters its group through GroupEntry.
        if (c == current || SameGroup(c, current) || !Selectable(c)) continue;
        FocusControl(dynamic_cast<TRadioButton*>(c) ? GroupEntry(order, c) : c);
        return true;
    }
    return false;
}

// True only when this form's window is the thread's active window.
bool TForm::Active() const { return handle_ && GetActiveWindow() == handle_; }

TWinControl* TForm::ActiveControl() const
{
    TWinControl* c = TWinControl::FromHandle(GetFocus());
    // The real focus wins when it lies on this form; otherwise the remembered control is returned.
    return c && GetParentForm(c) == this ? c : activeControl_;
}

void TForm::SetActiveControl(TWinControl* c)
{
    activeControl_ = c;
    // The control is remembered even when it cannot take the focus now.
    if (c && c->CanFocus()) c->SetFocus();
}

void TForm::Paint(TCanvas&)
{
    if (OnPaint) OnPaint(this);
}

LRESULT TForm::MenuItemQuery(ATOM nameAtom, LPARAM ask) const
{
    char name[256];
    // The item's name comes from a global atom, and the lookup uses exactly the length returned.
    // An unknown atom or name answers 0.
    UINT n = GlobalGetAtomNameA(nameAtom, name, sizeof name);
    if (n == 0) return 0;
    auto* item = dynamic_cast<TMenuItem*>(FindComponent(std::string(name, n)));
    if (!item) return 0;
    // An ask in [TM_ASK_CAPTION, 2 * TM_ASK_CAPTION) requests the caption character at ask -
    // TM_ASK_CAPTION: TM_ASK_CAPTION itself returns the first character. Past the end, only the
    // found flag comes back.
    if (ask >= TM_ASK_CAPTION && ask < 2 * TM_ASK_CAPTION) {
        const std::string& caption = item->Caption();
        const auto at = static_cast<size_t>(ask - TM_ASK_CAPTION);
        return TM_ITEM_FOUND | (at < caption.size() ? TM_ITEM_CHAR | static_cast<unsigned char>(caption[at]) : 0);
    }
    bool visible = true;
    // The item counts as visible only when it and each ancestor that has a parent are visible; the
    // root is not checked.
    for (const TMenuItem* i = item; i && i->Parent(); i = i->Parent())
        visible = visible && i->Visible();
    // The command id goes in the low 16 bits, with the state flags above it.
    return TM_ITEM_FOUND | (item->Command() & 0xFFFF) | (visible ? TM_ITEM_VISIBLE : 0) |
           (item->Enabled() ? TM_ITEM_ENABLED : 0) | (item->Checked() ? TM_ITEM_CHECKED : 0);
}

LRESULT TForm::ControlQuery(ATOM nameAtom, HWND asker) const
{
    char name[256];
    UINT n = GlobalGetAtomNameA(nameAtom, name, sizeof name);
    if (n == 0 || !IsWindow(asker)) return 0;
    const std::string wanted(name, n);
    // Owned by the form, or placed on it by another owner (a bound label).
    auto* control = dynamic_cast<TGraphicControl*>(FindComponent(wanted));
    if (!control) {
        std::vector<const TWinControl*> open{this};
        while (!open.empty() && !control) {
            const TWinControl* w = open.back();
            open.pop_back();
            for (int i = 0; i < w->ControlCount() && !control; ++i) {
                TControl* c = w->Controls(i);
                if (auto* g = dynamic_cast<TGraphicControl*>(c); g && SameText(g->Name(), wanted)) control = g;
                else if (auto* inner = dynamic_cast<TWinControl*>(c)) open.push_back(inner);
            }
        }
    }
    if (!control || GetParentForm(control) != this) return 0;
    // The position is given in this form's client coordinates.
    POINT at = control->ClientToScreen(POINT{0, 0});
    ::ScreenToClient(handle_, &at);
    const TControlQueryReply reply{at.x, at.y, control->Width(), control->Height()};
    const std::string caption = control->Caption();
    // The reply structure's bytes come first and the caption follows them unterminated; the length
    // travels in the copy structure.
    std::string data(sizeof reply, '\0');
    std::memcpy(data.data(), &reply, sizeof reply);
    data += caption;
    COPYDATASTRUCT copy{TM_CONTROLQUERY, static_cast<DWORD>(data.size()), data.data()};
    // The asker waits in its own send to this window: it takes this at once.
    DWORD_PTR taken = 0;
    // The reply counts only if the asker took the data within 5 seconds and answered non-zero.
    if (!SendMessageTimeoutA(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(handle_), reinterpret_cast<LPARAM>(&copy),
                             SMTO_NORMAL, 5000, &taken) ||
        !taken)
        return 0;
    return TM_ITEM_FOUND | (control->Showing() ? TM_ITEM_VISIBLE : 0) | (control->Enabled() ? TM_ITEM_ENABLED : 0);
}

void TForm::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case TM_MENUITEMQUERY:
        m.Result = MenuItemQuery(static_cast<ATOM>(m.WParam), m.LParam);
        return;
    case TM_CONTROLQUERY:
        m.Result = ControlQuery(static_cast<ATOM>(m.WParam), reinterpret_cast<HWND>(m.LParam));
        return;
    case CM_SHOWINGCHANGED:
        ShowingChangedHandler();
        return;
    case CM_MENUCHANGED:
        if (handle_ && menu_) DrawMenuBar(handle_);
        return;
    case WM_CANCELMODE:
        TCustomControl::WndProc(m);
        // The system's cancel-mode notice is also passed on to the focused control.
        if (focusedControl_) focusedControl_->Perform(CM_CANCELMODE);
        return;
    case WM_GETMINMAXINFO:
        TCustomControl::WndProc(m);
        // The default handling fills the structure first, and the constraints then override it.
        MinMaxInfo(*reinterpret_cast<MINMAXINFO*>(m.LParam));
        return;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (m.LParam == 0) { // the window's own bars
            if (autoScroll_) ScrollHandler(m.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(m.WParam));
            return;
        }
        break;
    case WM_CLOSE:
        // WM_CLOSE goes through Close, so CloseQuery and OnClose decide instead of the default
        // handling destroying the window.
        Close();
        return;
    case WM_CREATE:
        TCustomControl::WndProc(m);
        // The client window comes with the main form's window, before anyone hears of it.
        if (formStyle_ == fsMDIForm && m.Result != -1) CreateClientWindow();
        return;
    case WM_NCDESTROY:
        // The child's menu leaves the frame's bar before the window is gone. The client window
        // dies with the frame, so its handle is cleared.
        if (formStyle_ == fsMDIChild) MergeChildMenu(false);
        TCustomControl::WndProc(m);
        clientHandle_ = nullptr;
        formState_ &= ~fsCreatedMDIChild;
        return;
    case WM_MDIACTIVATE:
        TCustomControl::WndProc(m);
        if (formStyle_ == fsMDIChild && handle_) {
            // lParam is the child being activated and wParam the one being deactivated, so the
            // menu merges on activation and unmerges on deactivation.
            if (reinterpret_cast<HWND>(m.LParam) == handle_) MergeChildMenu(true);
            else if (reinterpret_cast<HWND>(m.WParam) == handle_) MergeChildMenu(false);
        }
        return;
    case WM_COMMAND:
        // With lParam 0, a notification code of 0 or 1 means a menu or an accelerator command.
        // When a child's menu is merged in, the bar's item data comes first.
        if (m.LParam == 0 && HIWORD(m.WParam) <= 1) {
            // With a child's menu merged in, the item is the one the bar holds under the id.
            if (TMenuItem* item = menu_ && menu_->Merged() ? BarItem(LOWORD(m.WParam)) : nullptr) {
                item->Click();
                return;
            }
            if (TMenuItem* item = FindMenuItem(LOWORD(m.WParam))) {
                item->Click();
                return;
            }
        }
        break;
    case WM_ACTIVATEAPP:
        // Only activation, not deactivation, is passed to the application window, and only when
        // that window has been made.
        if (m.WParam && Application && Application->AppWindowMade())
            SendMessageA(Application->AppWindow(), CM_ACTIVATE, 0, 0);
        break;
    case WM_ACTIVATE:
        // The high word is non-zero while minimized, and then the default activation runs.
        if (LOWORD(m.WParam) != WA_INACTIVE && !HIWORD(m.WParam) && activeControl_ && activeControl_->CanFocus()) {
            activeControl_->SetFocus(); // not the form itself, as the default activation would
            m.Result = 0;
        } else {
            TCustomControl::WndProc(m);
        }
        if (LOWORD(m.WParam) != WA_INACTIVE) {
            if (OnActivate) OnActivate(this);
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
        return;
    case WM_SIZE:
        TCustomControl::WndProc(m);
        if (autoScroll_) UpdateScrollBars();
        if (OnResize) OnResize(this);
        return;
    case WM_WINDOWPOSCHANGED: {
        TCustomControl::WndProc(m);
        RECT r;
        GetWindowRect(handle_, &r);
        // An MDI child's place is in its client window's coordinates.
        if (formState_ & fsCreatedMDIChild)
            MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
        // The stored bounds follow the real window, however it was moved.
        left_ = r.left;
        top_ = r.top;
        width_ = r.right - r.left;
        height_ = r.bottom - r.top;
        return;
    }
    default:
        break;
    }
    TCustomControl::WndProc(m);
}

void TForm::SetProperty(const std::string& name, const TPropValue& v)
{
    // Enumerations are read through the tables above. Unknown names go to the base class.
    if (SameText(name, "BorderStyle")) borderStyle_ = static_cast<TFormBorderStyle>(IdentToInt(v, kBorderStyles, name));
    else if (SameText(name, "BorderIcons")) {
        borderIcons_ = 0;
        if (v.Has("biSystemMenu")) borderIcons_ |= biSystemMenu;
        if (v.Has("biMinimize")) borderIcons_ |= biMinimize;
        if (v.Has("biMaximize")) borderIcons_ |= biMaximize;
        if (v.Has("biHelp")) borderIcons_ |= biHelp;
    } else if (SameText(name, "Position")) position_ = static_cast<TPosition>(IdentToInt(v, kPositions, name));
    else if (SameText(name, "FormStyle")) SetFormStyle(static_cast<TFormStyle>(IdentToInt(v, kFormStyles, name)));
    else if (SameText(name, "Menu")) menuName_ = v.AsIdent();
    else if (!handle_ && SameText(name, "ClientWidth")) clientWidth_ = v.AsInt(); // the height stays as stored
    else if (!handle_ && SameText(name, "ClientHeight")) clientHeight_ = v.AsInt();
    else if (SameText(name, "ActiveControl")) activeControlName_ = v.AsIdent();
    else if (SameText(name, "AlphaBlend")) SetAlphaBlend(v.AsBool());
    else if (SameText(name, "AlphaBlendValue")) SetAlphaBlendValue(v.AsInt());
    else if (SameText(name, "WindowState"))
        SetWindowState(static_cast<TWindowState>(IdentToInt(v, kWindowStates, name)));
    else if (SameText(name, "AutoScroll")) SetAutoScroll(v.AsBool());
    else if (name.size() > 12 && SameText(name.substr(0, 12), "Constraints.")) {
        TSizeConstraints c = constraints_;
        const std::string part = name.substr(12);
        if (SameText(part, "MinWidth")) c.MinWidth = v.AsInt();
        else if (SameText(part, "MinHeight")) c.MinHeight = v.AsInt();
        else if (SameText(part, "MaxWidth")) c.MaxWidth = v.AsInt();
        else if (SameText(part, "MaxHeight")) c.MaxHeight = v.AsInt();
        else UnknownProperty(name);
        SetConstraints(c);
    } else if (SameText(name, "KeyPreview") || SameText(name, "OldCreateOrder") || SameText(name, "PixelsPerInch") ||
               SameText(name, "TextHeight") || SameText(name, "Scaled")) {
    } else TCustomControl::SetProperty(name, v);
}

void TForm::SetEventHandler(const std::string& event, const TBoundHandler& h)
{
    // Matches the event name without regard to case; names not handled here go to the base class.
    if (SameText(event, "OnCreate")) OnCreate = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnDestroy")) OnDestroy = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnShow")) OnShow = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnHide")) OnHide = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnPaint")) OnPaint = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnActivate")) OnActivate = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnDeactivate")) OnDeactivate = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnResize")) OnResize = h.As<TNotifyEvent>(event);
    else if (SameText(event, "OnClose")) OnClose = h.As<TCloseEvent>(event);
    else if (SameText(event, "OnCloseQuery")) OnCloseQuery = h.As<TCloseQueryEvent>(event);
    else TCustomControl::SetEventHandler(event, h);
}

// Null when the active window is not a form of this library.
TForm* ActiveForm() { return dynamic_cast<TForm*>(TWinControl::FromHandle(GetActiveWindow())); }

// ---- TApplication

TApplication::TApplication() : TComponent(nullptr) { SetName("Application"); }

TApplication::~TApplication()
{
    // Order of teardown: the hint, the queued deletions, the owned forms, the hooks, and last the
    // application window.
    SetState(csDestroying);
    CancelHint();
    FreeDeferred();
    DestroyForms();
    hooks_.clear();
    if (appWindow_) DestroyWindow(appWindow_);
}

void TApplication::SetShowHint(bool on)
{
    showHint_ = on;
    // Turning hints off also removes a showing hint window.
    if (!on) CancelHint();
}

void TApplication::ActivateHint(const TRect& screenRect, const std::string& text)
{
    if (!showHint_ || text.empty()) return;
    // The hint window is created on the first hint, without an owner, and reused afterwards.
    if (!hintWindow_) hintWindow_ = new THintWindow(nullptr);
    hintWindow_->ActivateHint(screenRect, text);
}

void TApplication::CancelHint()
{
    // The pointer is cleared before the free, so the next ActivateHint creates a new window.
    if (THintWindow* h = std::exchange(hintWindow_, nullptr)) h->Free();
}

bool TApplication::HintShowing() const
{
    return hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle());
}

LRESULT CALLBACK TApplication::AppWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The application pointer is null for messages that arrive before AppWindow stores it; those
    // go straight to the default procedure.
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    // Messages from CN_BASE to 0xBFFF skip the hooks, except the two SM_ messages named here.
    const bool reflected = msg >= CN_BASE && msg <= 0xBFFF && msg != SM_MENUITEMPOPUP && msg != SM_MENUWINDOWPOPUP;
    if (app && !reflected) {
        TMessage m{msg, wParam, lParam, 0};
        // Copied: a hook may add or remove hooks. A hook's exception is shown here, as a control's
        // is in its window procedure: it never leaves through the system's frames, which the
        // 32-bit build's exceptions cannot pass.
        const auto hooks = app->hooks_;
        try {
            // The newest hook is asked first. The first one that returns true ends the search, and
            // its m.Result is the answer.
            for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
                if (it->second(m)) return m.Result;
        } catch (const std::exception& e) {
            app->ShowException(e);
            return m.Result;
        }
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

HWND TApplication::AppWindow()
{
    // Made on the first call as a hidden popup of zero size. The class is registered only if the
    // module does not know it yet, and title_ is read once, at creation.
    if (appWindow_) return appWindow_;
    static const char* const className = "TApplication";
    WNDCLASSA wc{};
    if (!GetClassInfoA(GetModuleHandleA(nullptr), className, &wc)) {
        wc.lpfnWndProc = AppWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = className;
        RegisterClassA(&wc);
    }
    appWindow_ = CreateWindowExA(0, className, title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (appWindow_) SetWindowLongPtrA(appWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return appWindow_;
}

int TApplication::HookMainWindow(TWindowHook hook)
{
    AppWindow();
    // Ids start at 1 and count up without reuse, so an old id never removes a newer hook.
    hooks_.emplace_back(++lastHookId_, std::move(hook));
    return lastHookId_;
}

void TApplication::UnhookMainWindow(int id)
{
    // An unknown id removes nothing.
    std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

void TApplication::Run()
{
    // Shows the main form, handles messages until Terminate or WM_QUIT ends the loop, then frees
    // all owned forms.
    if (mainForm_) mainForm_->Show();
    while (!terminated_)
        HandleMessage();
    DestroyForms();
}

void TApplication::DestroyForms()
{
    FreeDeferred();
    // Frees from the last owned component backwards until none is left.
    while (ComponentCount() > 0)
        Components(ComponentCount() - 1)->Free();
    mainForm_ = nullptr;
}

void TApplication::Terminate()
{
    // WM_QUIT is posted only once. GetMessage then returns 0, and HandleMessage marks the
    // application terminated.
    if (terminated_) return;
    terminated_ = true;
    PostQuitMessage(0);
}

bool TApplication::NavigationKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN) return false;
    TShiftState shift = KeyboardShiftState();
    // With Ctrl or Alt held, the key is left to normal handling.
    if (shift & (ssCtrl | ssAlt)) return false;
    TWinControl* focused = ControlOfWindow(msg.hwnd);
    TForm* form = focused ? GetParentForm(focused) : nullptr;
    if (!form) return false;
    switch (msg.wParam) {
    case VK_TAB:
        // Tab is left to a control that wants it, so such a control receives the key itself.
        if (focused->WantsTab()) return false;
        form->SelectNext(focused, !(shift & ssShift));
        return true;
    case VK_RETURN:
    case VK_ESCAPE:
        return DialogKey(form, focused, msg);
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        auto* radio = dynamic_cast<TRadioButton*>(focused);
        if (!radio) return false;
        std::vector<TWinControl*> order;
        CollectTabOrder(form, order);
        std::vector<TWinControl*> group = GroupOf(order, radio);
        auto at = std::find(group.begin(), group.end(), radio);
        // A focused radio button that is not selectable in its group still consumes the arrow key.
        if (at == group.end()) return true;
        // Right and Down move forward, Left and Up back, wrapping: Right on the last button goes
        // to the first, which is then checked.
        long step = msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN ? 1 : -1;
        auto* next = static_cast<TRadioButton*>(Around(group, at - group.begin(), step));
        next->SetFocus();
        next->SetChecked(true);
        return true;
    }
    default:
        return false;
    }
}

bool TApplication::DialogKey(TForm* form, TWinControl* focused, const MSG& msg)
{
    bool enter = msg.wParam == VK_RETURN;
    // A control that takes the key itself keeps it (a memo takes Enter for a new line).
    MSG copy = msg;
    // A copy of the message is passed, so the control cannot change the caller's MSG.
    LRESULT code = SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
    // Enter on a focused button clicks that one.
    if (enter)
        if (auto* b = dynamic_cast<TButton*>(focused)) {
            b->Click();
            return true;
        }
    // Otherwise the first owned button with Default (for Enter) or Cancel (for Esc) that has a
    // visible, enabled window is clicked.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* b = dynamic_cast<TButton*>(form->Components(i));
        if (!b || !(enter ? b->Default() : b->Cancel()) || !b->HandleAllocated()) continue;
        if (!IsWindowVisible(b->Handle()) || !IsWindowEnabled(b->Handle())) continue;
        b->Click();
        return true;
    }
    return false;
}

bool TApplication::MDIKey(const MSG& msg)
{
    // The MDI main form of the window that has the key handles its children's keys.
    auto* form = dynamic_cast<TForm*>(TWinControl::FromHandle(msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr));
    if (!form || form->FormStyle() != fsMDIForm || !form->ClientHandle()) return false;
    MSG copy = msg;
    // The system MDI accelerators of the frame's client window act on its children.
    return TranslateMDISysAccel(form->ClientHandle(), &copy) != FALSE;
}

bool TApplication::ReflectedKey(const MSG& msg)
{
    TWinControl* focused = ControlOfWindow(msg.hwnd);
    if (!focused) return false;
    try {
        // The focused control gets the message shifted by CN_BASE; a non-zero answer consumes the
        // key.
        if (focused->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam)) return true;
        // A character nobody takes as text: the form offers it to its controls (accelerators).
        TForm* form = GetParentForm(focused);
        const bool dialogChar =
            msg.message == WM_SYSCHAR ||
            (msg.message == WM_CHAR && !(SendMessageA(msg.hwnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS));
        if (form && dialogChar) return Broadcast(form, CM_DIALOGCHAR, msg.wParam, msg.lParam, true) != 0;
    } catch (const std::exception& e) {
        // A failing handler is shown, and the key still counts as handled.
        ShowException(e);
        return true;
    }
    return false;
}

bool TApplication::ProcessMessage(MSG& msg)
{
    // Returns false only for WM_QUIT, which also ends the application.
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return false;
    }
    // The library never posts these: one that comes from outside is dropped.
    if (NotificationCarriesPointer(msg.message) && TWinControl::FromHandle(msg.hwnd)) return true;
    // The handlers run in fixed order: MDI accelerators, then reflected keys, then navigation, and
    // only then normal dispatch. Queued deletions are freed after every message that is handled.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && MDIKey(msg)) {
        FreeDeferred();
        return true;
    }
    if (IsKeyMessage(msg.message) && ReflectedKey(msg)) {
        FreeDeferred();
        return true;
    }
    if (NavigationKey(msg)) {
        FreeDeferred();
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    FreeDeferred();
    return true;
}

void TApplication::ProcessMessages(bool paint)
{
    // With paint false, only input, posted and sent messages are taken, so paint and timer
    // messages wait.
    const UINT flags = paint ? PM_REMOVE : PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, flags))
        if (!ProcessMessage(msg)) break;
}

void TApplication::HandleMessage()
{
    MSG msg;
    // Blocks until a message arrives. A result of 0 (WM_QUIT) or -1 (failure) ends the
    // application.
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        terminated_ = true;
        return;
    }
    ProcessMessage(msg);
}

void TApplication::ShowException(const std::exception& e)
{
    // EAbort is never shown. An OnException handler replaces the message box entirely.
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (OnException) {
        OnException(e);
        return;
    }
    // The box's caption is the title, or the program's file name when no title is set.
    MessageBox(e.what(), title_.empty() ? ExtractFileName(ExeName()) : title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    HWND owner = GetActiveWindow();
    // Task-modal and owned by the active window, so the thread's windows wait for the answer.
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags | MB_TASKMODAL);
}

std::string TApplication::ExeName() const
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The path has the length the system returned.
    return std::string(path, n);
}

std::string TApplication::ExeFolder() const { return ExtractFilePath(ExeName()); }

// The main form's window if it has been made, else null.
HWND TApplication::Handle() const { return mainForm_ && mainForm_->HandleAllocated() ? mainForm_->Handle() : nullptr; }

void TApplication::DeferDelete(TComponent* c)
{
    // Each component is queued once. WM_NULL posted to the thread wakes a waiting GetMessage, so
    // FreeDeferred runs soon after.
    if (std::find(deferred_.begin(), deferred_.end(), c) == deferred_.end()) deferred_.push_back(c);
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

void TApplication::FreeDeferred()
{
    // The last queued component is freed first, and each one leaves the list before its Free runs.
    while (!deferred_.empty()) {
        TComponent* c = deferred_.back();
        deferred_.pop_back();
        c->Free();
    }
}

void TApplication::Notification(TComponent* c)
{
    if (c == mainForm_) mainForm_ = nullptr;
    // A component that goes away also leaves the deletion queue, so FreeDeferred never frees it
    // again.
    deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), c), deferred_.end());
}
