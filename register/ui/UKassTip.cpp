/*
 * The register window: it holds a product list, an item editor, the receipt memo, six VAT-rate
 * panels, the operator choice and the register keys, and it registers itself as the core's host.
 * An item, from the list or the editor, first has its quantity, receipt lines and amounts worked
 * out; any of these may raise an error before the receipt changes. Only then does the item go to
 * UContainer and into the memo, with ReceiptLineItems tying memo lines to their items so that
 * storno and clicks can find them again. NewReceiptPending separates receipts: the first item
 * clears the memo and opens a receipt, and "Kasse" sends the transaction, closes the receipt and
 * places the QR picture. TKeysHold and the qrHeld_ and heldProduct_ state defer visible changes
 * until ShowCollected or the end of the hold.
 */
#include "register/ui/UKassTip.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <exception>

#include "common/UTimeShares.h"
#include "gui/ComCtrls.h"
#include "gui/Dialogs.h"
#include "gui/Menus.h"
#include "gui/StdCtrls.h"
#include "gui/base/Exceptions.h"
#include "gui/base/NumberFormat.h"
#include "register/core/UContainer.h"
#include "register/core/UConvert.h"
#include "register/core/UFormatColumns.h"
#include "register/core/UDebugHold.h"
#include "register/core/UFuncMon.h"
#include "register/core/UQR.h"
#include "register/core/UTransaction.h"
#include "register/core/UXML_Export.h"
#include "register/core/UXML_Import.h"
#include "register/core/URangeCheck.h"
#include "register/ui/UDebugForm.h"
#include "register/ui/UFormUStS.h"
#include "register/ui/UInitForm.h"
#include "register/ui/UMainF.h"
#include "register/ui/UQRDraw.h"
#include "skin/controls/sAlphaListBox.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sEdit.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sPanel.h"

TKassTip* KassTip = nullptr;

namespace {

// SetTraining compares the window colour with this value to tell the training colour from any
// other.
constexpr TColor TrainingColor = 65535; // pure yellow
// The QR picture's width and height in pixels (one pixel a module).
constexpr int QrPictureSide = 60;

// a + b and a - b, raising the overflow error outside 32 bits.
int CheckedAdd(int a, int b)
{
    int r = 0;
    // The builtin works as if with unlimited precision and reports whether the int result wrapped:
    // INT_MAX + 1 throws here instead of yielding INT_MIN.
    if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}
int CheckedSub(int a, int b)
{
    int r = 0;
    if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}

// The item's quantity as the item list is handed it (general format, 15 significant digits).
// One that the list cannot hold raises the range error: the item would be shown but neither
// booked nor signed.
std::string ListQuantity(const TProd& item)
{
    // With 15 significant digits, 2.5 becomes "2.5" and 1 becomes "1".
    std::string quantity = FloatToStrG(item.Quantity, 15);
    // AddItem and StornoItem call this before the receipt is touched, so a quantity the list
    // refuses leaves the receipt unchanged.
    if (!UContainer::QuantityFits(quantity)) RaiseRangeError();
    return quantity;
}

// The item's amounts of VAT classes 1 to 8 for quantity q (negative: a storno), as the item list
// is handed them.
UContainer::TAmounts ListAmounts(const TProd& item, double q)
{
    UContainer::TAmounts amounts;
    // Slot n-1 holds class n; q is passed on unchanged, so a storno's negative quantity reaches
    // every class.
    for (int n = 1; n <= 8; ++n)
        amounts[static_cast<size_t>(n - 1)] = item.GetAmountText(n, q);
    return amounts;
}

} // namespace

TKassTip::~TKassTip()
{
    Unregister();
    if (KassTip == this) KassTip = nullptr;
}

void TKassTip::BeforeDestruction()
{
    // Detaches from the core before the controls go, so the core no longer names this window as
    // its host while they are destroyed. The destructor repeats the step for a form destroyed
    // without it.
    Unregister();
    // The list's objects are the TProd objects that FillProductList released into it; they are
    // freed here while the list still exists.
    if (ProdListSel) ClearProductList();
    TForm::BeforeDestruction();
}

void TKassTip::Unregister()
{
    TRegisterCore* core = TRegisterCore::Current();
    // Host() is read only when HasHost reports a host, and the host is cleared only when it is
    // this window, leaving any other registered host alone.
    if (core && core->HasHost() && &core->Host() == this) core->SetHost(nullptr);
}

