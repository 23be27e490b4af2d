#include "register/ui/UFunkMon.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "common/UTimeShares.h"
#include "gui/Menus.h"
#include "gui/ComCtrls.h"
#include "gui/Dialogs.h"
#include "gui/ExtCtrls.h"
#include "gui/StdCtrls.h"
#include "register/core/UFuncMon.h"
#include "register/core/URegisterCore.h"

TFunkMonForm* FunkMonForm = nullptr;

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
    // The whole log, however long: the rich edit's text limit is raised when its window is made
    // (TRichEdit), so nothing of it is cut.
    const std::string& log = UFuncMon::MonitorLog().Text();
    Mon->SetText(log);
    shownBytes_ = log.size();
    // Whatever reads, paints or changes the window (another program too) finds what it would
    // hold.
    Mon->HookWindowProc([this](TMessage& m, const TWndMethod& inherited) {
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
            shownBytes_ = 0;
        }
        if (!Visible()) return;
        if (UFuncMon::Batching()) holdTimer_->SetEnabled(true);
        else ShowHeld();
    });
    listening_ = true;
}

void TFunkMonForm::ShowHeld()
{
    if (!held_) return;
    held_ = false;
    holdTimer_->SetEnabled(false);
    const std::string& log = UFuncMon::MonitorLog().Text();
    if (heldClear_ || shownBytes_ > log.size()) {
        Mon->SetText("");
        shownBytes_ = 0;
        heldClear_ = false;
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
