// The register window's second half in this process, without a card: the month-list entries,
// the boxes of report mode and of the editor, the product-list entries and files, the status
// receipt, the receipt saved to a file, the receipt rendered for a printer and a printer that
// fails. The card's side of the reports is shown end to end by the program test.
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gui/Dialogs.h"
#include "gui/Menus.h"
#include "gui/Printers.h"
#include "gui/StdCtrls.h"
#include "gui/base/Exceptions.h"
#include "register/core/UProdList_Export.h"
#include "register/core/URegisterCore.h"
#include "register/core/UXML_Import.h"
#include "register/ui/UDebugForm.h"
#include "register/ui/UFormUStS.h"
#include "register/ui/UKassTip.h"
#include "skin/controls/sAlphaListBox.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sEdit.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sStart.h"
#include "register/ui/testforms/KassTipTestWindow.h"
#include "tests/support/FilePrinters.h"
#include "tests/support/LocaleFormat.h"
#include "tests/support/ModalScript.h"
#include "tests/support/UnixShell.h"

namespace {

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty string, because
// both stream iterators are then at end at once.
std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fixture for every test here except MonthEntry. Each test gets its own temporary folder, a
// product file inside it and a freshly opened register window loaded from that file.
class Reports : public ::testing::Test {
protected:
    // SkinControlsStart runs once for the suite, before any of its windows is opened.
    static void SetUpTestSuite() { SkinControlsStart(); }
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps this folder apart from that of another test process running at the
        // same time. The trailing backslash lets file names be appended directly.
        dir = std::string(temp) + "kasstip-reports-" + std::to_string(GetCurrentProcessId()) + "\\";
        // The result is not checked, so a folder that already exists is simply used.
        CreateDirectoryA(dir.c_str(), nullptr);
        productFile = dir + "Start.xml";
        // The products load in this order, and later tests depend on it: Brot is index 0, Milch is
        // 1 and Wurst is 2. Milch carries only a second price.
        k = KassTipTestWindow::Open(core, productFile,
                                    "<item><name>Brot</name><unit>Stk.</unit><price1>199</price1></item>"
                                    "<item><name>Milch</name><price2>99</price2></item>"
                                    "<item><name>Wurst</name><unit>kg</unit><price1>1250</price1></item>");
    }
    // The window closes first, so the register lets go of the file it loaded. Then every file in
    // the folder is made writable and deleted, and only then can the empty folder be removed.
    void TearDown() override
    {
        KassTipTestWindow::Close();
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                // Resetting the attributes lets DeleteFileA remove files a test made read-only.
                // The "." and ".." entries just fail to delete, with no harm.
                SetFileAttributesA((dir + fd.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA((dir + fd.cFileName).c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(dir.c_str());
    }

    // The product list's captions in display order, for comparing whole lists.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < k->ProdListSel->Items().Count(); ++i)
            names.push_back(k->ProdListSel->Items()[i]);
        return names;
    }
    // The receipt memo's lines in order, for comparing whole receipts.
    std::vector<std::string> Memo()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < k->BelegMemo->Lines().Count(); ++i)
            lines.push_back(k->BelegMemo->Lines()[i]);
        return lines;
    }

    // Each test's window is opened on this core. As a member it is built before SetUp and
    // destroyed only after TearDown has closed the window.
    TRegisterCore core;
    std::string dir, productFile;
    // Set by KassTipTestWindow::Open. The fixture releases it only through
    // KassTipTestWindow::Close, never with delete.
    TKassTip* k = nullptr;
};

} // namespace