// Each name a form description uses is tied to the field or handler it fills; a name changed on
// one side alone no longer binds.
const TFormBindings& TKassTip::Bindings() const
{
    static const TFormBindings b = {
        {"BedLabel", &TKassTip::BedLabel},
        {"BedienerBox", &TKassTip::BedienerBox},
        {"BedButton1", &TKassTip::BedButton1},
        {"BedButton2", &TKassTip::BedButton2},
        {"BedName1", &TKassTip::BedName1},
        {"BedName2", &TKassTip::BedName2},
        {"TimeLabel", &TKassTip::TimeLabel},
        {"DateLabel", &TKassTip::DateLabel},
        {"ItemBox", &TKassTip::ItemBox},
        {"SpezMenge", &TKassTip::SpezMenge},
        {"SpezEinheit", &TKassTip::SpezEinheit},
        {"SpezBez", &TKassTip::SpezBez},
        {"SpezRabattBox", &TKassTip::SpezRabattBox},
        {"SpezGutBox", &TKassTip::SpezGutBox},
        {"ContainerPanel", &TKassTip::ContainerPanel},
        {"Pr1", &TKassTip::Pr1},
        {"Pr2", &TKassTip::Pr2},
        {"Pr3", &TKassTip::Pr3},
        {"Pr4", &TKassTip::Pr4},
        {"Pr5", &TKassTip::Pr5},
        {"Pr6", &TKassTip::Pr6},
        {"USS1", &TKassTip::USS1},
        {"USS2", &TKassTip::USS2},
        {"USS3", &TKassTip::USS3},
        {"USS4", &TKassTip::USS4},
        {"USS5", &TKassTip::USS5},
        {"USS6", &TKassTip::USS6},
        {"AgBox", &TKassTip::AgBox},
        {"LiefBox", &TKassTip::LiefBox},
        {"SpezAddButton", &TKassTip::SpezAddButton},
        {"sButton1", &TKassTip::sButton1},
        {"ProdBox", &TKassTip::ProdBox},
        {"ProdListSel", &TKassTip::ProdListSel},
        {"StkMemo", &TKassTip::StkMemo},
        {"PreisEdit", &TKassTip::PreisEdit},
        {"EinhLabel", &TKassTip::EinhLabel},
        {"ScanButton", &TKassTip::ScanButton},
        {"StornoButton", &TKassTip::StornoButton},
        {"RabABox", &TKassTip::RabABox},
        {"RabA", &TKassTip::RabA},
        {"RabButton", &TKassTip::RabButton},
        {"AufButton", &TKassTip::AufButton},
        {"ItemButton", &TKassTip::ItemButton},
        {"ReportButton", &TKassTip::ReportButton},
        {"PosTimer", &TKassTip::PosTimer},
        {"ReportBox", &TKassTip::ReportBox},
        {"CardStart", &TKassTip::CardStart},
        {"MonthList", &TKassTip::MonthList},
        {"RepSyncButton", &TKassTip::RepSyncButton},
        {"BerRepButton", &TKassTip::BerRepButton},
        {"TagButton", &TKassTip::TagButton},
        {"TagRepCheckBox", &TKassTip::TagRepCheckBox},
        {"ReportVerlButton", &TKassTip::ReportVerlButton},
        {"BelegBox", &TKassTip::BelegBox},
        {"BelegMemo", &TKassTip::BelegMemo},
        {"SumButton", &TKassTip::SumButton},
        {"AbrButton", &TKassTip::AbrButton},
        {"KassButton", &TKassTip::KassButton},
        {"QRImage", &TKassTip::QRImage},
        {"KassMenu", &TKassTip::KassMenu},
        {"Datei1", &TKassTip::Datei1},
        {"Produktliste1", &TKassTip::Produktliste1},
        {"Laden2", &TKassTip::Laden2},
        {"Speichern3", &TKassTip::Speichern3},
        {"Speichernals1", &TKassTip::Speichernals1},
        {"XMLExportNeu1", &TKassTip::XMLExportNeu1},
        {"XMLExportffnen1", &TKassTip::XMLExportffnen1},
        {"Belegdruck1", &TKassTip::Belegdruck1},
        {"Standard1", &TKassTip::Standard1},
        {"EPSON1", &TKassTip::EPSON1},
        {"Belegspeichern1", &TKassTip::Belegspeichern1},
        {"Optionen1", &TKassTip::Optionen1},
        {"Training1", &TKassTip::Training1},
        {"VerifikationaufQSM", &TKassTip::VerifikationaufQSM},
        {"Editiere1", &TKassTip::Editiere1},
        {"Beleg1", &TKassTip::Beleg1},
        {"SecText", &TKassTip::SecText},
        {"SecQRCode", &TKassTip::SecQRCode},
        {"ProdListMenu", &TKassTip::ProdListMenu},
        {"Lschen1", &TKassTip::Lschen1},
        {"Speichern1", &TKassTip::Speichern1},
        {"Speichern2", &TKassTip::Speichern2},
        {"Laden1", &TKassTip::Laden1},
        {"CashOpenDialog", &TKassTip::CashOpenDialog},
        {"SaveProdList", &TKassTip::SaveProdList},
        {"XMLOpenDialog", &TKassTip::XMLOpenDialog},
        {"OpenBelegDialog", &TKassTip::OpenBelegDialog},
        {"PrintDialog1", &TKassTip::PrintDialog1},
        {"FormCreate", &TKassTip::FormCreate},
        {"FormClose", &TKassTip::FormClose},
        {"FormDestroy", &TKassTip::FormDestroy},
        {"Editiere1Click", &TKassTip::Editiere1Click},
        {"FormPaint", &TKassTip::FormPaint},
        {"ProdListSelMouseMove", &TKassTip::ProdListSelMouseMove},
        {"ProdListSelMouseDown", &TKassTip::ProdListSelMouseDown},
        {"ProdListSelKeyPress", &TKassTip::ProdListSelKeyPress},
        {"PosTimerTimer", &TKassTip::PosTimerTimer},
        {"ProdBoxMouseMove", &TKassTip::ProdBoxMouseMove},
        {"FormMouseMove", &TKassTip::FormMouseMove},
        {"StkMemoMouseMove", &TKassTip::StkMemoMouseMove},
        {"StkMemoKeyPress", &TKassTip::StkMemoKeyPress},
        {"SpezMengeKeyPress", &TKassTip::SpezMengeKeyPress},
        {"Pr1KeyPress", &TKassTip::Pr1KeyPress},
        {"Pr2KeyPress", &TKassTip::Pr2KeyPress},
        {"Pr3KeyPress", &TKassTip::Pr3KeyPress},
        {"Pr4KeyPress", &TKassTip::Pr4KeyPress},
        {"Pr5KeyPress", &TKassTip::Pr5KeyPress},
        {"Pr6KeyPress", &TKassTip::Pr6KeyPress},
        {"ScanButtonClick", &TKassTip::ScanButtonClick},
        {"StornoButtonClick", &TKassTip::StornoButtonClick},
        {"RabButtonClick", &TKassTip::RabButtonClick},
        {"AufButtonClick", &TKassTip::AufButtonClick},
        {"SpezAddButtonClick", &TKassTip::SpezAddButtonClick},
        {"BelegMemoClick", &TKassTip::BelegMemoClick},
        {"SumButtonClick", &TKassTip::SumButtonClick},
        {"AbrButtonClick", &TKassTip::AbrButtonClick},
        {"KassButtonClick", &TKassTip::KassButtonClick},
        {"BedName1Click", &TKassTip::BedName1Click},
        {"BedName2Click", &TKassTip::BedName2Click},
        {"Training1Click", &TKassTip::Training1Click},
        {"VerifikationaufQSMClick", &TKassTip::VerifikationaufQSMClick},
        {"SecTextClick", &TKassTip::SecTextClick},
        {"SecQRCodeClick", &TKassTip::SecQRCodeClick},
        {"ItemButtonClick", &TKassTip::ItemButtonClick},
        {"ReportButtonClick", &TKassTip::ReportButtonClick},
        {"ReportVerlButtonClick", &TKassTip::ReportVerlButtonClick},
        {"TagButtonClick", &TKassTip::TagButtonClick},
        {"RepSyncButtonClick", &TKassTip::RepSyncButtonClick},
        {"BerRepButtonClick", &TKassTip::BerRepButtonClick},
        {"ffnen1Click", &TKassTip::ffnen1Click},
        {"Speichern1Click", &TKassTip::Speichern1Click},
        {"Speichern2Click", &TKassTip::Speichern2Click},
        {"Lschen1Click", &TKassTip::Lschen1Click},
        {"sLabelFX1Click", &TKassTip::sLabelFX1Click},
        {"XMLExportNeu1Click", &TKassTip::XMLExportNeu1Click},
        {"XMLExportffnen1Click", &TKassTip::XMLExportffnen1Click},
        {"Belegspeichern1Click", &TKassTip::Belegspeichern1Click},
        {"Standard1Click", &TKassTip::Standard1Click},
        {"EPSON1Click", &TKassTip::EPSON1Click},
        {"QRImageDblClick", &TKassTip::QRImageDblClick},
    };
    return b;
}

