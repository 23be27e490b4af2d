// The "Cardmonitor" window and the exports that write into it, seen from a host.
#include <gtest/gtest.h>

#include <richedit.h>

#include <string>

#include "tests/support/MessageHost.h"
#include "tests/support/MonitorText.h"
#include "tests/support/QsmToolDll.h"

namespace {

using MonitorText::ColourAt;
using MonitorText::Lines;
using MonitorText::RichPosition;

class Cardmonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Logging on and the window shown, both flags 1. Each export answers 0 on success, and a
        // fatal failure here keeps the test body from running, so every test starts from an empty,
        // logging, visible monitor.
        ASSERT_EQ(qsm.SET_DEBUGWINDOW(1, 1), 0);
        ASSERT_EQ(qsm.RESET_DEBUGWINDOW(), 0);
    }
    QsmToolDll qsm;
};

} // namespace

TEST_F(Cardmonitor, WindowShowsAndHidesAndLogsOnlyWhileLoggingIsOn)
{
    HWND monitor = QsmToolDll::MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(IsWindowVisible(monitor));
    EXPECT_EQ(qsm.TYPE_DEBUGWINDOW("erste Zeile"), 0);
    // An empty text is logged as one blank, which is why Lines reads back " " as the second line.
    EXPECT_EQ(qsm.TYPE_DEBUGWINDOW(""), 0);
    EXPECT_EQ(Lines(QsmToolDll::MonitorText()), (std::vector<std::string>{"erste Zeile", " "}));

    // With both flags 0 the window hides and logging stops: neither the plain nor the coloured
    // line is written, and one search for "nicht" covers both.
    EXPECT_EQ(qsm.SET_DEBUGWINDOW(0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(monitor));
    qsm.TYPE_DEBUGWINDOW("nicht geloggt");
    qsm.TYPECL_DEBUGWINDOW("auch nicht", 255);
    EXPECT_EQ(QsmToolDll::MonitorText().find("nicht"), std::string::npos);

    // The reset empties the log even while logging is off.
    EXPECT_EQ(qsm.RESET_DEBUGWINDOW(), 0);
    EXPECT_EQ(QsmToolDll::MonitorText(), "");
}

TEST_F(Cardmonitor, OnlyTheColouredLineCarriesItsColour)
{
    qsm.TYPE_DEBUGWINDOW("Card,APDU;00 A4 00 0C 02 3F 00");
    qsm.TYPECL_DEBUGWINDOW("Result;   6A 82", 255);
    qsm.TYPE_DEBUGWINDOW("danach");
    const std::string text = QsmToolDll::MonitorText();
    HWND log = QsmToolDll::MonitorLog();
    // Each text position goes through RichPosition before ColourAt reads the colour at that
    // character of the log.
    const int label = RichPosition(text, text.find("Card"));
    const int result = RichPosition(text, text.find("Result"));
    const int after = RichPosition(text, text.find("danach"));
    EXPECT_EQ(ColourAt(log, label), RGB(0, 0, 0));
    EXPECT_EQ(ColourAt(log, result), RGB(255, 0, 0));
    // "Result;   6A 82" is 15 characters, so result + 14 is its final '2': the colour 255
    // (0x00BBGGRR, pure red) reaches the end of the line, and "danach" is black again.
    EXPECT_EQ(ColourAt(log, result + 14), RGB(255, 0, 0));
    EXPECT_EQ(ColourAt(log, after), RGB(0, 0, 0));
}

TEST_F(Cardmonitor, ALongLogLosesExactlyItsElevenOldestLines)
{
    const std::string filler(99, 'x');
    int n = 0;
    // Lines of a number plus 99 'x' are added until the read-out text passes 32000 characters, so
    // the next line triggers the trim.
    while (QsmToolDll::MonitorText().size() <= 32000) {
        qsm.TYPE_DEBUGWINDOW((std::to_string(n++) + filler).c_str());
    }
    const auto before = Lines(QsmToolDll::MonitorText());
    qsm.TYPE_DEBUGWINDOW("neu");
    const auto after = Lines(QsmToolDll::MonitorText());
    ASSERT_EQ(after.size(), before.size() - 11 + 1);
    EXPECT_EQ(after.front(), std::to_string(11) + filler);
    EXPECT_EQ(after.back(), "neu");
}

TEST_F(Cardmonitor, ALineAddedInColourWhileTheLogIsTrimmedKeepsItsColour)
{
    const std::string filler(99, 'x');
    for (int n = 0; QsmToolDll::MonitorText().size() <= 32000; ++n)
        qsm.TYPE_DEBUGWINDOW((std::to_string(n) + filler).c_str());
    // This line makes the log lose its 11 oldest lines first.
    qsm.TYPECL_DEBUGWINDOW("Result;   6A 82", 255);
    qsm.TYPE_DEBUGWINDOW("danach");
    const std::string text = QsmToolDll::MonitorText();
    EXPECT_EQ(Lines(text).front(), std::to_string(11) + filler);
    HWND log = QsmToolDll::MonitorLog();
    const int result = RichPosition(text, text.rfind("Result"));
    EXPECT_EQ(ColourAt(log, result), RGB(255, 0, 0));
    EXPECT_EQ(ColourAt(log, result + 14), RGB(255, 0, 0));
    EXPECT_EQ(ColourAt(log, RichPosition(text, text.rfind("danach"))), RGB(0, 0, 0));
    // Three characters before "Result" lie in the line before it, which must stay black after the
    // trim moved everything.
    EXPECT_EQ(ColourAt(log, RichPosition(text, text.rfind("Result") - 3)), RGB(0, 0, 0));
}

TEST_F(Cardmonitor, StartCardWithoutAnyReaderAnswersMinusTwo)
{
    MessageHost host;
    ASSERT_EQ(qsm.SET_APPL_HANDLE(host.Handle()), 0);
    EXPECT_EQ(qsm.START_CARD(), -2);
    const std::string text = QsmToolDll::MonitorText();
    EXPECT_NE(text.find("Start-Card"), std::string::npos);
    EXPECT_NE(text.find("Anzahl der angeschlossenen Leser 00"), std::string::npos);
    // The busy flag is clear again: the next guarded export runs (and fails without a card).
    const char* out = nullptr;
    EXPECT_EQ(qsm.STATE_SEND_CARD_APDU("00 A4 00 0C 02 3F 00", &out), -1);
    // Long enough for a debounced insertion report to arrive; none may, as no card was started.
    MessageHost::Pump(700);
    EXPECT_EQ(host.Messages().size(), 0u);
    // The host window is unregistered before it is destroyed at the end of the scope.
    qsm.SET_APPL_HANDLE(nullptr);
}

TEST_F(Cardmonitor, SendWithoutACardFailsWithAnEmptyText)
{
    // Both send exports without a card answer -1, set the text to "" rather than leaving it or
    // setting nullptr, and log only the command line.
    for (auto send : {qsm.SEND_CARD_APDU, qsm.STATE_SEND_CARD_APDU}) {
        qsm.RESET_DEBUGWINDOW();
        const char* out = "unchanged";
        EXPECT_EQ(send("00 A4 00 0C 02 3F 00", &out), -1);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, "");
        EXPECT_EQ(Lines(QsmToolDll::MonitorText()), std::vector<std::string>{"Card,APDU;00 A4 00 0C 02 3F 00"});
    }
}

