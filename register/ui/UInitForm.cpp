/*
 * Splash window that points the skin manager at the Skins folder beside the executable and
 * advances its gauge on each timer tick. Once hidden, it brings up the main and register windows,
 * unless the main window is closing. ReapplySkin sets the manager's current skin name again with
 * the skin-change animation switched off. It restores the animation afterwards, also when the skin
 * fails to load.
 */
#include "register/ui/UInitForm.h"

#include <windows.h>

#include "gui/ComCtrls.h"
#include "gui/ExtCtrls.h"
#include "register/ui/UKassTip.h"
#include "register/ui/ULanguage.h"
#include "register/ui/UMainF.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sGauge.h"
#include "skin/controls/sLabel.h"
#include "skin/engine/sSkinManager.h"

TInitForm* InitForm = nullptr;

TInitForm::~TInitForm()
{
    if (InitForm == this) InitForm = nullptr;
}

const TFormBindings& TInitForm::Bindings() const
{
    static const TFormBindings b = {
        {"Label1", &TInitForm::Label1},
        {"InitBar", &TInitForm::InitBar},
        {"closeB", &TInitForm::closeB},
        {"Warnung", &TInitForm::Warnung},
        {"ProgBarTimer", &TInitForm::ProgBarTimer},
        {"sSkinManager1", &TInitForm::sSkinManager1},
        {"FormCreate", &TInitForm::FormCreate},
        {"FormShow", &TInitForm::FormShow},
        {"FormHide", &TInitForm::FormHide},
        {"ProgBarTimerTimer", &TInitForm::ProgBarTimerTimer},
        {"closeBClick", &TInitForm::closeBClick},
    };
    return b;
}

void TInitForm::FormCreate(TObject*)
{
    sSkinManager1->SetSkinDirectory(Application->ExeFolder() + "Skins\\");
    InitBar->SetProgress(20);
    // The window ends 35 px below the gauge; its width is the label's width plus 12 px.
    SetHeight(InitBar->Top() + InitBar->Height() + 35);
    SetWidth(Label1->Width() + 12);
}

void TInitForm::FormShow(TObject*) { SetLanguage(MainF, ""); }

void TInitForm::FormHide(TObject*)
{
    // Hidden because the program ends (the card error window was closed): nothing to bring up.
    if (MainF && MainF->Closing()) return;
    if (MainF) MainF->Show();
    if (KassTip) KassTip->Show();
    SetLanguage(MainF, "");
}

void TInitForm::ProgBarTimerTimer(TObject*)
{
    // HandleAllocated is asked first, so the timer never creates the window just to focus it.
    if (HandleAllocated() && IsWindowVisible(Handle())) ::SetFocus(Handle());
    InitBar->AddProgress(20);
    // The gauge starts at 20 and climbs in steps of 20: with a maximum of 100, the fourth tick
    // reaches it and stops the timer.
    if (InitBar->Progress() >= InitBar->MaxValue()) ProgBarTimer->SetEnabled(false);
}

void TInitForm::closeBClick(TObject*) { Hide(); }

void ReapplySkin()
{
    TsSkinManager* manager = InitForm ? InitForm->sSkinManager1 : nullptr;
    if (!manager || !manager->Active()) return;
    TvxFormAnimation& anim = manager->AnimEffects().SkinChanging;
    // Saved so that both the normal path and the failing path can put the animation back exactly
    // as it was.
    const int time = anim.Time;
    anim.Time = 0;
    anim.Active = false;
    // The animation comes back also when the skin no longer loads (its error passes on).
    try {
        manager->SetSkinName(manager->SkinName());
    } catch (...) {
        anim.Active = true;
        anim.Time = time;
        throw;
    }
    anim.Active = true;
    anim.Time = time;
    // Once the skin is applied again, the training yellow is set again; ApplyTraining does nothing
    // outside training mode.
    if (KassTip) KassTip->ApplyTraining();
}
