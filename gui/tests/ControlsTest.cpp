// Controls made in code on a plain form: what the windows hold after each operation.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/Automation.h"
#include "gui/ComCtrls.h"
#include "gui/ExtCtrls.h"
#include "gui/Forms.h"
#include "gui/HintWindow.h"
#include "gui/ListCtrls.h"
#include "gui/StatusBar.h"
#include "gui/StdCtrls.h"
#include "gui/base/SysUtils.h"

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is shown before any control is added. A hidden window neither takes focus nor
        // paints, and the focus and pixel tests below need both.
        form = TForm::Create<TForm>(Application);
        form->SetBounds(100, 100, 500, 400);
        form->Show();
    }
    void TearDown() override { form->Free(); }
    // Makes a control of type T at the given place in the form. The form goes to the constructor,
    // then the bounds are set, then the form becomes the parent, and the raw pointer is returned
    // for the test to use.
    template <class T> T* Make(int left, int top, int width, int height)
    {
        T* c = new T(form);
        c->SetBounds(left, top, width, height);
        c->SetParent(form);
        return c;
    }
    TForm* form = nullptr;
};

TEST_F(ControlsTest, MemoLinesAppendAtTheEndWithTheCaretThere)
{
    auto* memo = Make<TMemo>(0, 0, 300, 200);
    memo->Lines().Add("Kopf");
    memo->Lines().Add("Brot  1,99 €");
    // Each added line ends with CR LF, the last one too, so the window text ends with a line
    // break.
    EXPECT_EQ(WindowText(memo->Handle()), "Kopf\r\nBrot  1,99 \x80\r\n");
    EXPECT_EQ(memo->Lines().Count(), 2);
    // After Add the caret sits at the end of the text, so SelStart equals the text length.
    EXPECT_EQ(memo->SelStart(), static_cast<int>(memo->Text().size()));
    EXPECT_EQ(memo->CaretLine(), 2); // behind the last line break
    // Traced: Insert gives Kopf, Mitte, Brot. Delete(0) leaves Mitte, Brot. Put(1) replaces Brot,
    // so the text is Mitte and Milch, each followed by CR LF.
    memo->Lines().Insert(1, "Mitte");
    memo->Lines().Delete(0);
    memo->Lines().Put(1, "Milch");
    EXPECT_EQ(memo->Text(), "Mitte\r\nMilch\r\n");
    // The text is set without a final line break. Add must first end that line before appending,
    // giving two lines rather than one joined line.
    memo->SetText("ohne Umbruch");
    memo->Lines().Add("zwei");
    EXPECT_EQ(memo->Text(), "ohne Umbruch\r\nzwei\r\n");
    EXPECT_EQ(memo->Lines()[1], "zwei");
    // Index 2 is one past the last of two lines, so Get throws EStringListError instead of
    // returning an empty string.
    EXPECT_THROW(memo->Lines().Get(2), EStringListError);
}