TsPanel* TKassTip::RatePanel(int n) const
{
    const std::array<TsPanel*, 6> panels = {USS1, USS2, USS3, USS4, USS5, USS6};
    // n maps to index n-1; outside 1..6, at() throws std::out_of_range, which is why GetVatRate
    // checks the range first.
    return panels.at(static_cast<size_t>(n - 1));
}

TsEdit* TKassTip::PriceEdit(int n) const
{
    const std::array<TsEdit*, 6> edits = {Pr1, Pr2, Pr3, Pr4, Pr5, Pr6};
    // Same mapping as RatePanel: price edit n belongs to VAT class n.
    return edits.at(static_cast<size_t>(n - 1));
}

void TKassTip::FormCreate(TObject*)
{
    ReportMode = false;
    EditorShown = false;
    // A child of the memo, sized like QRImage and hidden, so the QR picture can later be drawn
    // over the receipt text itself.
    QrOverlay = new TQRImage(this);
    QrOverlay->SetName("QrOverlay");
    QrOverlay->SetVisible(false);
    QrOverlay->SetBounds(0, 0, QRImage->Width(), QRImage->Height());
    QrOverlay->SetParent(BelegMemo);
    ArrangePanels();
    FillProductList();
    HoverIndex = HoverX = HoverY = 0;
    ReceiptLineItems.Clear();
    NewReceiptPending = true;
    TrainingMode = false;
    QuantityFresh = true;
    LastItem = nullptr;
    // From here on the core calls back into this window; Unregister undoes this on destruction.
    RegisterCore().SetHost(this);
    UContainer::ResetItemList();
    // The same "1" that AddItem puts back after each item.
    StkMemo->SetText("1");
    BelegMemo->HookWindowProc([this](TMessage& m, const TWndMethod& inherited) { BelegMemoWindowProc(m, inherited); });
    // The memo's own painting leaves the QR picture on it alone.
    const HWND memo = BelegMemo->Handle();
    SetWindowLongPtrA(memo, GWL_STYLE, GetWindowLongPtrA(memo, GWL_STYLE) | WS_CLIPCHILDREN);
}

void TKassTip::ArrangePanels()
{
    // Every place is worked out before the first is set: a sum or difference outside 32 bits
    // raises the overflow error and moves nothing.
    const int prodLeft = EditorShown && !ReportMode ? CheckedAdd(CheckedAdd(ItemBox->Left(), ItemBox->Width()), 5) : 1;
    const int belegLeft = CheckedAdd(CheckedAdd(prodLeft, ProdBox->Width()), 5);
    const int belegRight = CheckedAdd(belegLeft, BelegBox->Width());
    const int width = CheckedAdd(belegRight, 15);
    const int height = CheckedAdd(CheckedAdd(BelegBox->Top(), BelegBox->Height()), 60);
    const int dateLeft = CheckedSub(CheckedSub(belegLeft, DateLabel->Width()), 120);
    const int timeLeft = CheckedSub(CheckedSub(dateLeft, TimeLabel->Width()), 10);
    const int bedienerLeft = CheckedSub(belegRight, BedienerBox->Width());
    ProdBox->SetLeft(prodLeft);
    BelegBox->SetLeft(belegLeft);
    SetBounds(Left(), Top(), width, height);
    // The report box takes the product box's exact place, so the two can swap by visibility alone.
    ReportBox->SetBounds(ProdBox->Left(), ProdBox->Top(), ProdBox->Width(), ProdBox->Height());
    DateLabel->SetLeft(dateLeft);
    TimeLabel->SetLeft(timeLeft);
    BedienerBox->SetLeft(bedienerLeft);
    BedLabel->SetLeft(belegLeft);
    SetDiscountKeysVisible(LastItem != nullptr);
    // Exactly one of the product box and the report box is visible, chosen by ReportMode.
    ProdBox->SetVisible(!ReportMode);
    ReportBox->SetVisible(!ProdBox->Visible());
    ItemBox->SetVisible(EditorShown && !ReportMode);
    VerifikationaufQSM->SetVisible(!ReportMode);
    // Also sets the training yellow again through ApplyTraining when training is on.
    ReapplySkin();
}

void TKassTip::FillProductList()
{
    // -1 matches no index, so the next hover over any product resets the quantity field.
    ShownProductIndex = -1;
    UXML_Import::ResetItemCursor();
    // Deletes the old products before the new ones come in.
    ClearProductList();
    TStrings& items = ProdListSel->Items();
    // ResetItemCursor makes the loop start at the first product; a null pointer ends it.
    while (std::unique_ptr<TProd> p = UXML_Import::NextProduct()) {
        // The name is copied before the call because p.release() is an argument of the same call,
        // and the order in which arguments are evaluated is unspecified.
        const std::string name = p->Name;
        // From here the list owns the product; ClearProductList deletes it.
        items.AddObject(name, p.release());
    }
}