TEST(MonthEntry, OffsetsFromTheStartMonth)
{
    struct Row {
        int offset, month, year;
        const char* entry;
    };
    // An entry is the offset right-aligned in three columns, then the month reached by adding the
    // offset to the start month. For example, 255 from 01/2024 is 21 years and 3 months, giving
    // 04/2045, and 5 from 08/2009 crosses the year to 01/2010.
    const Row rows[] = {
        {0, 1, 2024, "+  0 | 01/2024"},   {11, 1, 2024, "+ 11 | 12/2024"}, {12, 1, 2024, "+ 12 | 01/2025"},
        {255, 1, 2024, "+255 | 04/2045"}, {5, 8, 2009, "+  5 | 01/2010"},  {4, 8, 2009, "+  4 | 12/2009"},
        {0, 12, 2023, "+  0 | 12/2023"},  {1, 12, 2023, "+  1 | 01/2024"}, {24, 12, 2023, "+ 24 | 12/2025"},
    };
    // Offset and month are streamed on failure so a failing check names its row among the nine.
    for (const Row& r : rows)
        EXPECT_EQ(TKassTip::FormatMonthEntry(r.offset, r.month, r.year), r.entry) << r.offset << " " << r.month;
}

TEST_F(Reports, ReportModeAndTheEditorArrangeTheBoxes)
{
    // Both lists as the window stores them: lines 15 high in Courier New.
    for (TsListBox* list : {k->ProdListSel, k->MonthList}) {
        // LB_GETITEMHEIGHT asks the Windows list control itself, so the check shows the height
        // reached the control.
        EXPECT_EQ(SendMessageA(list->Handle(), LB_GETITEMHEIGHT, 0, 0), 15);
        EXPECT_EQ(list->Font().Name(), "Courier New");
    }
    EXPECT_TRUE(k->ProdBox->Visible());
    EXPECT_FALSE(k->ReportBox->Visible());
    EXPECT_EQ(k->ProdBox->Left(), 1);
    // Without the editor, the product box sits at x = 1 and the receipt box 5 px to its right. The
    // window ends 15 px past the receipt box's right edge.
    EXPECT_EQ(k->BelegBox->Left(), 1 + k->ProdBox->Width() + 5);
    EXPECT_EQ(k->Width(), k->BelegBox->Left() + k->BelegBox->Width() + 15);

    // Opening the editor puts it first. Both boxes move right by the editor's right edge plus a 5
    // px gap, and the window grows to match.
    k->ItemButtonClick(nullptr);
    EXPECT_TRUE(k->ItemBox->Visible());
    const int shifted = k->ItemBox->Left() + k->ItemBox->Width() + 5;
    EXPECT_EQ(k->ProdBox->Left(), shifted);
    EXPECT_EQ(k->BelegBox->Left(), shifted + k->ProdBox->Width() + 5);
    EXPECT_EQ(k->Width(), k->BelegBox->Left() + k->BelegBox->Width() + 15);

    // A month list that holds entries is kept: no card is asked.
    k->MonthList->Items().Add("+  0 | 01/2024");
    // The month list already holds an entry, so report mode reads no card; the entry count stays
    // at one.
    k->ReportButtonClick(nullptr);
    EXPECT_TRUE(k->ReportMode);
    EXPECT_FALSE(k->ProdBox->Visible());
    EXPECT_FALSE(k->ItemBox->Visible());
    EXPECT_TRUE(k->ReportBox->Visible());
    EXPECT_FALSE(k->VerifikationaufQSM->Visible());
    EXPECT_EQ(k->ProdBox->Left(), 1);
    EXPECT_EQ(k->ReportBox->Left(), 1);
    EXPECT_EQ(k->ReportBox->Top(), k->ProdBox->Top());
    EXPECT_EQ(k->ReportBox->Width(), k->ProdBox->Width());
    EXPECT_EQ(k->ReportBox->Height(), k->ProdBox->Height());
    EXPECT_EQ(k->MonthList->Items().Count(), 1);
    // After a report the next sale must begin a new receipt.
    EXPECT_TRUE(k->NewReceiptPending);

    // Leaving report mode brings back the editor, the verification item and the shifted layout
    // from before.
    k->ReportVerlButtonClick(nullptr);
    EXPECT_FALSE(k->ReportMode);
    EXPECT_TRUE(k->ProdBox->Visible());
    EXPECT_TRUE(k->ItemBox->Visible());
    EXPECT_FALSE(k->ReportBox->Visible());
    EXPECT_TRUE(k->VerifikationaufQSM->Visible());
    EXPECT_EQ(k->ProdBox->Left(), shifted);
}

