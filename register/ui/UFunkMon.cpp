#include "register/ui/UFunkMon.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/UTimeShares.h"
#include "gui/Menus.h"
#include "gui/base/SysUtils.h"
#include "gui/ComCtrls.h"
#include "gui/Dialogs.h"
#include "gui/ExtCtrls.h"
#include "gui/StdCtrls.h"
#include "register/core/UFuncMon.h"
#include "register/core/URegisterCore.h"

TFunkMonForm* FunkMonForm = nullptr;

namespace {

// Where the newest part of a log that the window shows once it is too long begins: the first line
// start that leaves at most half the limit (the start of the last line when that one is longer).
std::size_t NewestPartFrom(const std::string& log, std::size_t limit)
{
    const std::size_t from = log.size() - limit / 2;
    std::size_t lineEnd = log.find('\n', from - 1);
    if (lineEnd == std::string::npos) lineEnd = log.rfind('\n', from - 1);
    return lineEnd == std::string::npos ? 0 : lineEnd + 1;
}

} // namespace

// Under Wine a rich edit takes about 200 bytes of memory a character of this log (every line is
// laid out and shaped glyph by glyph, and the log's tabs split its lines into many runs), so the
// shipped 32-bit build would run out of address space at about 8 MB of log (about 1000 receipts
// of the mass run's stored settings) and fail. There the window shows at most 4 MB: once the log
// grows beyond, the window is made anew with the newest 2 MB or so, from a line start (deleting
// the oldest lines instead would cost with the square of the lines behind them). The log itself,
// and what "Speichern" writes, stays whole. Elsewhere the window shows the whole log.
std::size_t TFunkMonForm::ShownLimit = sizeof(void*) == 4 && RunsUnderWine() ? 4 * 1024 * 1024 : SIZE_MAX;

TFunkMonForm::TFunkMonForm(TComponent* owner) : TForm(owner) {}

TFunkMonForm::~TFunkMonForm()
{
    StopListening();
    if (FunkMonForm == this) FunkMonForm = nullptr;
}

void TFunkMonForm::BeforeDestruction()
{
    StopListening();
    TForm::BeforeDestruction();
}

void TFunkMonForm::StopListening()
{
    if (TRegisterCore* core = TRegisterCore::Current(); core && listening_) core->SetMonitorListener(nullptr);
    listening_ = false;
}

const TFormBindings& TFunkMonForm::Bindings() const
{
    static const TFormBindings b = {
        {"Mon", &TFunkMonForm::Mon},
        {"Save1", &TFunkMonForm::Save1},
        {"Clear1", &TFunkMonForm::Clear1},
        {"LogSave", &TFunkMonForm::LogSave},
        {"FormCreate", &TFunkMonForm::FormCreate},
        {"FormClose", &TFunkMonForm::FormClose},
        {"Save1Click", &TFunkMonForm::Save1Click},
        {"Clear1Click", &TFunkMonForm::Clear1Click},
    };
    return b;
}

void TFunkMonForm::FormCreate(TObject*)
{
    // Read-only: nothing to undo, and the log's every edit is cheaper without undo records.
    Mon->SetUndoLimit(0);
    if (UTimeShares::On()) {
        // A benchmark counts the window's painting with the monitor's share.
        Mon->HookWindowProc([](TMessage& m, const TWndMethod& inherited) {
            UTimeShares::TTimeShare share(UTimeShares::RegisterMonitor);
            inherited(m);
        });
    }
    // The whole log (see ShownLimit): the rich edit's text limit is raised when its window is
    // made (TRichEdit), so nothing of it is cut.
    const std::string& log = UFuncMon::MonitorLog().Text();
    if (log.size() > ShownLimit) windowStart_ = NewestPartFrom(log, ShownLimit);
    Mon->SetText(log.substr(windowStart_));
    shownBytes_ = log.size();
    // Whatever reads, paints or changes the window (another program too) finds what it would
    // hold.
    Mon->HookWindowProc([this](TMessage& m, const TWndMethod& inherited) {
        // Counted while it is handled, however it ends.
        struct TInMessage {
            int& depth;
            ~TInMessage() { --depth; }
        } inMessage{++inMessage_};
        if (held_ && TCustomMemo::ShowsOrChangesText(m.Msg)) ShowHeld();
        inherited(m);
    });
    TNotifyEvent shown = OnShow;
    OnShow = [this, shown](TObject* sender) {
        ShowHeld();
        if (shown) shown(sender);
    };
    holdTimer_ = new TTimer(this);
    holdTimer_->SetEnabled(false);
    holdTimer_->SetInterval(100);
    holdTimer_->OnTimer = [this](TObject*) {
        holdTimer_->SetEnabled(false);
        if (Visible()) ShowHeld();
    };
    UFuncMon::SetMonitorListener([this](std::string_view, bool cleared) {
        UTimeShares::TTimeShare share(UTimeShares::RegisterMonitor);
        held_ = true;
        if (cleared) {
            heldClear_ = true;
            shownBytes_ = windowStart_ = 0;
        }
        // A clear goes to the window at once, shown or not: it costs the same now or later.
        if (cleared || (Visible() && !UFuncMon::Batching())) ShowHeld();
        else if (Visible()) holdTimer_->SetEnabled(true);
    });
    listening_ = true;
}

void TFunkMonForm::ShowHeld()
{
    if (!held_) return;
    held_ = false;
    holdTimer_->SetEnabled(false);
    // The window is made anew only outside its own messages (a window cannot go while it
    // handles one).
    const bool renew = inMessage_ == 0;
    if (heldClear_) {
        if (renew) Mon->ClearAnew();
        else Mon->SetText("");
        heldClear_ = false;
    }
    const std::string& log = UFuncMon::MonitorLog().Text();
    if (log.size() - windowStart_ > ShownLimit) {
        if (renew) {
            Mon->ClearAnew();
            windowStart_ = shownBytes_ = NewestPartFrom(log, ShownLimit);
        } else {
            held_ = true;
            holdTimer_->SetEnabled(true);
        }
    }
    // One append at the end: the window's text is neither read back nor set again, and the
    // caret and the view end behind the new text.
    if (shownBytes_ < log.size()) Mon->Append(log.substr(shownBytes_));
    shownBytes_ = log.size();
}

void TFunkMonForm::FormClose(TObject*, TCloseAction& Action)
{
    // The log stays; only the window goes.
    Action = caHide;
    if (OnMonitorClosed) OnMonitorClosed(this);
}

void TFunkMonForm::Save1Click(TObject*)
{
    if (LogSave->Execute()) SaveLog(LogSave->FileName);
}

void TFunkMonForm::SaveLog(const std::string& fileName) { UFuncMon::MonitorLog().SaveToFile(fileName); }

void TFunkMonForm::Clear1Click(TObject*) { UFuncMon::ClearMonitor(); }