void TKassTip::ClearProductList()
{
    TStrings& items = ProdListSel->Items();
    // Objects are deleted before Clear, which only drops the pointers.
    for (int i = 0; i < items.Count(); ++i)
        delete items.Objects(i);
    items.Clear();
}

void TKassTip::FormClose(TObject*, TCloseAction& Action)
{
    // caHide keeps the window and its receipt, and the main window's switch is unticked to match.
    Action = caHide;
    if (MainF) MainF->KassBox->SetChecked(false);
    UXML_Export::FlushJournal();
}

// Also flushed on destroy, for a window destroyed without being closed first.
void TKassTip::FormDestroy(TObject*) { UXML_Export::FlushJournal(); }

void TKassTip::Editiere1Click(TObject*)
{
    if (FormUStS) FormUStS->Show();
}

void TKassTip::Training1Click(TObject*)
{
    Training1->SetChecked(!Training1->Checked());
    SetTraining(Training1->Checked());
}

void TKassTip::VerifikationaufQSMClick(TObject*)
{
    VerifikationaufQSM->SetChecked(!VerifikationaufQSM->Checked());
    if (DebugForm) DebugForm->CheckVer->SetChecked(VerifikationaufQSM->Checked());
}

void TKassTip::SecTextClick(TObject*)
{
    // Unchecking one of the two security options checks the other: with SecText on, SecQRCode is
    // set on before SecText goes off, so both are never off together.
    if (SecText->Checked()) SecQRCode->SetChecked(true);
    SecText->SetChecked(!SecText->Checked());
}

void TKassTip::SecQRCodeClick(TObject*)
{
    // The mirror of SecTextClick.
    if (SecQRCode->Checked()) SecText->SetChecked(true);
    SecQRCode->SetChecked(!SecQRCode->Checked());
}

void TKassTip::BedName1Click(TObject*) { SelectOperator(1); }
void TKassTip::BedName2Click(TObject*) { SelectOperator(2); }

// Any n other than 1 or 2 changes nothing.
void TKassTip::SelectOperator(int n)
{
    if (n == 1) BedButton1->SetChecked(true);
    else if (n == 2) BedButton2->SetChecked(true);
}

void TKassTip::ShowClock(TDateTime time, TDateTime date)
{
    TimeLabel->SetCaption(SystemLongTimeText(time));
    DateLabel->SetCaption(SystemShortDateText(date));
}

void TKassTip::SetTraining(bool on)
{
    TrainingMode = on;
    // Leaving training restores the button face only when the colour is still the training yellow.
    // ReapplySkin then calls ApplyTraining, which does nothing now that TrainingMode is false.
    if (on) {
        SetColor(TrainingColor);
    } else if (Color() == TrainingColor) {
        SetColor(clBtnFace);
        ReapplySkin();
    }
}

void TKassTip::ApplyTraining()
{
    if (TrainingMode) SetColor(TrainingColor);
}

double TKassTip::GetVatRate(int vatClass)
{
    // Every class outside 1..6 gets rate 0 without any panel being read.
    if (vatClass < 1 || vatClass > 6) return 0;
    // A caption that is no number (a language file may replace all six) raises the conversion
    // error: no receipt is opened, booked or signed at a rate that was never set.
    return StrToInt(RatePanel(vatClass)->Caption()) / 10000.0;
}

// Operator 2 whenever button 1 is not checked, whatever button 2 shows.
std::string TKassTip::GetOperatorName() { return BedButton1->Checked() ? BedName1->Text() : BedName2->Text(); }

// False while the rate dialog does not exist.
bool TKassTip::IsTaxExclusive() { return FormUStS && FormUStS->exSteuerBox->Checked(); }

// ---------------------------------------------------------------------------------------------
// The receipt

std::string TKassTip::FormatReceiptLine(const std::string& text, const std::string& classes, const std::string& amount)
{
    // The global qualifier calls the free function of the same name; without it the member would
    // call itself.
    return ::FormatReceiptLine(text, classes, amount);
}

std::string TKassTip::FormatColumns(const std::string& a, const std::string& b, const std::string& c,
                                    const std::string& d)
{
    return ::FormatColumns(a, b, c, d);
}

void TKassTip::AddReceiptLine(const std::string& text, std::unique_ptr<TProd> item)
{
    // The index the new line will get.
    const int line = BelegMemo->Lines().Count();
    // Only a line that carries an item must fit the table; a plain text line beyond it is still
    // added, just not tracked.
    if (item && line >= ReceiptLineCount) RaiseRangeError();
    BelegMemo->Lines().Add(text);
    if (line < ReceiptLineCount) ReceiptLineItems.SetItem(line, item);
}

void TKassTip::ClearReceipt()
{
    // The rates first: when one cannot be read, the receipt stays as it is.
    UContainer::ResetItemList();
    // Undoes any colour SetReceiptColor has set.
    BelegMemo->SetColor(clWindow);
    ReceiptLineItems.Clear();
    LastItem = nullptr;
    SetDiscountKeysVisible(false);
    {
        // Hiding the picture would repaint the memo, scroll bars and all, at once.
        TQuietChange quiet(BelegMemo->Handle());
        BelegMemo->SetText(std::string(13, ' ') + ULang::GetText(12));
        QrOverlay->Picture().Clear();
        QrOverlay->SetVisible(false);
    }
    // A QR still held from the previous receipt is dropped, so ShowHeldQr cannot draw it on the
    // new one.
    qrHeld_ = false;
    QRImage->Picture().Clear();
    SumButton->SetEnabled(false);
}

void TKassTip::CloseReceipt()
{
    // While this is true, AddItem opens a fresh receipt, and StornoItem and KassButtonClick return
    // at once.
    NewReceiptPending = true;
    // Every key off, each changed once (a skinned key repaints at once whenever it changes).
    KassButton->SetEnabled(false);
    SumButton->SetEnabled(false);
    AbrButton->SetEnabled(false);
}

void TKassTip::NewReceipt()
{
    // The memo is emptied and every key turned off; the next item opens the receipt again.
    ClearReceipt();
    CloseReceipt();
}

void TKassTip::SetReceiptText(const std::string& text) { BelegMemo->SetText(text); }