namespace {

// Counts edit messages that reach the log while CountingProc is installed; monitorProc is the
// procedure it replaced, used to forward every message and to restore it.
int monitorEdits = 0;
WNDPROC monitorProc = nullptr;

LRESULT CALLBACK CountingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Only messages that set or insert text count; reads such as WM_GETTEXT pass through
    // uncounted.
    if (msg == WM_SETTEXT || msg == EM_REPLACESEL || msg == EM_STREAMIN) ++monitorEdits;
    return CallWindowProcA(monitorProc, w, msg, wp, lp);
}

// The pixels of a window's vertical scroll bar as the window shows it.
std::vector<COLORREF> BarPixels(HWND window)
{
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    GetScrollBarInfo(window, OBJID_VSCROLL, &bar);
    RECT whole;
    GetWindowRect(window, &whole);
    // The bar's rectangle is in screen coordinates; shifting it by the window's origin gives
    // window-DC coordinates, which include the frame.
    OffsetRect(&bar.rcScrollBar, -whole.left, -whole.top);
    HDC dc = GetWindowDC(window);
    std::vector<COLORREF> pixels;
    for (int y = bar.rcScrollBar.top; y < bar.rcScrollBar.bottom; ++y)
        for (int x = bar.rcScrollBar.left; x < bar.rcScrollBar.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

} // namespace

// A hidden monitor holds what it would have shown: it is not edited at all. Shown (each line at
// once) or shown afterwards, it has the same trimmed text and colours, the caret behind it and
// the same view as a monitor read after every line.
TEST_F(Cardmonitor, AHeldMonitorShowsWhatItWouldHaveShownAtOnce)
{
    enum TMode { ReadAfterEachLine, Shown, Hidden };
    // Fills 400 lines, sets the mode, adds 820 coloured lines, and packs text, per-line colours,
    // caret and first visible line into one string, so the three modes compare with one EXPECT_EQ
    // each.
    auto run = [&](TMode mode) {
        qsm.RESET_DEBUGWINDOW();
        for (int n = 0; n < 400; ++n)
            qsm.TYPE_DEBUGWINDOW(("vorher " + std::to_string(n) + std::string(80, '.')).c_str());
        qsm.SET_DEBUGWINDOW(1, mode == Hidden ? 0 : 1);
        HWND log = QsmToolDll::MonitorLog();
        monitorEdits = 0;
        monitorProc =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrA(log, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
        for (int n = 0; n < 820; ++n) {
            // n = 0, 3, 6, … are green (0x8000); every other line is red, so the colour string
            // reads "grr…" before trimming.
            qsm.TYPECL_DEBUGWINDOW(("Zeile " + std::to_string(n) + std::string(80, '.')).c_str(), n % 3 ? 255 : 0x8000);
            // The reference: a read after each line sees every line applied before the next one is
            // added.
            if (mode == ReadAfterEachLine) GetWindowTextLengthA(log);
        }
        SetWindowLongPtrA(log, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(monitorProc));
        if (mode == Hidden) {
            // While hidden, no edit at all reaches the log; showing it applies the held lines.
            EXPECT_EQ(monitorEdits, 0);
            qsm.SET_DEBUGWINDOW(1, 1);
        }
        const std::string text = QsmToolDll::MonitorText();
        std::string colours;
        // ++at steps past each match so the next search finds the following "Zeile" line.
        for (size_t at = 0; (at = text.find("Zeile", at)) != std::string::npos; ++at)
            colours += ColourAt(log, RichPosition(text, at)) == RGB(255, 0, 0) ? 'r' : 'g';
        CHARRANGE caret{};
        SendMessageA(log, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&caret));
        const auto first = SendMessageA(log, EM_GETFIRSTVISIBLELINE, 0, 0);
        return text + "|" + colours + "|" + std::to_string(caret.cpMin) + "|" + std::to_string(first);
    };
    const std::string atOnce = run(ReadAfterEachLine);
    // 820 lines of over 80 characters pass 32000 characters, so the trim ran in every mode.
    EXPECT_GT(atOnce.size(), 30000u);
    EXPECT_EQ(run(Shown), atOnce);
    EXPECT_EQ(run(Hidden), atOnce);
}

// Exports in quick succession (a sale's) each leave their line in the shown window and painted
// when they return, its scroll bar as a whole new paint draws it, without the host handling
// any message: reading it then edits nothing.
TEST_F(Cardmonitor, EachLineIsOnTheScreenWhenItsExportReturns)
{
    HWND log = QsmToolDll::MonitorLog();
    std::vector<std::string> lines;
    for (int n = 0; n < 50; ++n) {
        lines.push_back("Zeile " + std::to_string(n));
        qsm.TYPE_DEBUGWINDOW(lines.back().c_str());
        // No invalid area remains: the line was painted before TYPE_DEBUGWINDOW returned.
        EXPECT_FALSE(GetUpdateRect(log, nullptr, FALSE)) << n;
        const std::vector<COLORREF> bar = BarPixels(log);
        // The bar redrawn in full must match what the export left on screen.
        SendMessageA(log, WM_NCPAINT, 1, 0); // the whole frame drawn anew
        EXPECT_EQ(bar, BarPixels(log)) << n;
    }
    monitorEdits = 0;
    // The counter is installed only around the read, so it sees just what reading the text causes.
    monitorProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(log, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    const std::string text = QsmToolDll::MonitorText();
    SetWindowLongPtrA(log, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(monitorProc));
    EXPECT_EQ(monitorEdits, 0);
    // 50 short lines stay below the trim threshold, so all of them remain in order.
    EXPECT_EQ(Lines(text), lines);
}