// Each row sets one size so that exactly one sum or difference in ArrangePanels leaves the int
// range. The window is reopened for each row, so no row's sizes reach the next.
TEST_F(Reports, AnArrangementPastThe32BitLimitRaisesTheOverflowErrorAndMovesNothing)
{
    // What the arrangement sets.
    const auto places = [this] {
        // A snapshot of everything the arrangement may change: sizes, left edges and visibilities.
        // It is taken before the failing call and compared after it.
        std::vector<int> p = {k->Width(), k->Height(), k->ReportBox->Top(), k->ReportBox->Width()};
        for (TControl* c : std::initializer_list<TControl*>{k->ProdBox, k->BelegBox, k->ReportBox, k->DateLabel,
                                                            k->TimeLabel, k->BedienerBox, k->BedLabel})
            p.push_back(c->Left());
        for (TControl* c : std::initializer_list<TControl*>{k->ProdBox, k->ReportBox, k->ItemBox})
            p.push_back(c->Visible() ? 1 : 0);
        return p;
    };
    // Each row pushes one sum or difference of the arrangement past 32 bits.
    const struct {
        const char* what;
        std::function<void()> set;
    } rows[] = {
        {"editor's right edge + 5",
         [this] {
             k->EditorShown = true;
             // This puts the editor's right edge at INT_MAX, so adding the 5 px gap overflows.
             k->ItemBox->SetWidth(INT_MAX - k->ItemBox->Left());
         }},
        {"product box's right edge + 5", [this] { k->ProdBox->SetWidth(INT_MAX - 3); }},
        // With the editor shown the product box and the receipt box would move before the width.
        {"receipt box's right edge + 15",
         [this] {
             k->EditorShown = true;
             // This is the receipt box's left edge as the editor layout computes it. The width
             // brings the right edge to INT_MAX - 10, so adding 15 exceeds INT_MAX by 5.
             const int left = k->ItemBox->Left() + k->ItemBox->Width() + 5 + k->ProdBox->Width() + 5;
             k->BelegBox->SetWidth(INT_MAX - left - 10);
         }},
        {"receipt box's bottom + 60", [this] { k->BelegBox->SetHeight(INT_MAX - k->BelegBox->Top() - 30); }},
        {"receipt box's left - date width", [this] { k->DateLabel->SetWidth(INT_MIN + 10); }},
        {"date label's left - time width",
         [this] {
             // The date label's left edge becomes the receipt box's left minus INT_MAX.
             // Subtracting another INT_MAX for the time label then goes below INT_MIN.
             k->DateLabel->SetWidth(INT_MAX);
             k->TimeLabel->SetWidth(INT_MAX);
         }},
        {"receipt box's right edge - operator box width", [this] { k->BedienerBox->SetWidth(INT_MIN + 10); }},
    };
    for (const auto& row : rows) {
        KassTipTestWindow::Close();
        k = KassTipTestWindow::Open(core, productFile, "<item><name>Brot</name><price1>199</price1></item>");
        row.set();
        const std::vector<int> before = places();
        // The overflow must be raised before any control is touched; the snapshot comparison on
        // the next check proves this.
        EXPECT_THROW(k->ArrangePanels(), EIntOverflow) << row.what;
        EXPECT_EQ(places(), before) << row.what;
    }
}

TEST_F(Reports, TheClockLabelsShowTheSystemsLongTimeAndShortDateFormats)
{
    // Both locale settings are replaced for this test, so the expected captions do not depend on
    // the machine. If either Set fails, the test stops.
    const TLocaleFormat time(LOCALE_STIMEFORMAT, "HH 'Uhr' mm ss"), date(LOCALE_SSHORTDATE, "yyyy/MM/dd");
    ASSERT_TRUE(time.Set() && date.Set());
    // With "HH 'Uhr' mm ss", 7:05:09 becomes zero-padded hours, then the quoted literal, then
    // minutes and seconds.
    k->ShowClock(EncodeTime(7, 5, 9, 0), EncodeDate(2024, 12, 31));
    EXPECT_EQ(k->TimeLabel->Caption(), "07 Uhr 05 09");
    EXPECT_EQ(k->DateLabel->Caption(), "2024/12/31");
}