void TKassTip::SetReceiptColor(std::int32_t color) { BelegMemo->SetColor(static_cast<TColor>(color)); }

// "Kasse" works only on a totalled receipt and "Summe" only on one not yet totalled.
void TKassTip::SetSumState(bool totalled)
{
    KassButton->SetEnabled(totalled);
    SumButton->SetEnabled(!totalled);
}

TKassTip::TKeysHold::TKeysHold(TKassTip& register_) : register_(register_)
{
    // Only the outermost hold records the keys' current visibility; nested holds share that value.
    if (register_.keysHeld_++ == 0) register_.discountKeysVisible_ = register_.RabABox->Visible();
}

TKassTip::TKeysHold::~TKeysHold()
{
    // Each release applies the held key state and selection. The counter drops only afterwards,
    // because ShowHeldKeys acts only while keysHeld_ is above 0.
    register_.ShowHeldKeys();
    register_.ShowHeldSelection();
    --register_.keysHeld_;
}

void TKassTip::SelectProduct(int index)
{
    // Under a hold only the latest index is kept; earlier ones are overwritten.
    if (keysHeld_ > 0) {
        heldProduct_ = index;
        return;
    }
    // The list scrolls to the product: shown when the window paints next, not at once.
    TQuietChange quiet(ProdListSel->Handle());
    ProdListSel->SetItemIndex(index);
}

void TKassTip::ShowHeldSelection()
{
    // -1 means no selection is held.
    if (heldProduct_ < 0) return;
    const int index = heldProduct_;
    heldProduct_ = -1;
    TQuietChange quiet(ProdListSel->Handle());
    ProdListSel->SetItemIndex(index);
}

void TKassTip::ShowHeldKeys()
{
    // Outside a hold, SetDiscountKeysVisible has already set the box directly.
    if (keysHeld_ > 0) RabABox->SetVisible(discountKeysVisible_);
}

void TKassTip::SetDiscountKeysVisible(bool visible)
{
    // Always recorded and applied at once outside a hold; under a hold, ShowHeldKeys applies it at
    // release.
    discountKeysVisible_ = visible;
    if (keysHeld_ == 0) RabABox->SetVisible(visible);
}

bool TKassTip::CardCommandRunning() const
{
    const TRegisterCore* core = TRegisterCore::Current();
    // True while KassButtonClick's transaction runs or while the core reports holding.
    return cardCommand_ || (core && core->Holding());
}

int TKassTip::CaretReceiptLine() const
{
    // The caret stands behind the lines a mass run has collected only once they are shown.
    BelegMemo->ApplyCollected();
    int line = BelegMemo->CaretLine();
    if (line == BelegMemo->Lines().Count()) --line;
    // A line beyond the item table raises the range error.
    if (line >= ReceiptLineCount) RaiseRangeError();
    return line;
}

TProd* TKassTip::ItemOfLine(int line) const
{
    // A second line of a two-line item walks back to its first line, where the item is stored.
    while (line >= 1 && ReceiptLineItems.KindAt(line) == TReceiptLineTable::SecondLineSentinel)
        --line;
    if (line < 1) return nullptr;
    return ReceiptLineItems.ItemAt(line);
}

void TKassTip::AddItem(std::unique_ptr<TProd> item)
{
    // During a card command nothing is added, and a passed item is simply dropped.
    if (CardCommandRunning()) return;
    if (!item) {
        const int index = ProdListSel->GetItemIndex();
        if (index < 0) return;
        const auto* product = dynamic_cast<const TProd*>(ProdListSel->Items().Objects(index));
        if (!product) return;
        // A clone, so the product in the list stays untouched when its quantity is set.
        item = product->Clone();
        item->Quantity = StrToFloat(StkMemo->Text());
    }
    // Everything that can fail is worked out before the receipt changes.
    const std::string quantity = ListQuantity(*item);
    const TItemLines lines = ItemLines(*item, false);
    const UContainer::TAmounts amounts = ListAmounts(*item, item->Quantity);
    // The receipt must keep room for the new lines. With a ReceiptLineCount of 100, 99 lines and a
    // two-line item, 99 + 1 = 100 is refused. A pending receipt is not checked because it will be
    // cleared.
    if (!NewReceiptPending && BelegMemo->Lines().Count() + (lines.twoLines ? 1 : 0) >= ReceiptLineCount)
        RaiseRangeError();

    if (NewReceiptPending) {
        // Cleared first: a skinned key repaints at once whenever its state changes, and the
        // clearing would turn "Summe" off again. A rate that cannot be read leaves the receipt
        // closed and the item out.
        ClearReceipt();
        NewReceiptPending = false;
        AbrButton->SetEnabled(true);
        SumButton->SetEnabled(true);
    }
    // A new item invalidates any total shown, so "Summe" is needed again before "Kasse".
    SetSumState(false);
    UContainer::AddItemData(quantity, item->Unit, item->Name, item->DiscountSurcharge, item->Voucher, IsTaxExclusive(),
                            amounts);
    // Taken before the item is moved into the line table, so LastItem can point at it afterwards.
    TProd* added = item.get();
    TStringsUpdate update(BelegMemo->Lines());
    AddReceiptLine(lines.first, std::move(item));
    if (lines.twoLines) {
        BelegMemo->Lines().Add(lines.second);
        // Marks the second line so that ItemOfLine leads it back to its first line.
        ReceiptLineItems.SetSecondLine(BelegMemo->Lines().Count() - 1);
    }
    LastItem = added;
    // The quantity back at "1": a field showing "1" as setting it leaves it (caret at the start,
    // not typed in) stays alone, since each change of its text costs window-server round trips.
    if (StkMemo->Text() != "1" || StkMemo->SelStart() != 0 || StkMemo->SelLength() != 0 || StkMemo->Modified())
        StkMemo->SetText("1");
    // Rabatt and Aufschlag now apply to this item.
    SetDiscountKeysVisible(true);
}

