#include "card/MonForm.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "card/ULogColours.h"
#include "common/UTimeShares.h"
#include "gui/base/Handles.h"

namespace {

constexpr int kTrimAbove = 32000;
constexpr int kTrimLines = 11;

// How a window's vertical scroll bar looks: its place, its thumb and the state of its parts.
struct TBarLook {
    RECT bar{};
    int thumbTop = 0;
    int thumbBottom = 0;
    DWORD state[CCHILDREN_SCROLLBAR + 1] = {};

    explicit TBarLook(HWND window)
    {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        if (!GetScrollBarInfo(window, OBJID_VSCROLL, &info)) return;
        bar = info.rcScrollBar;
        thumbTop = info.xyThumbTop;
        thumbBottom = info.xyThumbBottom;
        std::copy(std::begin(info.rgstate), std::end(info.rgstate), state);
    }
    bool operator==(const TBarLook& other) const
    {
        return EqualRect(&bar, &other.bar) && thumbTop == other.thumbTop && thumbBottom == other.thumbBottom &&
               std::equal(std::begin(state), std::end(state), std::begin(other.state));
    }
};

// Changes a shown window without drawing it (as TQuietChange does: nested quiet changes do
// nothing), then invalidates its client area, and its frame only when its scroll bar looks
// different: under Wine the themed scroll bar's drawing costs more than the text's.
class TLogChange {
public:
    explicit TLogChange(HWND window) : window_(window), before_(window)
    {
        SetWindowLongPtrA(window_, GWL_STYLE,
                          GetWindowLongPtrA(window_, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE));
    }
    ~TLogChange()
    {
        SetWindowLongPtrA(window_, GWL_STYLE, GetWindowLongPtrA(window_, GWL_STYLE) | WS_VISIBLE);
        const UINT frame = TBarLook(window_) == before_ ? 0 : RDW_FRAME;
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | frame);
    }
    TLogChange(const TLogChange&) = delete;
    TLogChange& operator=(const TLogChange&) = delete;

private:
    HWND window_;
    TBarLook before_;
};

// Whether a WM_NCPAINT's update region (screen coordinates, 1: all of it) reaches a window's frame.
bool ReachesFrame(HWND window, WPARAM update)
{
    if (update == 1) return true;
    RECT whole, client;
    GetWindowRect(window, &whole);
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const TRegionHandle frame(CreateRectRgnIndirect(&whole));
    const TRegionHandle inner(CreateRectRgnIndirect(&client));
    CombineRgn(frame.get(), frame.get(), inner.get(), RGN_DIFF);
    return CombineRgn(inner.get(), frame.get(), reinterpret_cast<HRGN>(update), RGN_AND) != NULLREGION;
}

} // namespace

const TFormBindings& TMonForm::Bindings() const
{
    static const TFormBindings bindings = {
        {"Mess", &TMonForm::Mess},
        {"MainMenu1", &TMonForm::MainMenu1},
        {"ClearMess", &TMonForm::ClearMess},
        {"prellTimer", &TMonForm::prellTimer},
        {"FormCreate", &TMonForm::FormCreate},
        {"FormDestroy", &TMonForm::FormDestroy},
        {"ClearClick", &TMonForm::ClearClick},
        {"ClearMessClick", &TMonForm::ClearMessClick},
        {"prellTimerTimer", &TMonForm::prellTimerTimer},
    };
    return bindings;
}

void TMonForm::FormCreate(TObject*)
{
    // The window starts hidden, so logging starts off.
    logging_ = Visible();
    // The log keeps no undo records: each one costs the rich edit several times the edit itself.
    Mess->SetUndoLimit(0);
    if (UTimeShares::On()) {
        // A benchmark counts the window's painting with the monitor's share.
        Mess->HookWindowProc([](TMessage& m, const TWndMethod& inherited) {
            UTimeShares::TTimeShare share(UTimeShares::CardMonitor);
            inherited(m);
        });
    }
    // Under Wine each paint sends WM_NCPAINT, also for an update inside the client area: the
    // frame is drawn only where the update reaches it.
    Mess->HookWindowProc([this](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_NCPAINT && !ReachesFrame(Mess->Handle(), m.WParam)) {
            m.Result = 0;
            return;
        }
        inherited(m);
    });
    // Whatever reads, paints or changes the window (another program too) finds what it would
    // hold; the log's own reads (the trim) count what is held.
    Mess->HookWindowProc([this](TMessage& m, const TWndMethod& inherited) {
        if (held_ && !inLog_ && TCustomMemo::ShowsOrChangesText(m.Msg)) Mess->ApplyCollected();
        inherited(m);
    });
    TNotifyEvent shown = OnShow;
    OnShow = [this, shown](TObject* sender) {
        EndHold();
        if (shown) shown(sender);
    };
}