TEST_F(Reports, BookedMonthsAndBrokenHeads)
{
    // The explicit length 10 keeps the zero byte after the colon, which the C-string constructor
    // would stop at. The head "200908" sets the start caption to 08/2009, and each of the three
    // bytes after the colon gives one entry counted from that month.
    k->ShowBookedMonths(std::string("200908:\x00\x05\x0C", 10));
    EXPECT_EQ(k->CardStart->Caption(), "08/2009");
    ASSERT_EQ(k->MonthList->Items().Count(), 3);
    EXPECT_EQ(k->MonthList->Items()[0], "+  0 | 08/2009");
    EXPECT_EQ(k->MonthList->Items()[1], "+  5 | 01/2010");
    EXPECT_EQ(k->MonthList->Items()[2], "+ 12 | 08/2010");

    // A head that is not six digits, or no head at all: the conversion error, no months.
    for (const std::string& bad :
         {std::string("2009:\x01"), std::string("20090A:\x01"), std::string("2009081:\x01"), std::string("\x00\x01")}) {
        // Every bad head must raise EConvertError and leave the month list empty. A call that
        // returns normally is reported with the input that caused it.
        try {
            k->ShowBookedMonths(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find("ist kein g\xFCltiger Integerwert"), std::string::npos) << e.what();
        }
        EXPECT_EQ(k->MonthList->Items().Count(), 0) << bad;
    }
    // A valid head with nothing after the colon sets the start month and gives an empty list,
    // without error.
    k->ShowBookedMonths("202401:");
    EXPECT_EQ(k->CardStart->Caption(), "01/2024");
    EXPECT_EQ(k->MonthList->Items().Count(), 0);
}

TEST_F(Reports, PeriodReportNeedsAFirstAndALastEntry)
{
    k->MonthList->Items().Add("+  0 | 01/2024");
    k->MonthList->Items().Add("+  1 | 02/2024");
    k->MonthList->Items().Add("+  2 | 03/2024");
    // A snapshot of the receipt: none of the three cases below may write to it.
    const std::vector<std::string> memo = Memo();
    // The caret on the first entry and nothing selected: the last entry would lie before it.
    k->MonthList->SetItemIndex(0);
    // With the caret on the first entry and nothing selected, no report is made and no error is
    // raised.
    k->BerRepButtonClick(nullptr);
    EXPECT_EQ(Memo(), memo);
    // A selection that is no block: from the caret on, past the end of the list.
    k->MonthList->SetSelected(0, true);
    k->MonthList->SetSelected(2, true);
    k->MonthList->SetItemIndex(2);
    // With entries 0 and 2 selected and the caret on 2, the range counted from the caret runs past
    // the list's end. The list's index check throws before anything reaches the receipt.
    EXPECT_THROW(k->BerRepButtonClick(nullptr), EStringListError);
    EXPECT_EQ(Memo(), memo);
    // No entry under the caret.
    k->MonthList->Items().Clear();
    // An empty list has no entry under the caret, and the call does nothing, without error.
    k->BerRepButtonClick(nullptr);
    EXPECT_EQ(Memo(), memo);
}

TEST_F(Reports, StatusReceiptAndItsFailure)
{
    // Without a card, the status receipt holds the header and each label with nothing after its
    // tabs.
    k->ShowCardStatus();
    const std::vector<std::string> status = {
        std::string(13, ' ') + "Kassenbeleg",
        "",
        "\t  QSM-Status",
        "",
        "Kartenzustand\t\t",
        "Kartenversion\t\t\t",
        "QSM-Kennung\t\t",
        "QSM-Nummer\t\t",
        "Chip-Seriennummer\t\t",
        "Letzter Tagesabschluss\t\t",
        "Startmonat\t\t",
        "Transaktionsz\xE4hler\t\t",
        "Berichtsz\xE4hler\t",
    };
    EXPECT_EQ(Memo(), status);
    // Like a report, the status receipt makes the next sale start a new receipt.
    EXPECT_TRUE(k->NewReceiptPending);
    // The failure receipt replaces the memo rather than adding to it, so the label lines are gone.
    k->ShowCardStatusFailure();
    const std::vector<std::string> failure = {std::string(13, ' ') + "Kassenbeleg", "", "\t  QSM-Status", "",
                                              "\tFehler"};
    EXPECT_EQ(Memo(), failure);
}