void TKassTip::StornoItem()
{
    // A finished receipt is signed: nothing can be cancelled on it any more.
    if (NewReceiptPending || CardCommandRunning()) return;
    // CaretReceiptLine raises the range error for a caret beyond the table; a line without an item
    // ends here.
    const TProd* item = ItemOfLine(CaretReceiptLine());
    if (!item) return;
    const std::string quantity = ListQuantity(*item);
    const TItemLines lines = ItemLines(*item, true);
    // The same item with its quantity negated, so every VAT class is taken back.
    const UContainer::TAmounts amounts = ListAmounts(*item, -item->Quantity);
    UContainer::AddItemData(quantity, item->Unit, item->Name, item->DiscountSurcharge, item->Voucher, IsTaxExclusive(),
                            amounts);
    {
        TStringsUpdate update(BelegMemo->Lines());
        // The storno lines carry no item.
        AddReceiptLine(lines.first);
        if (lines.twoLines) AddReceiptLine(lines.second);
    }
    // The total shown no longer holds: "Summe" must be pressed again.
    SetSumState(false);
}

void TKassTip::AddPercentItem(const char* name, int sign)
{
    // A percent item needs an item to apply to; since LastItem is reset below, a second discount
    // needs a new item first.
    if (!LastItem || CardCommandRunning()) return;
    std::unique_ptr<TProd> item = LastItem->Clone();
    item->Name = name;
    // RabA holds whole percent and is scaled by 100: "10" gives 1000, and 1000 for Rabatt or -1000
    // for Aufschlag.
    item->ApplyPercent(StrToInt(RabA->Text()) * 100 * sign);
    AddItem(std::move(item));
    // AddItem made the percent item the last item; cleared so the discount is not applied to
    // itself.
    LastItem = nullptr;
    SetDiscountKeysVisible(false);
}

void TKassTip::RabButtonClick(TObject*) { AddPercentItem("Rabatt", 1); }
void TKassTip::AufButtonClick(TObject*) { AddPercentItem("Aufschlag", -1); }

void TKassTip::SpezAddButtonClick(TObject*)
{
    // Only the first decimal point becomes a comma, in the field and in the quantity passed on:
    // "1.5" gives "1,5". QuantityKey lets only commas through.
    std::string quantity = SpezMenge->Text();
    const size_t point = quantity.find('.');
    if (point != std::string::npos) {
        quantity[point] = ',';
        SpezMenge->SetText(quantity);
    }
    AddItem(ItemFromEditor(quantity));
}

void TKassTip::AddRandomItem(int maxQuantity)
{
    TRandom& random = RegisterCore().Random();
    const int count = ProdListSel->GetCount();
    const int index = static_cast<int>(random.Next(static_cast<std::uint32_t>(count)));
    SelectProduct(index);
    // A maxQuantity below 2 is used as it is (1 gives 1, 0 gives 0); otherwise the value is
    // Next(maxQuantity) + 1.
    const int quantity =
        maxQuantity < 2 ? maxQuantity : static_cast<int>(random.Next(static_cast<std::uint32_t>(maxQuantity))) + 1;
    // The quantity goes to the item directly: put into the quantity field it would be read back
    // and the field set to 1 again, each a text change the field paints at once. Only an item
    // that is refused leaves its quantity in the field, as a key press would.
    const auto* product = index < count ? dynamic_cast<const TProd*>(ProdListSel->Items().Objects(index)) : nullptr;
    // The fallback goes through the quantity field like a key press. The held selection is applied
    // first, because AddItem then reads the list's selected index.
    if (!product || CardCommandRunning()) {
        ShowHeldSelection();
        StkMemo->SetText(IntToStr(quantity));
        AddItem();
        return;
    }
    std::unique_ptr<TProd> item = product->Clone();
    item->Quantity = quantity;
    try {
        AddItem(std::move(item));
    } catch (...) {
        // A refused item leaves its quantity in the field, and the error still passes on.
        StkMemo->SetText(IntToStr(quantity));
        throw;
    }
}

void TKassTip::SumButtonClick(TObject*)
{
    if (CardCommandRunning()) return;
    LastItem = nullptr;
    SetDiscountKeysVisible(false);
    // A pending receipt only loses the discount keys.
    if (NewReceiptPending) return;
    // On a receipt already totalled, "Summe" acts as "Kasse".
    if (KassButton->Enabled()) {
        KassButtonClick(this);
        return;
    }
    {
        TStringsUpdate update(BelegMemo->Lines());
        // A rule of 41 underscores above the total line.
        BelegMemo->Lines().Add(std::string(41, '_'));
        BelegMemo->Lines().Add(
            FormatReceiptLine(ULang::GetText(10), " ", UConvert::CentsToMoneyText(UContainer::GetReceiptTotal())));
        BelegMemo->Lines().Add(" ");
    }
    SetSumState(true);
}

void TKassTip::AbrButtonClick(TObject*)
{
    if (CardCommandRunning()) return;
    {
        TStringsUpdate update(BelegMemo->Lines());
        BelegMemo->Lines().Add(" ");
        // The cancellation is marked on the receipt before the receipt is closed.
        BelegMemo->Lines().Add("###" + ULang::GetText(11) + "###");
    }
    // Closed before the item list takes the rates again: a rate that cannot be read raises its
    // error with the cancelled receipt closed all the same.
    LastItem = nullptr;
    CloseReceipt();
    SetDiscountKeysVisible(false);
    UContainer::ResetItemList();
}

