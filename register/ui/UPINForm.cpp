/*
 * Runs the transport-PIN dialog: the PIN field goes to the card through UCard::ActivateQsm, and
 * the dialog closes with a modal result when it is shown modally, or by hiding when it is not.
 */
#include "register/ui/UPINForm.h"

#include <windows.h>

#include "gui/ComCtrls.h"
#include "register/core/UCard.h"
#include "register/ui/UCardCheck.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sLabel.h"

TPINForm* PINForm = nullptr;

TPINForm::~TPINForm()
{
    // Clears the global only while it still points at this window, so a pointer to another
    // instance stays.
    if (PINForm == this) PINForm = nullptr;
}

const TFormBindings& TPINForm::Bindings() const
{
    static const TFormBindings b = {
        {"Label1", &TPINForm::Label1},
        {"PINEdit", &TPINForm::PINEdit},
        {"PINButton", &TPINForm::PINButton},
        {"PINButtonClick", &TPINForm::PINButtonClick},
        {"PINEditKeyDown", &TPINForm::PINEditKeyDown},
        {"PINEditKeyUp", &TPINForm::PINEditKeyUp},
    };
    return b;
}

void TPINForm::CloseWith(int result)
{
    // A modal dialog ends through its result; a modeless one can only be hidden.
    if (Modal()) SetModalResult(result);
    else Hide();
}

void TPINForm::Activate()
{
    if (UCard::ActivateQsm(PinDataText(PINEdit->Text()))) CloseWith(mrOk);
}

void TPINForm::PINButtonClick(TObject*)
{
    // "OK" closes the dialog whatever the card answered, also when sending failed with an error.
    try {
        Activate();
    } catch (...) {
        // The dialog closes before the error travels on to the caller.
        CloseWith(mrOk);
        throw;
    }
    CloseWith(mrOk);
}

void TPINForm::PINEditKeyDown(TObject*, WORD& Key, TShiftState) { pressed_ = Key; }

void TPINForm::PINEditKeyUp(TObject*, WORD& Key, TShiftState)
{
    // A release whose press went elsewhere is ignored; pressed_ is reset, so each press acts at
    // most once.
    const bool pressedHere = pressed_ == Key;
    pressed_ = 0;
    if (!pressedHere) return;
    if (Key == VK_RETURN) Activate();
    else if (Key == VK_ESCAPE) CloseWith(mrCancel);
}
