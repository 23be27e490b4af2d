/*
 * Tracks the program's single drag of a control through one shared TDrag record. BeginDrag stores
 * the source and gives mouse capture to the source's window, or to its parent when the source has
 * no window of its own. That window passes its messages to DragTrackMessage. Once the pointer
 * passes the threshold, DragTrackMessage starts the drag and sets the cursor by whether the
 * control under it accepts. EndDrag finds the target, clears the record and releases capture, then
 * runs OnDragDrop and OnEndDrag.
 */
#include <windowsx.h>

#include <cstdlib>

#include "gui/DragState.h"

namespace {

// The one drag of the program: its source, the window that holds the mouse, where it began
// (screen) and the distance the pointer must move before it starts.
struct TDrag {
    TControl* source = nullptr;
    TWinControl* window = nullptr;
    POINT start{};
    int threshold = 5;
    // Set while EndDrag runs, so that calls from OnDragOver during target lookup cannot end or
    // track the drag again.
    bool started = false;
    bool ending = false;
};
TDrag drag;

// The control of this library under a screen point: the deepest windowed one, then a graphic
// child of it.
TControl* ControlAt(POINT screen)
{
    TWinControl* w = TWinControl::FromHandle(WindowFromPoint(screen));
    if (!w) return nullptr;
    // Graphic children are tested last-first. Windowed ones are skipped because WindowFromPoint
    // already reached them.
    for (int i = w->ControlCount() - 1; i >= 0; --i) {
        TControl* c = w->Controls(i);
        if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
        const POINT p = c->ScreenToClient(screen);
        if (p.x >= 0 && p.y >= 0 && p.x < c->Width() && p.y < c->Height()) return c;
    }
    return w;
}

bool Accepts(TControl* target, TControl* source, POINT screen)
{
    if (!target) return false;
    // The default answer is whether the target has an OnDragDrop handler. OnDragOver gets client
    // coordinates and may change it.
    bool accept = static_cast<bool>(target->OnDragDrop);
    const POINT p = target->ScreenToClient(screen);
    if (target->OnDragOver) target->OnDragOver(target, source, p.x, p.y, accept);
    return accept;
}

void StartNow()
{
    drag.started = true;
    if (drag.source->OnStartDrag) drag.source->OnStartDrag(drag.source);
}

} // namespace

bool TControl::Dragging() const { return drag.source == this; }

void TControl::BeginDrag(bool immediate, int threshold)
{
    if (drag.source) return;
    TWinControl* window = dynamic_cast<TWinControl*>(this);
    if (!window) window = parent_;
    if (!window || !window->HandleAllocated()) return;
    drag = TDrag{};
    drag.source = this;
    drag.window = window;
    GetCursorPos(&drag.start);
    // A negative threshold falls back to 5. A threshold of 0 starts the drag on the first mouse
    // move.
    drag.threshold = threshold < 0 ? 5 : threshold;
    SetCapture(window->Handle());
    if (immediate) StartNow();
}

void TControl::EndDrag(bool drop)
{
    if (drag.source != this || drag.ending) return;
    drag.ending = true;
    // The copy lets the record be cleared before the handlers run, so a handler can begin a new
    // drag.
    const TDrag was = drag;
    POINT screen{};
    GetCursorPos(&screen);
    TControl* target = nullptr;
    if (drop && was.started) {
        target = ControlAt(screen);
        if (!Accepts(target, this, screen)) target = nullptr;
    }
    drag = TDrag{};
    // The record is already cleared, so the WM_CAPTURECHANGED this causes does not match the
    // window in DragTrackMessage and is ignored.
    if (GetCapture() == was.window->Handle()) ReleaseCapture();
    if (!was.started) return;
    POINT p{};
    if (target) {
        p = target->ScreenToClient(screen);
        if (target->OnDragDrop) target->OnDragDrop(target, this, p.x, p.y);
    }
    if (OnEndDrag) OnEndDrag(this, target, p.x, p.y);
}

bool DragTrackMessage(TWinControl& window, TMessage& m)
{
    if (drag.window != &window || drag.ending) return false;
    switch (m.Msg) {
    case WM_MOUSEMOVE: {
        POINT screen{};
        GetCursorPos(&screen);
        // With start (100,100) and threshold 5, a move to (104,103) does not start the drag; a
        // move to (105,100) does.
        if (!drag.started && (std::abs(screen.x - drag.start.x) >= drag.threshold ||
                              std::abs(screen.y - drag.start.y) >= drag.threshold))
            StartNow();
        if (drag.started)
            SetCursor(LoadCursor(nullptr, Accepts(ControlAt(screen), drag.source, screen) ? IDC_ARROW : IDC_NO));
        m.Result = 0;
        return true;
    }
    case WM_LBUTTONUP:
        // The window sees the release too: it ends what it tracked itself.
        drag.source->EndDrag(true);
        // Returning false lets the window handle the button release as well.
        return false;
    case WM_KEYDOWN:
        if (m.WParam != VK_ESCAPE) return false;
        drag.source->EndDrag(false);
        m.Result = 0;
        return true;
    case WM_CAPTURECHANGED:
        // LParam names the window gaining capture. Capture moving to any other window cancels the
        // drag.
        if (reinterpret_cast<HWND>(m.LParam) != window.Handle()) drag.source->EndDrag(false);
        return false;
    default:
        return false;
    }
}