TEST_F(Reports, EditorItemsJoinTheListAndDeletingLeavesThePriceShown)
{
    k->SpezBez->SetText("");
    // An empty name adds nothing: the list keeps its three products.
    k->sLabelFX1Click(nullptr);
    EXPECT_EQ(k->ProdListSel->Items().Count(), 3);

    k->SpezBez->SetText("Kaffee & Kuchen");
    k->SpezEinheit->SetText("Stk.");
    k->SpezMenge->SetText("2");
    k->PriceEdit(1)->SetText("350");
    k->PriceEdit(2)->SetText("");
    k->AgBox->SetChecked(true);
    // The new product is added at the end under its name. Its price 1, quantity and checkbox state
    // end up on the TProd, and the quantity field keeps its text.
    k->sLabelFX1Click(nullptr);
    ASSERT_EQ(k->ProdListSel->Items().Count(), 4);
    EXPECT_EQ(k->ProdListSel->Items()[3], "Kaffee & Kuchen");
    // The list entry carries the product object. dynamic_cast confirms it is a TProd before its
    // fields are read.
    const auto* added = dynamic_cast<const TProd*>(k->ProdListSel->Items().Objects(3));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Price(1), 350);
    EXPECT_EQ(added->Quantity, 2.0);
    EXPECT_TRUE(added->ThirdParty);
    EXPECT_EQ(k->SpezMenge->Text(), "2");

    // The shown entry goes; its price stays on display.
    k->ProdListSel->SetItemIndex(0);
    k->PreisEdit->SetCaption("199");
    // Deleting removes only the entry at ItemIndex. PreisEdit keeps the caption it had.
    k->Lschen1Click(nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Milch", "Wurst", "Kaffee & Kuchen"}));
    EXPECT_EQ(k->PreisEdit->Caption(), "199");
    k->ProdListSel->SetItemIndex(-1);
    // With ItemIndex -1 nothing is selected, so nothing is deleted.
    k->Lschen1Click(nullptr);
    EXPECT_EQ(k->ProdListSel->Items().Count(), 3);
}

