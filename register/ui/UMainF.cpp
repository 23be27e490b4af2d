/*
 * Implements the main window that brings the register up and checks the card. Creation reads
 * start.ini, hands the card library this window's handle and the monitor setting, starts the card,
 * enables the one-shot start timer and seeds the core's random generator. Timer1Timer runs the
 * card start check, either from that timer or from the card-inserted message through
 * OnCardInserted, and cardAccepted_ keeps a second check from starting while one runs or after one
 * succeeded. The clock timer mirrors the core's application clock into the pickers and the
 * register window, and closing writes start.ini back and terminates the application.
 */
#include "register/ui/UMainF.h"

#include <windows.h>

#include <cstdlib>
#include <exception>

#include "card/exports/QsmTool.h"
#include "gui/ComCtrls.h"
#include "gui/ExtCtrls.h"
#include "gui/Menus.h"
#include "gui/StdCtrls.h"
#include "gui/base/DateTime.h"
#include "register/core/UAppClock.h"
#include "register/core/UContainer.h"
#include "register/core/ULang.h"
#include "register/core/URegisterCore.h"
#include "register/core/UCard.h"
#include "register/core/UXML_Export.h"
#include "register/ui/UCardCheck.h"
#include "register/ui/UCardErrForm.h"
#include "register/ui/UDebugForm.h"
#include "register/ui/UFileVersion.h"
#include "register/ui/UFormUStS.h"
#include "register/ui/UFunkMon.h"
#include "register/ui/UInitForm.h"
#include "register/ui/UKassTip.h"
#include "register/ui/ULanguage.h"
#include "register/ui/UMassTrans.h"
#include "register/ui/UPINForm.h"
#include "register/ui/UScanForm.h"
#include "register/ui/USkinSel.h"
#include "register/ui/UStartIni.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sEdit.h"
#include "skin/controls/sPanel.h"
#include "skin/engine/sSkinManager.h"

// The single main window; the destructor clears it only when it still points at that instance.
TMainF* MainF = nullptr;

namespace {

// The card library's messages, WM_USER + 1 and WM_USER + 2, which WndProc takes before the base
// class sees them.
constexpr UINT WM_CARD_INSERTED = 0x401;
constexpr UINT WM_CARD_REMOVED = 0x402;

// The seed comes from a decimal environment variable, else from the low 32 bits of the performance
// counter, else from the tick count.
std::uint32_t RandomSeed()
{
    // A benchmark that compares runs names the seed, so that every run books the same receipts.
    char seed[16];
    const DWORD n = GetEnvironmentVariableA("TILLORA_RANDOM_SEED", seed, sizeof seed);
    // GetEnvironmentVariableA returns the length when the value fits and the needed size when it
    // does not, so "42" gives n = 2 and seed 42, while a value of 16 or more characters falls
    // through to the counter; text that is not a number gives 0.
    if (n > 0 && n < sizeof seed) return static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter)) return static_cast<std::uint32_t>(counter.LowPart);
    return static_cast<std::uint32_t>(GetTickCount());
}

} // namespace

TMainF::~TMainF()
{
    if (MainF == this) MainF = nullptr;
}

// Takes the handle away from the card library before the window and its handle go; an unallocated
// handle was never handed over.
void TMainF::BeforeDestruction()
{
    if (HandleAllocated()) SET_APPL_HANDLE(nullptr);
    TForm::BeforeDestruction();
}