TEST_F(ControlsTest, ListBoxKeepsObjectsAndFindsEntriesByPoint)
{
    auto* list = Make<TListBox>(0, 0, 200, 200);
    // The two string lists serve only as distinct addresses to store as the entries' objects.
    TStringList a, b;
    list->Items().AddObject("Brot", &a);
    list->Items().AddObject("Milch", &b);
    EXPECT_EQ(list->Items().Objects(1), &b);
    // A new list box has no selection, reported as -1.
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(1);
    // SetItemIndex reaches the window's own selection, as LB_GETCURSEL reads it.
    EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCURSEL, 0, 0), 1);
    RECT r = list->ItemRect(1);
    // A point two pixels right of and one below entry 1's top-left corner lies inside that entry.
    EXPECT_EQ(list->ItemAtPos(POINT{r.left + 2, r.top + 1}, true), 1);
    // y 190 is still within the 200-pixel-high box but below the two entries.
    EXPECT_EQ(list->ItemAtPos(POINT{5, 190}, true), -1);  // below the entries
    EXPECT_EQ(list->ItemAtPos(POINT{5, 190}, false), 2);  // ... or the count
    EXPECT_EQ(list->ItemAtPos(POINT{5, 500}, false), -1); // outside the client area
    // Deleting entry 0 shifts the rest up, and each entry's object moves with its text.
    list->Items().Delete(0);
    EXPECT_EQ(list->Items().Objects(0), &b);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(ControlsTest, MaskedEditsAndComboBoxes)
{
    auto* pin = Make<TMaskEdit>(0, 0, 100, 21);
    // Six '0' places make the field take only digits and at most six characters, as the limit
    // check below shows.
    pin->SetEditMask("000000;1;_");
    // Characters are sent as WM_CHAR, the way typed keys arrive, so the mask filters them as it
    // would typing.
    for (char c : std::string("12a3"))
        SendMessageA(pin->Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
    EXPECT_EQ(pin->Text(), "123   "); // the letter is refused, the open places are blanks
    // The edit's text limit follows the mask's length, six.
    EXPECT_EQ(SendMessageA(pin->Handle(), EM_GETLIMITTEXT, 0, 0), 6);

    auto* edit = Make<TEdit>(0, 30, 100, 21);
    // Left with its required places ("0") open: refused, the focus back in the field.
    std::vector<std::string> errors;
    // The error raised when focus leaves the field reaches the application's exception handler
    // instead of leaving the test, so it is collected here.
    Application->OnException = [&](const std::exception& e) { errors.push_back(e.what()); };
    pin->SetFocus();
    // Moving focus to the other edit is what starts the check of the mask field.
    edit->SetFocus();
    // The error can come through queued messages, so the loop pumps messages until one error is
    // recorded or two seconds pass. The unsigned tick difference stays correct even if
    // GetTickCount wraps.
    for (const DWORD start = GetTickCount(); errors.empty() && GetTickCount() - start < 2000; Sleep(1))
        Application->ProcessMessages();
    // The handler captures locals by reference, so it is cleared before they go out of scope.
    Application->OnException = nullptr;
    // Exactly one error is expected, and its message quotes the field's text with its three
    // blanks.
    EXPECT_EQ(errors, std::vector<std::string>{"Ung\xFCltiger Eingabewert \"123   \": das Feld verlangt 6 Ziffern."});
    EXPECT_TRUE(pin->Focused());

    // The key-press handler can rewrite the character or cancel it by setting it to 0. Here '.'
    // becomes ',' and 'x' is dropped, so typing 0.5x leaves 0,5.
    edit->OnKeyPress = [](TObject*, char& key) {
        if (key == '.') key = ',';
        else if (key == 'x') key = 0;
    };
    for (char c : std::string("0.5x"))
        SendMessageA(edit->Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
    EXPECT_EQ(edit->Text(), "0,5");
    // As asserted, StrToFloat takes the comma as the decimal separator, giving 0.5.
    EXPECT_DOUBLE_EQ(StrToFloat(edit->Text()), 0.5);

    auto* combo = Make<TComboBox>(0, 60, 150, 21);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->Items().Add("Winter");
    combo->Items().Add("Sommer");
    // Setting the index in code also sets the shown text.
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Sommer");
    EXPECT_EQ(changes, 0); // only the user's choice is a change
}

// The owner-draw styles: entries measured (variable) and drawn through the events, the edit
// area too (index -1 while nothing is selected); the fixed style takes ItemHeight.
TEST_F(ControlsTest, OwnerDrawComboBoxesMeasureAndDrawThroughTheirEvents)
{
    // Both owner-draw styles run the same steps. The expectations differ only where the style
    // decides how item heights are found.
    for (TComboBoxStyle style : {csOwnerDrawFixed, csOwnerDrawVariable}) {
        auto* combo = Make<TComboBox>(0, 0, 150, 21);
        combo->SetStyle(style);
        // ItemHeight is set before any entry exists. The fixed style uses it for every entry,
        // while the variable style asks OnMeasureItem for each one.
        combo->SetItemHeight(20);
        std::vector<int> measured, drawn;
        combo->OnMeasureItem = [&](TWinControl*, int index, int& height) {
            measured.push_back(index);
            // Each measured entry gets 20 plus its index, so entry 2 measures 22.
            height = 20 + index;
        };
        combo->OnDrawItem = [&](TWinControl* c, int index, const RECT& r, TOwnerDrawState state) {
            // Drawing in the edit area, flagged by ODS_COMBOBOXEDIT, is recorded as -10 minus the
            // index. Entry 1 drawn there records -11 and cannot be mistaken for a list entry.
            drawn.push_back((state & ODS_COMBOBOXEDIT) ? -10 - index : index);
            static_cast<TComboBox*>(c)->Canvas().FillRect(r);
        };
        for (const char* line : {"Winter", "Sommer", "Herbst"})
            combo->Items().Add(line);
        combo->SetItemIndex(1);
        EXPECT_EQ(combo->ItemHeight(), 20);
        const HWND wnd = combo->Handle();
        // Mask 0x33 keeps the combo-box type bits (CBS_DROPDOWNLIST is 3) and both owner-draw bits
        // (0x10 fixed, 0x20 variable).
        EXPECT_EQ(GetWindowLongA(wnd, GWL_STYLE) & 0x33,
                  (style == csOwnerDrawFixed ? CBS_OWNERDRAWFIXED : CBS_OWNERDRAWVARIABLE) | CBS_DROPDOWNLIST);
        // The fixed style gives 20 for every entry; the variable style gives 20 + 2 = 22 for entry
        // 2 via OnMeasureItem.
        EXPECT_EQ(SendMessageA(wnd, CB_GETITEMHEIGHT, 2, 0), style == csOwnerDrawFixed ? 20 : 22);
        // The fixed style never calls OnMeasureItem. The variable style measures each of the three
        // entries exactly once, in order.
        EXPECT_EQ(measured, style == csOwnerDrawFixed ? std::vector<int>{} : std::vector<int>({0, 1, 2}));
        drawn.clear();
        // A synchronous repaint runs the edit area's draw event before the check.
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(drawn, std::vector<int>({-11})) << "the edit area shows entry 1";
        drawn.clear();
        // Opening the list draws its entries. The indices are sorted and the last three compared,
        // because edit-area draws record negative numbers that sort to the front.
        SendMessageA(wnd, CB_SHOWDROPDOWN, TRUE, 0);
        // ProcessMessages lets the opened list paint.
        Application->ProcessMessages();
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(std::vector<int>(drawn.end() - 3, drawn.end()), std::vector<int>({0, 1, 2}));
        SendMessageA(wnd, CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_EQ(combo->Text(), "Sommer");
        // Each pass deletes its combo box, so the second style starts from a fresh control.
        delete combo;
    }
}

TEST_F(ControlsTest, RichEditColoursAppendedLinesOnly)
{
    auto* log = Make<TRichEdit>(0, 0, 400, 300);
    // Each appended line carries its own colour. The checks read the colour at the first character
    // of each line.
    log->AppendLine("Card,APDU;00 A4 00 0C", clBlack);
    log->AppendLine("Result;   90 00", clRed);
    log->AppendLine("weiter", clBlack);
    std::string text = log->Text();
    EXPECT_NE(text.find("Result;   90 00"), std::string::npos) << text;
    int second = static_cast<int>(SendMessageA(log->Handle(), EM_LINEINDEX, 1, 0));
    int third = static_cast<int>(SendMessageA(log->Handle(), EM_LINEINDEX, 2, 0));
    // Red must stay on the second line only. The first line and the third, appended in black after
    // it, keep black.
    EXPECT_EQ(log->ColorAt(second), ColorToRGB(clRed));
    EXPECT_EQ(log->ColorAt(third), ColorToRGB(clBlack));
    EXPECT_EQ(log->ColorAt(0), ColorToRGB(clBlack));
}

TEST_F(ControlsTest, RichEditWithAnUndoLimitOfZeroKeepsNothingToUndo)
{
    auto* log = Make<TRichEdit>(0, 0, 400, 300);
    log->SetUndoLimit(0);
    // EM_REPLACESEL with wParam TRUE marks the insertion as undoable, so only the zero limit can
    // keep EM_UNDO from removing it.
    SendMessageA(log->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("getippt"));
    SendMessageA(log->Handle(), EM_UNDO, 0, 0);
    EXPECT_EQ(log->Text(), "getippt");
}

// Changing, inserting and deleting lines touches only that line: the others keep their colours.
TEST_F(ControlsTest, RichEditLinesChangeInPlace)
{
    auto* log = Make<TRichEdit>(0, 0, 400, 300);
    log->AppendLine("eins", clBlack);
    log->AppendLine("zwei", clRed);
    log->AppendLine("drei", clBlue);
    // Returns the character index where line n begins. It is recomputed at each use because edits
    // shift the later lines.
    auto lineStart = [&](int n) { return static_cast<int>(SendMessageA(log->Handle(), EM_LINEINDEX, n, 0)); };
    // The longer text moves every later line's start, and their colours must move with them.
    log->Lines().Put(0, "EINS!");
    // No line break follows the last appended line.
    EXPECT_EQ(log->Text(), "EINS!\r\nzwei\r\ndrei");
    EXPECT_EQ(log->ColorAt(lineStart(1)), ColorToRGB(clRed));
    EXPECT_EQ(log->ColorAt(lineStart(2)), ColorToRGB(clBlue));
    log->Lines().Put(1, "ZWEI");
    EXPECT_EQ(log->ColorAt(lineStart(1)), ColorToRGB(clRed)); // the line keeps its own colour
    EXPECT_EQ(log->ColorAt(lineStart(2)), ColorToRGB(clBlue));
    log->Lines().Insert(1, "neu");
    EXPECT_EQ(log->Text(), "EINS!\r\nneu\r\nZWEI\r\ndrei");
    EXPECT_EQ(log->ColorAt(lineStart(2)), ColorToRGB(clRed));
    EXPECT_EQ(log->ColorAt(lineStart(3)), ColorToRGB(clBlue));
    log->Lines().Delete(0);
    EXPECT_EQ(log->Text(), "neu\r\nZWEI\r\ndrei");
    EXPECT_EQ(log->ColorAt(lineStart(1)), ColorToRGB(clRed));
    EXPECT_EQ(log->ColorAt(lineStart(2)), ColorToRGB(clBlue));
    EXPECT_EQ(log->Lines().Count(), 3);
    EXPECT_EQ(log->Lines()[2], "drei");
}

// Rendering a range into a device context: text only inside the rectangle, and the index of
// the first character that did not fit below the lines that did.
TEST_F(ControlsTest, RichEditRendersARangeIntoADeviceContext)
{
    auto* rich = Make<TRichEdit>(0, 0, 300, 200);
    rich->Font().SetName("Courier New");
    rich->Font().SetSize(8);
    rich->SetText("Kassenbeleg\r\nBrot 1,99\r\nMilch 0,99\r\nSUMME 2,98");
    // A white bitmap is the target, so dark() counts any pixel that is not pure white as ink.
    TBitmap bitmap(200, 100);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(RECT{0, 0, 200, 100});
    // FormatRange takes its rectangle in twips, 1440 per inch. MulDiv(200, 1440, ppi) turns 200
    // pixels into twips, for example 3000 at 96 ppi.
    const int ppi = GetDeviceCaps(canvas.Handle(), LOGPIXELSY);
    // Counts non-white pixels in rows from top up to bottom and columns from left up to right,
    // with bottom and right excluded.
    const auto dark = [&](int top, int bottom, int left, int right) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (canvas.Pixel(x, y) != RGB(255, 255, 255)) ++n;
        return n;
    };
    // Everything fits: the range ends at the text's end.
    EXPECT_EQ(rich->FormatRange(canvas.Handle(), RECT{0, 0, MulDiv(200, 1440, ppi), MulDiv(100, 1440, ppi)}),
              rich->TextLength());
    // The drawn text must leave more than 50 non-white pixels in the top 60 rows.
    EXPECT_GT(dark(0, 60, 0, 200), 50);

    // A rectangle 30 pixels high from x 100: the first lines only, nothing outside it.
    canvas.FillRect(RECT{0, 0, 200, 100});
    // The rectangle runs from x 100 to 200 and y 0 to 30 pixels. The result is above 0 because the
    // first line fits, and below the length because 30 pixels do not hold all four lines.
    const int next = rich->FormatRange(canvas.Handle(),
                                       RECT{MulDiv(100, 1440, ppi), 0, MulDiv(200, 1440, ppi), MulDiv(30, 1440, ppi)});
    EXPECT_GT(next, 0);
    EXPECT_LT(next, rich->TextLength());
    // Confirms that the text begins with the first line, the one the narrow rectangle holds.
    EXPECT_EQ(rich->Text().substr(0, 12), "Kassenbeleg\r");
    EXPECT_GT(dark(0, 30, 100, 200), 20);
    // There is no ink left of x 100 and none below y 30, so output stays inside the rectangle.
    EXPECT_EQ(dark(0, 100, 0, 100), 0);
    EXPECT_EQ(dark(30, 100, 0, 200), 0);
    // The rest from where the first call stopped.
    EXPECT_EQ(rich->FormatRange(canvas.Handle(), RECT{0, 0, MulDiv(200, 1440, ppi), MulDiv(100, 1440, ppi)}, next),
              rich->TextLength());
}

// A list of columns runs its entries down one column and on into the next.
TEST_F(ControlsTest, ListBoxColumnsAndItemHeight)
{
    auto* list = Make<TListBox>(10, 10, 300, 100);
    list->SetItemHeight(20);
    // With three columns, entries fill one column top to bottom and then go on in the next, each
    // column a third of the client width wide.
    list->SetColumns(3);
    for (int i = 0; i < 12; ++i)
        list->Items().Add("Eintrag " + std::to_string(i));
    EXPECT_EQ(SendMessageA(list->Handle(), LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_TRUE(GetWindowLongA(list->Handle(), GWL_STYLE) & LBS_MULTICOLUMN);
    RECT first = list->ItemRect(0), second = list->ItemRect(1), below = list->ItemRect(4);
    // Entries per column is the client height divided by the 20-pixel item height, rounded down.
    // Entry perColumn is then the first entry of the second column.
    int perColumn = list->ClientHeight() / 20;
    RECT next = list->ItemRect(perColumn);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.top + 20);
    EXPECT_EQ(next.left, first.left + list->ClientWidth() / 3); // the next column
    EXPECT_EQ(next.top, first.top);
    // Entry 4 is checked for height only; it is 20 pixels whichever column it lands in.
    EXPECT_EQ(below.bottom - below.top, 20);
    EXPECT_EQ(list->Count(), 12);
    EXPECT_EQ(list->Items()[11], "Eintrag 11");
}

TEST_F(ControlsTest, ListBoxMadeAnewKeepsTheEntryTheUserSelected)
{
    auto* list = Make<TListBox>(10, 10, 300, 100);
    for (const char* s : {"Brot", "Milch", "Salz"})
        list->Items().Add(s);
    // The index is set to 0 in code, then the window's own selection is changed to 2 without going
    // through the class.
    list->SetItemIndex(0);
    SendMessageA(list->Handle(), LB_SETCURSEL, 2, 0); // the user's choice, in the window only
    list->SetColumns(2);                              // the window is made anew
    EXPECT_TRUE(GetWindowLongA(list->Handle(), GWL_STYLE) & LBS_MULTICOLUMN);
    // After the window is made anew, both the class and the new window report entry 2, not the 0
    // set in code.
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(list->Count(), 3);
}

TEST_F(ControlsTest, GaugesAndLabelsCarryTheirTextsPanelsTheirWindowText)
{
    auto* gauge = Make<TGauge>(0, 0, 200, 20);
    int changes = 0;
    gauge->OnChange = [&](TObject*) { ++changes; };
    // Five steps of 20 reach 100, and the sixth step is held at 100.
    for (int i = 0; i < 6; ++i)
        gauge->AddProgress(20);
    EXPECT_EQ(gauge->Progress(), 100);
    EXPECT_EQ(changes, 5); // the sixth step changes nothing
    EXPECT_EQ(gauge->Caption(), "100%");
    // Lowering the maximum below the progress pulls the progress down to 50.
    gauge->SetMaxValue(50);
    EXPECT_EQ(gauge->Progress(), 50);
    EXPECT_THROW(gauge->SetMaxValue(-1), EInvalidOperation);

    // The label is made 10 pixels wide; setting the caption widens it to fit the text.
    auto* label = Make<TLabel>(0, 40, 10, 10);
    label->SetCaption("Initialisierung");
    EXPECT_EQ(label->Caption(), "Initialisierung");
    EXPECT_GT(label->Width(), 40); // sized to its text
    auto* panel = Make<TPanel>(0, 80, 100, 30);
    panel->SetCaption("1900");
    EXPECT_EQ(WindowText(panel->Handle()), "1900");

    auto* picker = Make<TDateTimePicker>(0, 120, 150, 21);
    picker->SetDate(EncodeDate(2024, 2, 29));
    EXPECT_EQ(DateToStr(picker->Date()), "29.02.2024");
}

// A status bar's panels follow one another: each starts where the one before it ends, the last
// takes the rest of the bar; each panel's text is drawn in its own part, a few pixels from its
// left edge.
TEST_F(ControlsTest, AStatusBarsPanelsFollowOneAnotherAndTheLastTakesTheRest)
{
    auto* bar = Make<TStatusBar>(0, 300, 480, 22);
    const char* const texts[3] = {"Bereit", "Kasse 1 - Bediener", "12:00"};
    // Each right edge is the running sum of the widths: 120, then 270. The last edge is -1, which
    // SB_GETPARTS uses for a part reaching the bar's right end.
    const int widths[3] = {120, 150, 80};
    for (int i = 0; i < 3; ++i)
        bar->AddPanel(texts[i], widths[i]);
    int edges[4] = {};
    ASSERT_EQ(SendMessageA(bar->Handle(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], 120);
    EXPECT_EQ(edges[1], 270);
    EXPECT_EQ(edges[2], -1);
    RECT last{};
    SendMessageA(bar->Handle(), SB_GETRECT, 2, reinterpret_cast<LPARAM>(&last));
    // The last part's rectangle ends at the client width, although it was given only 80.
    EXPECT_EQ(last.right, bar->ClientWidth());

    // The ink of each part: from its first to its last dark column, as wide as its text.
    UpdateWindow(bar->Handle());
    // A DC on the bar with the bar's font selected, so GetTextExtentPoint32A measures each text as
    // the bar draws it.
    const HDC dc = GetDC(bar->Handle());
    const HGDIOBJ old = SelectObject(dc, bar->Font().Handle());
    // The pixel ranges of the three parts: 0–120, 120–270, and 270 to the bar's 480-pixel width.
    const int starts[3] = {0, 120, 270}, ends[3] = {120, 270, 480};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        SIZE extent{};
        GetTextExtentPoint32A(dc, texts[i], static_cast<int>(std::strlen(texts[i])), &extent);
        int first = -1, lastInk = -1;
        // Scans columns left to right. A column counts as ink when any pixel in rows 2 to 19 has a
        // red plus green plus blue sum under 200. The first and last such columns are kept.
        for (int x = starts[i]; x < ends[i]; ++x)
            for (int y = 2; y < 20; ++y)
                if (const COLORREF c = GetPixel(dc, x, y); GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
                    if (first < 0) first = x;
                    lastInk = x;
                    break;
                }
        // The text must begin 2 to 8 pixels into its part. Its ink span may be up to 4 pixels
        // narrower than the measured extent, but never wider.
        EXPECT_GE(first, starts[i] + 2);
        EXPECT_LE(first, starts[i] + 8);
        EXPECT_LE(lastInk - first + 1, extent.cx);
        EXPECT_GE(lastInk - first + 1, extent.cx - 4);
    }
    // The old font is restored before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(bar->Handle(), dc);
}

// The hint window: sized by its text in the hint font (lines no wider than asked), shown
// topmost at its place without taking the activation, in the hint colours.
TEST_F(ControlsTest, AHintWindowShowsItsTextWhereItIsPut)
{
    // The form is made foreground first, so the check below can show that the hint did not take
    // the activation.
    SetForegroundWindow(form->Handle());
    auto* hint = new THintWindow(nullptr);
    // Measures the text in the screen's hint font on a memory DC; this is the reference for the
    // hint's size.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Screen->HintFont().Handle());
    SIZE text{};
    GetTextExtentPoint32A(dc, "Kasse sperren", 13, &text);
    SelectObject(dc, old);
    DeleteDC(dc);
    const TRect r = hint->CalcHintRect(800, "Kasse sperren");
    // As asserted, the hint rectangle is the text extent plus 6 in width and plus 2 in height.
    EXPECT_EQ(r.Right, text.cx + 6);
    EXPECT_EQ(r.Bottom, text.cy + 2);
    // With a maximum width of 60 the text wraps. The width stays within 60 + 6, and the height
    // grows to at least two lines plus 2.
    const TRect narrow = hint->CalcHintRect(60, "Kasse sperren und abrechnen");
    EXPECT_LE(narrow.Right, 66);
    EXPECT_GE(narrow.Bottom, 2 * text.cy + 2);

    // The hint is shown at 200,220 with the size just computed.
    hint->ActivateHint(TRect{200, 220, 200 + r.Right, 220 + r.Bottom}, "Kasse sperren");
    const HWND wnd = hint->Handle();
    RECT w{};
    GetWindowRect(wnd, &w);
    EXPECT_EQ(w.left, 200);
    EXPECT_EQ(w.top, 220);
    EXPECT_TRUE(IsWindowVisible(wnd));
    EXPECT_TRUE(GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_POPUP);
    // The form stays foreground, so showing the hint did not activate it.
    EXPECT_NE(GetForegroundWindow(), wnd);
    UpdateWindow(wnd);
    HDC wdc = GetDC(wnd);
    EXPECT_EQ(GetPixel(wdc, 1, 1), GetSysColor(COLOR_INFOBK));
    int ink = 0;
    // Counts pixels exactly in the info-text colour within the rectangle less 2 on each axis; more
    // than 10 shows that the text was drawn.
    for (int x = 0; x < r.Right - 2; ++x)
        for (int y = 0; y < r.Bottom - 2; ++y)
            ink += GetPixel(wdc, x, y) == GetSysColor(COLOR_INFOTEXT);
    ReleaseDC(wnd, wdc);
    EXPECT_GT(ink, 10);
    hint->Free();
    // Free destroys the window, so the handle no longer names a window.
    EXPECT_FALSE(IsWindow(wnd));
}

} // namespace

TEST_F(ControlsTest, AHiddenControlMovedLeavesItsSiblingsToPaintLater)
{
    auto* memo = Make<TMemo>(0, 0, 200, 100);
    auto* hidden = Make<TPanel>(250, 0, 60, 60);
    hidden->SetVisible(false);
    int framePaints = 0;
    // The hook counts WM_NCPAINT for the memo and passes every message on, so the memo behaves as
    // usual.
    memo->HookWindowProc([&](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_NCPAINT) ++framePaints;
        inherited(m);
    });
    // Paints everything pending first, then resets the count so only paints after this point are
    // counted.
    UpdateWindow(form->Handle());
    framePaints = 0;
    // Invalidates the memo together with its frame without painting, which leaves a frame paint
    // waiting.
    RedrawWindow(memo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    hidden->SetBounds(250, 0, 90, 90);
    EXPECT_EQ(framePaints, 0); // not at once: the waiting change paints with the next paint
    UpdateWindow(form->Handle());
    // The waiting frame paint arrives once the form is updated, exactly once.
    EXPECT_EQ(framePaints, 1);
    RECT r{};
    GetWindowRect(hidden->Handle(), &r);
    // The hidden panel still took its new size, 90 pixels wide.
    EXPECT_EQ(r.right - r.left, 90);
}