TEST_F(Reports, ProductListSavedChangedSavedAgainAndReopened)
{
    const std::string chosen = dir + "Neu.xml";
    {
        // The save dialog is answered with the new name. The test expects one scripted step to be
        // used and no unexpected dialog.
        TModalScript script({TModalScript::EnterFileName(chosen)});
        k->Speichern2Click(nullptr);
        EXPECT_EQ(script.Done(), 1);
        EXPECT_EQ(script.Unexpected(), 0);
    }
    // After Save As, the new file counts as the loaded one. Its bytes equal the exporter's text
    // for the current list.
    EXPECT_EQ(UXML_Import::LoadedFileName(), chosen);
    EXPECT_EQ(ReadAll(chosen), UProdList_Export::ProductListText(k->ProdListSel->Items()));
    // The original file is untouched.
    EXPECT_NE(ReadAll(productFile).find("<item><name>Wurst</name>"), std::string::npos);

    k->SpezBez->SetText("Tee");
    k->SpezMenge->SetText("1");
    k->PriceEdit(1)->SetText("120");
    k->sLabelFX1Click(nullptr);
    k->ProdListSel->SetItemIndex(1);
    k->Lschen1Click(nullptr);
    const std::vector<std::string> changed = Names();
    const std::string text = UProdList_Export::ProductListText(k->ProdListSel->Items());
    // Plain save writes to the loaded file, now Neu.xml, with no dialog, and leaves the list as it
    // was.
    k->Speichern1Click(nullptr);
    EXPECT_EQ(ReadAll(chosen), text);
    EXPECT_EQ(Names(), changed);

    {
        TModalScript script({TModalScript::EnterFileName(productFile)});
        // Opening the original file brings back its three products. Reopening Neu.xml afterwards
        // restores the changed list exactly.
        k->ffnen1Click(nullptr);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Brot", "Milch", "Wurst"}));
    {
        TModalScript script({TModalScript::EnterFileName(chosen)});
        k->ffnen1Click(nullptr);
    }
    EXPECT_EQ(Names(), changed);
    EXPECT_EQ(UProdList_Export::ProductListText(k->ProdListSel->Items()), text);
    // After a load, no product is shown.
    EXPECT_EQ(k->ShownProductIndex, -1);
}

TEST_F(Reports, FailedSaveKeepsTheEntries)
{
    // The folder on a read-only medium: the file cannot be made anew. (The loaded file itself
    // is held by the register, so that no other program writes or locks it.)
    TUnixFolderFault fault;
    // The folder path is passed without its trailing backslash. If it cannot be made read-only,
    // the test is skipped with the reason.
    if (!fault.ReadOnly(dir.substr(0, dir.size() - 1))) GTEST_SKIP() << fault.Failure();
    const std::vector<std::string> before = Names();
    // The failed save throws EFCreateError, leaves the list unchanged and leaves the loaded file
    // name empty.
    EXPECT_THROW(k->Speichern1Click(nullptr), EFCreateError);
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(UXML_Import::LoadedFileName(), "");
    // The folder must be writable again, or TearDown cannot delete it.
    ASSERT_TRUE(fault.Undo());

    // A product file that cannot be opened: the list stays as it is.
    {
        TModalScript script({TModalScript::EnterFileName(dir + "Fehlt.xml")});
        // Any exception type is accepted here; what matters is that the product list stays the
        // same.
        EXPECT_ANY_THROW(k->ffnen1Click(nullptr));
    }
    EXPECT_EQ(Names(), before);
}

TEST_F(Reports, ReceiptSavedAsItStandsWithOverwritePrompt)
{
    k->BelegMemo->SetText("    Kassenbeleg\r\nBrot\t1,99\x80\r\n\r\nEnde");
    {
        // The name is given without an extension, and the file is saved as Beleg.txt. Its bytes
        // match the memo exactly, including CRLF breaks and a byte above 127.
        TModalScript script({TModalScript::EnterFileName(dir + "Beleg")});
        k->Belegspeichern1Click(nullptr);
        EXPECT_EQ(script.Unexpected(), 0);
    }
    EXPECT_EQ(ReadAll(dir + "Beleg.txt"), "    Kassenbeleg\r\nBrot\t1,99\x80\r\n\r\nEnde");

    // An existing file is replaced only when the user agrees.
    k->BelegMemo->SetText("Zweiter");
    {
        // Naming the existing file brings up a confirmation answered Yes. Two scripted steps are
        // used, and the file then holds only the new text.
        TModalScript script({TModalScript::EnterFileName(dir + "Beleg.txt"), TModalScript::PressButton(IDYES)});
        k->Belegspeichern1Click(nullptr);
        EXPECT_EQ(script.Done(), 2);
    }
    EXPECT_EQ(ReadAll(dir + "Beleg.txt"), "Zweiter");
}

TEST_F(Reports, ReceiptRenderedWithTheQrPictureAtTheBottomCentre)
{
    k->Show();
    k->BelegMemo->SetText("            Kassenbeleg\r\nBrot                  1,99\r\nMilch                 0,99\r\n"
                          "SUMME                 2,98\r\nDanke\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nEnde");
    // A 60x60 picture filled black, so its place in the rendered image can be found by pixel
    // colour.
    TBitmap& qr = k->QrOverlay->Picture();
    qr.SetSize(60, 60);
    qr.Canvas().Brush().SetColor(clBlack);
    qr.Canvas().FillRect(RECT{0, 0, 60, 60});
    k->QrOverlay->SetBounds(0, 0, 60, 60);

    // false renders the whole memo. Its 15 lines give a height of 15 * 8 * 1.79 = 214.8, which
    // rounds to 215.
    std::unique_ptr<TBitmap> all = k->RenderReceipt(false);
    EXPECT_EQ(all->Width(), k->BelegMemo->ClientWidth());
    EXPECT_EQ(all->Height(), std::lround(15 * 8 * 1.79)); // 215
    // The picture is centred horizontally with its bottom row on the image's last row. So its left
    // column is half the width minus 30 and its top row is the height minus 60. The white checks
    // show the pixels just left of it and just above it are outside the picture.
    const int left = all->Width() / 2 - 30;
    EXPECT_EQ(all->Canvas().Pixel(left, all->Height() - 60), RGB(0, 0, 0));
    EXPECT_EQ(all->Canvas().Pixel(left + 59, all->Height() - 1), RGB(0, 0, 0));
    EXPECT_EQ(all->Canvas().Pixel(left - 1, all->Height() - 1), RGB(255, 255, 255));
    EXPECT_EQ(all->Canvas().Pixel(left, all->Height() - 61), RGB(255, 255, 255));
    // The text is drawn in the upper lines.
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < all->Width(); ++x)
            if (all->Canvas().Pixel(x, y) != RGB(255, 255, 255)) ++dark;
    EXPECT_GT(dark, 20);

    // The selection alone: two lines.
    const std::string text = k->BelegMemo->Text();
    k->BelegMemo->SetSelStart(static_cast<int>(text.find("Brot")));
    // The selection runs from "Brot" to just before the CRLF that ends the Milch line, which is
    // two lines. true renders only those, giving 2 * 8 * 1.79 = 28.64, rounded to 29.
    k->BelegMemo->SetSelLength(static_cast<int>(text.find("SUMME") - 2 - text.find("Brot")));
    std::unique_ptr<TBitmap> part = k->RenderReceipt(true);
    EXPECT_EQ(part->Height(), std::lround(2 * 8 * 1.79)); // 29
}