void TKassTip::KassButtonClick(TObject*)
{
    // Never an empty transaction, never one inside another card command.
    if (NewReceiptPending || CardCommandRunning()) return;
    TStrings& lines = BelegMemo->Lines();
    {
        // The VAT table as one block; the card's lines follow as the transaction goes.
        TStringsUpdate update(lines);
        lines.Add(FormatColumns(ULang::GetText(4), " " + ULang::GetText(5), " " + ULang::GetText(2),
                                " " + ULang::GetText(6)));
        for (int n = 1; n <= 6; ++n) {
            // IsTaxExclusive is read for each class; a class whose line comes back empty is left
            // out of the table.
            const std::string line = UContainer::FormatContainerLine(n, IsTaxExclusive());
            if (!line.empty()) lines.Add(line);
        }
        lines.Add(" ");
    }
    // What the receipt holds so far shows before the card is asked when the debug window may
    // hold a command for the user; otherwise it shows with the card's lines, as one edit.
    if (UDebugHold::GetCheckHash() || UDebugHold::GetCheckVer() || UDebugHold::GetCheckTrans() ||
        UDebugHold::GetCheckManVer())
        ShowCollected();
    else ShowHeldKeys();
    std::exception_ptr failure;
    // The flag makes CardCommandRunning true, so handlers reached during the transaction start no
    // second command. Any error is caught so that the flag is cleared and the receipt still
    // closes.
    cardCommand_ = true;
    try {
        UTransaction::SendTransaction(TrainingMode, IsTaxExclusive());
    } catch (...) {
        failure = std::current_exception();
    }
    cardCommand_ = false;
    {
        // The result line and the room for the QR picture as one edit.
        TStringsUpdate update(lines);
        // The receipt is finished in any case.
        if (!UTransaction::TransactionText().empty()) lines.Add(UTransaction::TransactionText());
        // A rate that cannot be read for the next receipt does not keep this one open: it is
        // signed and is never signed again. The error is raised at the end.
        try {
            UContainer::ResetItemList();
        } catch (...) {
            // The first error is kept: a transaction error wins over a rate error.
            if (!failure) failure = std::current_exception();
        }
        LastItem = nullptr;
        CloseReceipt();
        SetDiscountKeysVisible(false);
        std::string url;
        // The URL is built whether or not a QR picture is wanted.
        UQR::BuildVerifyUrl(url);
        if (SecQRCode->Checked()) {
            // A symbol larger than the picture would be cut: the picture grows to hold it with a
            // margin of four modules.
            UQR::TQrSymbol symbol;
            // The side is max(60, symbol size + 8): a 57-module symbol gives 65, a 21-module
            // symbol gives 60, and a symbol that cannot be built gives 60.
            const int side = UQR::QrSymbolOf(url, symbol) ? std::max(QrPictureSide, symbol.size + 8) : QrPictureSide;
            QRImage->SetBounds(QRImage->Left(), QRImage->Top(), side, side);
            // Room is made in the memo now, and the symbol is kept until ShowHeldQr draws it.
            qrHeld_ = UQR::AddQrRoom(*BelegMemo, symbol);
            if (qrHeld_) heldQr_ = std::move(symbol);
            else QRImage->Picture().Clear();
        }
    }
    // Drawn at once only when the memo is not updating; otherwise qrHeld_ keeps it for ShowHeldQr.
    if (!BelegMemo->Updating()) {
        ShowHeldQr();
        QrFirstLine = BelegMemo->FirstVisibleLine();
    }
    // Raised only after the receipt is closed and the QR room is made.
    if (failure) std::rethrow_exception(failure);
}

void TKassTip::ShowHeldQr()
{
    if (!qrHeld_) return;
    qrHeld_ = false;
    // FormPaint shows the overlay only while the memo's top line still equals QrFirstLine.
    UQR::ShowQrCode(*QRImage, *BelegMemo, *QrOverlay, heldQr_);
    QrFirstLine = BelegMemo->FirstVisibleLine();
}

void TKassTip::ShowCollected()
{
    // Brings every deferred view up to date in one go: collected memo lines, the held QR picture,
    // the monitor, the discount keys and the held product selection.
    BelegMemo->ApplyCollected();
    ShowHeldQr();
    UFuncMon::ShowMonitorNow();
    ShowHeldKeys();
    ShowHeldSelection();
}

void TKassTip::FormPaint(TObject*)
{
    // The overlay shows only with a picture present and the memo scrolled back to where it was
    // drawn; scrolling away hides it.
    const bool show = !QrOverlay->Picture().Empty() && BelegMemo->FirstVisibleLine() == QrFirstLine;
    // Set only on a change, since every visibility change repaints.
    if (QrOverlay->Visible() != show) QrOverlay->SetVisible(show);
}