const TFormBindings& TMainF::Bindings() const
{
    // Maps each binding name to its control or handler member; built once on the first call and
    // shared by every call after it.
    static const TFormBindings b = {
        {"StatusButton", &TMainF::StatusButton},
        {"KassBox", &TMainF::KassBox},
        {"FuncMonBox", &TMainF::FuncMonBox},
        {"CardMonBox", &TMainF::CardMonBox},
        {"ZeitCheckBox", &TMainF::ZeitCheckBox},
        {"ZeitBox", &TMainF::ZeitBox},
        {"TimeLabel", &TMainF::TimeLabel},
        {"DateLabel", &TMainF::DateLabel},
        {"TimePicker", &TMainF::TimePicker},
        {"DatePicker", &TMainF::DatePicker},
        {"GlButton", &TMainF::GlButton},
        {"SynButton", &TMainF::SynButton},
        {"StatButton", &TMainF::StatButton},
        {"SetButton", &TMainF::SetButton},
        {"Timer1", &TMainF::Timer1},
        {"TimerSync", &TMainF::TimerSync},
        {"MainMenu1", &TMainF::MainMenu1},
        {"Francais1", &TMainF::Francais1},
        {"Test1", &TMainF::Test1},
        {"FormCreate", &TMainF::FormCreate},
        {"FormShow", &TMainF::FormShow},
        {"FormClose", &TMainF::FormClose},
        {"Timer1Timer", &TMainF::Timer1Timer},
        {"TimerSyncTimer", &TMainF::TimerSyncTimer},
        {"SetTime", &TMainF::SetTime},
        {"KassBoxClick", &TMainF::KassBoxClick},
        {"FuncMonBoxClick", &TMainF::FuncMonBoxClick},
        {"CardMonBoxClick", &TMainF::CardMonBoxClick},
        {"ZeitCheckBoxClick", &TMainF::ZeitCheckBoxClick},
        {"Deutsch1Click", &TMainF::Deutsch1Click},
        {"English1Click", &TMainF::English1Click},
        {"Francais1Click", &TMainF::Francais1Click},
        {"Polnisch1Click", &TMainF::Polnisch1Click},
        {"Skins1Click", &TMainF::Skins1Click},
        {"XMLExportNeu1Click", &TMainF::XMLExportNeu1Click},
        {"XMLExportffnen1Click", &TMainF::XMLExportffnen1Click},
        {"Beenden1Click", &TMainF::Beenden1Click},
        {"QSMdeaktClick", &TMainF::QSMdeaktClick},
        {"StatusButtonClick", &TMainF::StatusButtonClick},
        {"QSMchangeClick", &TMainF::QSMchangeClick},
        {"Scanner1Click", &TMainF::Scanner1Click},
        {"Debug1Click", &TMainF::Debug1Click},
        {"MassTransact1Click", &TMainF::MassTransact1Click},
    };
    return b;
}

void TMainF::FormCreate(TObject*)
{
    // Moves the window to 20,20 and keeps its size.
    SetBounds(20, 20, Width(), Height());
    SetCaption(Caption() + "_" + GetFileVersionText());
    // Keeps the check box in step when the monitor window is closed on its own.
    if (FunkMonForm) FunkMonForm->OnMonitorClosed = [this](TObject*) { FuncMonBox->SetChecked(false); };
    // Read first, so CardMonBox already holds start.ini's choice when the debug window setting
    // goes to the card library.
    ReadStartSettings();
    cardAccepted_ = false;
    SET_DEBUGWINDOW(1, CardMonBox->Checked() ? 1 : 0);
    // The handle goes to the card library before the card starts.
    SET_APPL_HANDLE(Handle());
    START_CARD();
    Timer1->SetEnabled(true);
    RegisterCore().Random().Randomize(RandomSeed());
}

void TMainF::ReadStartSettings()
{
    const TStartSettings s = ReadStartIni(StartIniPath());
    ULang::Languages().SetCurrent(s.language);
    KassTip->BedName1->SetText(s.operator1);
    KassTip->BedName2->SetText(s.operator2);
    // Panels are numbered 1 to 6 and take rates[0] to rates[5].
    for (int i = 0; i < 6; ++i)
        KassTip->RatePanel(i + 1)->SetCaption(s.rates[static_cast<size_t>(i)]);
    FormUStS->exSteuerBox->SetChecked(s.exklSteuer);
    UContainer::ResetItemList();
    KassBox->SetChecked(true);
    SkinSel->SkinCheckBox->SetChecked(s.skinEnabled);
    SkinSel->ApplySkinName(s.skinName);
    CardMonBox->SetVisible(true);
    CardMonBox->SetChecked(s.cardMonitor);
    FuncMonBox->SetChecked(s.funcMonitor);
    ZeitCheckBox->SetChecked(s.timePanel);
    Test1->SetVisible(s.debugMenu);
    // Kept for the version check in Timer1Timer.
    acceptedVersions_ = s.versions;
}