void TMonForm::FormDestroy(TObject*) { logging_ = false; }

void TMonForm::Hold()
{
    if (held_) return;
    held_ = true;
    Mess->Lines().BeginUpdate();
}

void TMonForm::EndHold()
{
    if (!held_) return;
    held_ = false;
    UTimeShares::TTimeShare share(UTimeShares::CardMonitor);
    Mess->Lines().EndUpdate();
    PaintNow();
}

void TMonForm::PaintNow()
{
    // What went into the window is on the screen before the library goes on.
    if (Visible() && Mess->HandleAllocated()) UpdateWindow(Mess->Handle());
}

void TMonForm::ClearClick(TObject*) { ClearLog(); }

void TMonForm::ClearMessClick(TObject*) { ClearLog(); }

std::string TMonForm::LogText() { return Mess->Text(); }

void TMonForm::DeleteOldestLines(int count)
{
    // Log lines, not display lines: a long line wraps on screen but goes as one.
    const std::string text = LogText();
    std::size_t i = 0;
    for (int deleted = 0; deleted < count && i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++deleted;
        }
    }
    Mess->ReplaceBytes(0, i, "");
}

void TMonForm::TrimLongLog()
{
    // The length of the text as it is read out, each line end counting CR LF.
    if (Mess->GetTextLen() > kTrimAbove) DeleteOldestLines(kTrimLines);
}

void TMonForm::Log(const std::string& text, TColor colour)
{
    UTimeShares::TTimeShare share(UTimeShares::CardMonitor);
    // A shown window holds nothing: what it held while hidden goes in first.
    if (Visible()) EndHold();
    else Hold();
    {
        struct TLogging {
            bool& on;
            explicit TLogging(bool& b) : on(b) { on = true; }
            ~TLogging() { on = false; }
        } inLog(inLog_);
        // The trim, the append and the scroll of a shown window invalidate it once.
        std::optional<TLogChange> change;
        if (!held_ && (GetWindowLongPtrA(Mess->Handle(), GWL_STYLE) & WS_VISIBLE)) change.emplace(Mess->Handle());
        TrimLongLog();
        Mess->AppendLine(text.empty() ? std::string(" ") : text, colour);
        Mess->ScrollToCaret();
    }
    // On the screen before the caller goes on: a command line before its exchange with the
    // card starts, whatever the export does after it.
    if (!held_) PaintNow();
}

void TMonForm::AddLine(const std::string& text)
{
    if (logging_) Log(text, Mess->Font().Color());
}

void TMonForm::AddColoredLine(const std::string& text, int colour)
{
    if (logging_) Log(text, static_cast<TColor>(colour));
}

void TMonForm::ClearLog() { Mess->SetText(""); }

void TMonForm::SendToHost(UINT msg)
{
    if (HWND host = HostWindow ? HostWindow() : nullptr) SendMessageA(host, msg, 0, 0);
}

void TMonForm::pcsc2CardInserted(TPCSCConnector* sender)
{
    if (prellTimer->Enabled()) return;
    prellTimer->SetEnabled(true);
    if (sender) {
        AddColoredLine("Karte gesteckt", clLogMaroon);
        if (StartCard) StartCard();
    }
}

void TMonForm::prellTimerTimer(TObject*)
{
    prellTimer->SetEnabled(false);
    SendToHost(WM_CARD_INSERTED);
}

void TMonForm::pcsc2CardRemoved(TPCSCConnector*)
{
    AddColoredLine("Karte gezogen", clLogMaroon);
    SendToHost(WM_CARD_REMOVED);
    // The card reset that follows a removal does nothing.
}