void TKassTip::BelegMemoWindowProc(TMessage& m, const TWndMethod& inherited)
{
    UTimeShares::TTimeShare share(UTimeShares::ReceiptMemo);
    // The memo handles the message first, so any scroll has already happened when the window is
    // invalidated.
    inherited(m);
    switch (m.Msg) {
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case EM_LINESCROLL:
    case EM_SCROLL:
    case EM_SCROLLCARET:
        // The memo may have scrolled: the window's paint decides about the QR picture.
        Invalidate();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Hash and signature blocks

void TKassTip::AddHashToReceipt(const std::uint8_t* data, int length, bool force)
{
    // The hash is shown only with the text option on or when forced.
    if (!(SecText->Checked() || force)) return;
    TStringsUpdate update(BelegMemo->Lines());
    BelegMemo->Lines().Add(ULang::GetText(7));
    BelegMemo->Lines().Add(HashText(data, length));
}

void TKassTip::AddSignatureToReceipt(const std::uint8_t* data, int length, bool force)
{
    const bool show = SecText->Checked() || force;
    TStringsUpdate update(BelegMemo->Lines());
    if (show) BelegMemo->Lines().Add(ULang::GetText(8));
    // Without signature data, the tab-indented notice is added even when the heading is not shown.
    if (!data || length <= 0) {
        BelegMemo->Lines().Add("\t" + ULang::GetText(9));
        return;
    }
    const std::string block = SignatureText(data, length);
    if (show) BelegMemo->Lines().Add(block);
}

// ---------------------------------------------------------------------------------------------
// Choosing products and the keys

void TKassTip::ShowInEditor(const TProd& item)
{
    SpezBez->SetText(item.Name);
    SpezEinheit->SetText(item.Unit);
    for (int n = 1; n <= 6; ++n)
        PriceEdit(n)->SetText(IntToStr(item.Price(n)));
    SpezRabattBox->SetChecked(item.DiscountSurcharge);
    SpezGutBox->SetChecked(item.Voucher);
    AgBox->SetChecked(item.ThirdParty);
    LiefBox->SetChecked(item.DeliveryNote);
    SpezMenge->SetText(FloatToStr(item.Quantity));
}

void TKassTip::ProdListSelMouseMove(TObject*, TShiftState, int X, int Y)
{
    // Passing true makes ItemAtPos return -1 for a point below the last item.
    const int index = ProdListSel->ItemAtPos(POINT{X, Y}, true);
    if (index != HoverIndex && Active()) {
        // A new item is taken only when the pointer moved less than 20 px sideways since the last
        // move, or after it came from outside the list (HoverX -1). From HoverX 100, a move to X
        // 130 is ignored, so a fast sideways sweep changes nothing.
        if (std::abs(X - HoverX) < 20 || HoverX < 0) {
            if (index >= 0) {
                // Restarting the timer means the editor fills only once the pointer rests on the
                // item.
                PosTimer->SetEnabled(false);
                PosTimer->SetEnabled(true);
                ProdListSel->SetItemIndex(index);
                if (const auto* p = dynamic_cast<const TProd*>(ProdListSel->Items().Objects(index))) {
                    PreisEdit->SetCaption(IntToStr(p->GetPriceSum()));
                    EinhLabel->SetCaption(p->Unit);
                }
                // The quantity goes back to "1" only on a different product, so hovering the same
                // product again keeps a typed quantity.
                if (index != ShownProductIndex) StkMemo->SetText("1");
                ShownProductIndex = index;
                // The next digit typed replaces the "1" instead of extending it.
                QuantityFresh = true;
            } else {
                PosTimer->SetEnabled(false);
            }
            HoverIndex = index;
        }
        HoverX = X;
        HoverY = Y;
    } else if (PosTimer->Enabled() && Y != HoverY) {
        PosTimer->SetEnabled(false);
        PosTimer->SetEnabled(true);
        HoverY = Y;
    }
    // The list takes the focus, so digits and command keys reach its key handler, except while the
    // rate dialog is open.
    if (!(FormUStS && FormUStS->Visible()) && ProdListSel->HandleAllocated() && ProdListSel->Showing())
        ProdListSel->SetFocus();
}

void TKassTip::PosTimerTimer(TObject*)
{
    PosTimer->SetEnabled(false);
    // Guards against a list refilled with fewer products since the hover.
    if (HoverIndex < 0 || ShownProductIndex < 0 || ShownProductIndex >= ProdListSel->GetCount()) return;
    if (const auto* p = dynamic_cast<const TProd*>(ProdListSel->Items().Objects(ShownProductIndex))) ShowInEditor(*p);
}

void TKassTip::ProdBoxMouseMove(TObject*, TShiftState, int, int) { PosTimer->SetEnabled(false); }

void TKassTip::FormMouseMove(TObject*, TShiftState, int, int)
{
    // After the pointer leaves the list, the next move over it is accepted from any position.
    HoverIndex = -1;
    HoverX = -1;
}

void TKassTip::ProdListSelMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    // A left click adds the product selected by hovering, with the field's quantity.
    if (Button == mbLeft) AddItem();
}

void TKassTip::ScanButtonClick(TObject*) { AddItem(); }
void TKassTip::StornoButtonClick(TObject*) { StornoItem(); }

void TKassTip::StkMemoMouseMove(TObject*, TShiftState, int, int)
{
    if (StkMemo->HandleAllocated() && StkMemo->Showing()) StkMemo->SetFocus();
    // Typing then replaces the whole quantity.
    StkMemo->SelectAll();
}

void TKassTip::ProdListSelKeyPress(TObject*, char& Key)
{
    // Every key keeps its effect on the list (its search by typed letters) after its action.
    if (Key >= '0' && Key <= '9') {
        // The first digit replaces the preset "1": typing 3 and then 5 after a hover gives "35".
        if (QuantityFresh && StkMemo->Text() == "1") StkMemo->SetText("");
        StkMemo->SetText(StkMemo->Text() + Key);
        QuantityFresh = false;
    } else if (Key == '-') {
        StornoItem();
    } else if (Key == '+') {
        AddItem();
    } else if (Key == '\r') {
        SumButtonClick(this);
    } else if (Key == '\x1b') {
        AbrButtonClick(this);
    }
}

void TKassTip::QuantityKey(TCustomEdit& field, char& Key)
{
    const char key = Key;
    // Digits and backspace are typed as usual.
    if ((key >= '0' && key <= '9') || key == '\b') return;
    if (key == ',') {
        // A second comma is swallowed.
        if (field.Text().find(',') != std::string::npos) Key = 0;
        return;
    }
    if (key == '-') {
        // The field is emptied and the key still goes through, leaving "-" as the start of a
        // negative quantity.
        field.SetText("");
        return;
    }
    // Every other key is swallowed; plus, Enter and Escape act like their keys.
    Key = 0;
    if (key == '+') AddItem();
    else if (key == '\r') SumButtonClick(this);
    else if (key == '\x1b') AbrButtonClick(this);
}

void TKassTip::StkMemoKeyPress(TObject*, char& Key) { QuantityKey(*StkMemo, Key); }
void TKassTip::SpezMengeKeyPress(TObject*, char& Key) { QuantityKey(*SpezMenge, Key); }

void TKassTip::FilterPriceKey(char& Key)
{
    const char key = Key;
    // Prices accept digits, minus and backspace only; plus adds the editor's item.
    if ((key >= '0' && key <= '9') || key == '-' || key == '\b') return;
    Key = 0;
    if (key == '+') SpezAddButtonClick(this);
}

void TKassTip::Pr1KeyPress(TObject*, char& Key) { FilterPriceKey(Key); }
void TKassTip::Pr2KeyPress(TObject*, char& Key) { FilterPriceKey(Key); }
void TKassTip::Pr3KeyPress(TObject*, char& Key) { FilterPriceKey(Key); }
void TKassTip::Pr4KeyPress(TObject*, char& Key) { FilterPriceKey(Key); }
void TKassTip::Pr5KeyPress(TObject*, char& Key) { FilterPriceKey(Key); }
void TKassTip::Pr6KeyPress(TObject*, char& Key) { FilterPriceKey(Key); }

void TKassTip::BelegMemoClick(TObject*)
{
    // Below 1 covers the heading line and the -1 of an empty memo.
    const int line = CaretReceiptLine();
    if (line < 1) return;
    if (const TProd* item = ItemOfLine(line)) ShowInEditor(*item);
}