void TMainF::WriteStartSettings()
{
    TStartState s;
    s.language = ULang::Languages().Current();
    s.operator1 = KassTip->BedName1->Text();
    s.operator2 = KassTip->BedName2->Text();
    for (int i = 0; i < 6; ++i)
        s.rates[static_cast<size_t>(i)] = KassTip->RatePanel(i + 1)->Caption();
    s.exklSteuer = FormUStS->exSteuerBox->Checked();
    // Written from KassBox, which ReadStartSettings sets checked whatever start.ini holds.
    s.cash = KassBox->Checked();
    s.skinEnabled = SkinSel->SkinCheckBox->Checked();
    // The skin name is taken from the init window's skin manager, not from the skin window.
    s.skinName = InitForm->sSkinManager1->SkinName();
    s.cardMonitor = CardMonBox->Checked();
    s.funcMonitor = FuncMonBox->Checked();
    s.timePanel = ZeitCheckBox->Checked();
    WriteStartIni(StartIniPath(), s);
}

void TMainF::FormShow(TObject*) { FitClockPanel(); }

// Example: with Top 200 and Height 120 the window is 380 high with the panel shown and 250 with it
// hidden.
void TMainF::FitClockPanel()
{
    if (ZeitCheckBox->Checked()) {
        ZeitBox->Show();
        SetHeight(ZeitBox->Top() + ZeitBox->Height() + 60);
    } else {
        ZeitBox->Hide();
        SetHeight(ZeitBox->Top() + 50);
    }
}

void TMainF::FormClose(TObject*, TCloseAction&)
{
    // Set first, so Closing() already answers true while start.ini is written.
    closing_ = true;
    if (InitForm) InitForm->Hide();
    // A start.ini that cannot be written (read-only, or held by another program) is told once;
    // the program ends all the same, its journals closed as at every end.
    try {
        WriteStartSettings();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    Application->Terminate();
}

void TMainF::ShowCardError(int error)
{
    // The window waits for the user: what a mass run holds back shows first.
    if (KassTip) KassTip->ShowCollected();
    // The error window opens only when it is not already shown, so repeated failures do not stack
    // it.
    if (CardErrForm && !CardErrForm->Visible()) CardErrForm->ShowError(error);
}

void TMainF::Timer1Timer(TObject* Sender)
{
    // The timer fires once; later checks come only from the card-inserted message.
    Timer1->SetEnabled(false);
    // A failed step shows the card error window first and clears the flag after it: while the
    // window waits, a card put in again (message 1025) starts no second check.
    if (Sender == Timer1) {
        try {
            if (START_CARD() != 0) {
                ShowCardError(0);
                cardAccepted_ = false;
            } else if (UCard::SelectCardApplication()) {
                cardAccepted_ = true;
            } else {
                ShowCardError(0);
            }
        } catch (const std::exception&) {
            ShowCardError(0);
            cardAccepted_ = false;
        }
    } else {
        cardAccepted_ = true;
    }
    // A failed step, or an application ended through the error window, stops the check here.
    if (!cardAccepted_ || Application->Terminated()) return;

    if (!UCard::ReadCardStatus()) {
        ShowCardError(0);
        cardAccepted_ = false;
        return;
    }
    if (!IsCardVersionAccepted(UCard::Status().version, acceptedVersions_)) {
        // Error 10 is shown for a card version that is not on the accepted list.
        ShowCardError(10);
        cardAccepted_ = false;
        return;
    }
    // The journal is reset once the card version is accepted, before any PIN is asked.
    UXML_Export::ResetJournal();
    if (UCard::Status().state == "02") {
        PINForm->ShowModal();
        // The PIN window is modal; if the program was ended from it, the certificate is not read.
        if (Application->Terminated()) return;
    }
    UCard::ReadCertificate();
    InitForm->ProgBarTimer->SetEnabled(false);
    InitForm->Hide();
    // The function monitor is shown only now, after the splash is hidden, and only when its box is
    // checked.
    FunkMonForm->SetVisible(FuncMonBox->Checked());
    // The windows shown last came up in front. On a 1280 x 1024 screen the card monitor covers a
    // corner of the register window, whose keys come first; the main window, with the menus and
    // the card's state, is the one the user starts from.
    KassTip->BringToFront();
    BringToFront();
    SetForegroundWindow(Handle());
}

void TMainF::OnCardInserted()
{
    // The flag is set before the check runs, so a further insertion message arriving during the
    // check is ignored.
    if (cardAccepted_) return;
    cardAccepted_ = true;
    Timer1Timer(nullptr);
}

void TMainF::OnCardRemoved() { ShowCardError(0); }

void TMainF::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_CARD_INSERTED:
        // Both card messages are answered with 0 and not passed on to the base class.
        m.Result = 0;
        return OnCardInserted();
    case WM_CARD_REMOVED:
        m.Result = 0;
        return OnCardRemoved();
    default:
        TForm::WndProc(m);
    }
}

