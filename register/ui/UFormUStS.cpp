/*
 * Lets the user edit the six VAT rates shown on the register window's rate panels. FormShow copies
 * each panel caption into its masked edit, and the edits and "Ok" only work while KassTip reports
 * a new receipt pending. OkButtonClick validates all six edits, hides the dialog and writes the
 * texts back to the panels. KassTip must exist whenever the dialog is shown or confirmed.
 */
#include "register/ui/UFormUStS.h"

#include "gui/ComCtrls.h"
#include "gui/StdCtrls.h"
#include "register/ui/UKassTip.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sPanel.h"

TFormUStS* FormUStS = nullptr;

TFormUStS::~TFormUStS()
{
    // Clears the global only while it still names this form, so a newer form that has been
    // assigned to it stays reachable.
    if (FormUStS == this) FormUStS = nullptr;
}

const TFormBindings& TFormUStS::Bindings() const
{
    static const TFormBindings b = {
        {"USS1", &TFormUStS::USS1},
        {"USS2", &TFormUStS::USS2},
        {"USS3", &TFormUStS::USS3},
        {"USS4", &TFormUStS::USS4},
        {"USS5", &TFormUStS::USS5},
        {"USS6", &TFormUStS::USS6},
        {"exSteuerBox", &TFormUStS::exSteuerBox},
        {"OkButton", &TFormUStS::OkButton},
        {"Button2", &TFormUStS::Button2},
        {"StaticText", &TFormUStS::StaticText},
        {"FormShow", &TFormUStS::FormShow},
        {"OkButtonClick", &TFormUStS::OkButtonClick},
        {"Button2Click", &TFormUStS::Button2Click},
    };
    return b;
}

TMaskEdit* TFormUStS::RateEdit(int n) const
{
    const std::array<TMaskEdit*, 6> edits = {USS1, USS2, USS3, USS4, USS5, USS6};
    // n maps to index n-1; any n outside 1..6 makes at() throw std::out_of_range.
    return edits.at(static_cast<size_t>(n - 1));
}

void TFormUStS::FormShow(TObject*)
{
    for (int n = 1; n <= 6; ++n)
        RateEdit(n)->SetText(KassTip->RatePanel(n)->Caption());
    const bool noReceipt = KassTip->NewReceiptPending;
    for (int n = 1; n <= 6; ++n)
        RateEdit(n)->SetEnabled(noReceipt);
    OkButton->SetVisible(noReceipt);
    StaticText->SetVisible(!noReceipt);
}

void TFormUStS::OkButtonClick(TObject*)
{
    // A rate that does not fill its four digits is refused before anything is taken over.
    for (int n = 1; n <= 6; ++n)
        RateEdit(n)->ValidateEdit();
    Hide();
    for (int n = 1; n <= 6; ++n)
        KassTip->RatePanel(n)->SetCaption(RateEdit(n)->Text());
}

void TFormUStS::Button2Click(TObject*) { Hide(); }