TEST_F(Reports, StandardPrintingAndAPrinterThatFails)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string output = dir + "beleg.ps";
    k->BelegMemo->SetText("Kassenbeleg\r\nBrot 1,99");
    {
        // A printer whose output goes to the given file. It is made the system default under the
        // name TFilePrinters::Name gives it.
        TFilePrinters printers({"Tillora Beleg"}, output);
        ASSERT_TRUE(printers.Ready());
        SetDefaultPrinterA(TFilePrinters::Name("Tillora Beleg").c_str());
        Printer()->SetPrinterName("");
        {
            // The print dialog is cancelled: one scripted step is used and no job is left running.
            TModalScript script({TModalScript::PressButton(IDCANCEL)});
            k->Standard1Click(nullptr); // cancelled: nothing happens
            EXPECT_EQ(script.Done(), 1);
        }
        EXPECT_FALSE(Printer()->Printing());
        {
            TModalScript script({TModalScript::PressButton(IDOK)});
            // Confirming with OK finishes the job. The output file then holds PostScript,
            // recognised by its header.
            k->Standard1Click(nullptr);
            EXPECT_EQ(script.Unexpected(), 0);
        }
        EXPECT_FALSE(Printer()->Printing());
        EXPECT_NE(ReadAll(output).find("%!PS"), std::string::npos);
    }
    {
        // The port of this printer leads into a folder that does not exist.
        TFilePrinters printers({"Tillora Defekt"}, dir + "fehlt\\defekt.ps");
        ASSERT_TRUE(printers.Ready());
        SetDefaultPrinterA(TFilePrinters::Name("Tillora Defekt").c_str());
        Printer()->SetPrinterName("");
        TModalScript script({TModalScript::PressButton(IDOK)});
        // The port leads into a folder that does not exist, so printing throws EPrinter. The
        // printer is not left in a printing state.
        EXPECT_THROW(k->Standard1Click(nullptr), EPrinter);
        EXPECT_FALSE(Printer()->Printing());
    }
    Printer()->SetPrinterName("");
}