void TMainF::TimerSyncTimer(TObject*)
{
    UAppClock::TAppClock& clock = UAppClock::AppClock();
    // The labels show the system's time and date, whatever the application clock's mode.
    TimeLabel->SetCaption(SystemLongTimeText(Now()));
    DateLabel->SetCaption(SystemShortDateText(Date()));
    clock.Tick();
    // Only in these two modes do the pickers follow the application clock; in the others they keep
    // what the user set.
    if (clock.Mode() == UAppClock::TClockMode::Gleich || clock.Mode() == UAppClock::TClockMode::Synchron) {
        TimePicker->SetTime(clock.PickerTime());
        DatePicker->SetDate(clock.PickerDate());
    }
    // The register window always shows the pickers' values, not the system time.
    KassTip->ShowClock(TimePicker->Time(), DatePicker->Date());
}

void TMainF::SetTime(TObject*)
{
    UAppClock::TAppClock& clock = UAppClock::AppClock();
    // The picker values are stored before the mode changes, so SetTime works from what the user
    // entered.
    clock.SetPickerDate(DatePicker->Date());
    clock.SetPickerTime(TimePicker->Time());
    // If more than one button is checked, Stellen wins over Synchron, then Statisch; Gleich is the
    // fallback.
    const UAppClock::TClockMode mode = SetButton->Checked()    ? UAppClock::TClockMode::Stellen
                                       : SynButton->Checked()  ? UAppClock::TClockMode::Synchron
                                       : StatButton->Checked() ? UAppClock::TClockMode::Statisch
                                                               : UAppClock::TClockMode::Gleich;
    clock.SetTime(mode);
    // Whether the pickers can be edited depends on the mode just set.
    TimePicker->SetEnabled(clock.PickersEnabled());
    DatePicker->SetEnabled(clock.PickersEnabled());
}

void TMainF::KassBoxClick(TObject*)
{
    if (KassTip) KassTip->SetVisible(KassBox->Checked());
}

void TMainF::FuncMonBoxClick(TObject*)
{
    if (FunkMonForm) FunkMonForm->SetVisible(FuncMonBox->Checked());
}

void TMainF::CardMonBoxClick(TObject*) { SET_DEBUGWINDOW(1, CardMonBox->Checked() ? 1 : 0); }

void TMainF::ZeitCheckBoxClick(TObject*) { FitClockPanel(); }

void TMainF::Deutsch1Click(TObject*) { SetLanguage(this, "Deutsch"); }
void TMainF::English1Click(TObject*) { SetLanguage(this, "English"); }
void TMainF::Francais1Click(TObject*) { SetLanguage(this, "Francais"); }
void TMainF::Polnisch1Click(TObject*) { SetLanguage(this, "Polish"); }

void TMainF::Skins1Click(TObject*) { SkinSel->Show(); }

void TMainF::XMLExportNeu1Click(TObject* Sender)
{
    // The export menus only forward to the register window, which owns the journal pair.
    if (KassTip) KassTip->XMLExportNeu1Click(Sender);
}

void TMainF::XMLExportffnen1Click(TObject* Sender)
{
    if (KassTip) KassTip->XMLExportffnen1Click(Sender);
}

void TMainF::Beenden1Click(TObject*) { Close(); }

void TMainF::QSMdeaktClick(TObject*) { UCard::DeactivateQsm(); }

void TMainF::StatusButtonClick(TObject*)
{
    if (!KassTip) return;
    // A failed read leaves the old texts: they are not shown as the card's current status.
    if (UCard::ReadCardStatus()) KassTip->ShowCardStatus();
    else KassTip->ShowCardStatusFailure();
    // Set after either receipt.
    KassTip->NewReceiptPending = true;
}

void TMainF::QSMchangeClick(TObject*) {}

void TMainF::Scanner1Click(TObject*)
{
    // Places the scanner window 50 pixels right of the register window, its top at the register
    // window's vertical middle, and arms it before showing it.
    ScanForm->SetBounds(KassTip->Left() + KassTip->Width() + 50, KassTip->Top() + KassTip->Height() / 2,
                        ScanForm->Width(), ScanForm->Height());
    ScanForm->ArmScan();
    ScanForm->Show();
}

void TMainF::Debug1Click(TObject*) { DebugForm->Show(); }

void TMainF::MassTransact1Click(TObject*) { MassTransForm->Show(); }
