#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <windows.h>
#include <richedit.h>

#include "gui/Automation.h"
#include "gui/ComCtrls.h"
#include "gui/ExtCtrls.h"
#include "gui/Forms.h"
#include "gui/Menus.h"
#include "gui/StdCtrls.h"
#include "register/core/UDebugHold.h"
#include "register/core/UFuncMon.h"
#include "register/core/ULang.h"
#include "register/core/URegisterCore.h"
#include "register/ui/UDebugForm.h"
#include "register/ui/UFunkMon.h"
#include "register/ui/ULanguage.h"
#include "tests/support/MessageHost.h"
#include "tests/support/ModalScript.h"

namespace {

// Each case has a core of its own; the windows it makes go before the core, as at program end.
class UiWindows : public ::testing::Test {
protected:
    void TearDown() override { Application->DestroyForms(); }
    TRegisterCore core;
};

// A skinned panel as the skin's controls will bring it: a TPanel by descent.
class TsPanel : public TPanel {
    GUI_CLASS(TsPanel, TPanel)
    using TPanel::TPanel;
};

std::string TempFile(const std::string& name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

// The caret and the first visible line of a rich edit, as "|caret|line".
std::string CaretAndView(HWND edit)
{
    CHARRANGE caret{};
    SendMessageA(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    const auto first = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    return "|" + std::to_string(caret.cpMin) + "|" + std::to_string(first);
}

// Counts the edits of a register monitor's window: texts set and selections replaced.
void CountEdits(TFunkMonForm& mon, int& edits)
{
    mon.Mon->HookWindowProc([&edits](TMessage& m, const TWndMethod& inherited) {
        if (m.Msg == WM_SETTEXT || m.Msg == EM_REPLACESEL) ++edits;
        inherited(m);
    });
}

// Line n of a long monitor log, about 60 bytes (with `breaks`, every seventh ends in 50 breaks).
std::string LogLine(int n, bool breaks = false)
{
    return "\tZeile " + std::to_string(n) + std::string(50, breaks && n % 7 == 0 ? '\n' : '.');
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(UiWindows, RegisterMonitorShowsTheLogSavesAndClearsIt)
{
    UFuncMon::LogToMonitor("\tvorher");
    auto* mon = TForm::Create<TFunkMonForm>(Application);
    EXPECT_EQ(mon->Mon->Text(), "\tvorher");
    UFuncMon::LogToMonitor("\tDatum: 20241231");
    UFuncMon::AppendToMonitor(" E1: 199C");
    EXPECT_EQ(mon->Mon->Text(), "\tvorher\r\n\tDatum: 20241231 E1: 199C");

    // "Speichern": the name chosen in the save dialog, with its default extension.
    const std::string path = TempFile("tillora_funkmon");
    {
        TModalScript script({TModalScript::EnterFileName(path)});
        mon->Save1->Click();
        EXPECT_EQ(script.Done(), 1);
    }
    EXPECT_EQ(ReadFile(path + ".txt"), "\tvorher\r\n\tDatum: 20241231 E1: 199C\r\n");
    std::remove((path + ".txt").c_str());

    mon->Clear1->Click();
    EXPECT_EQ(mon->Mon->Text(), "");
    UFuncMon::LogToMonitor("neu");
    EXPECT_EQ(mon->Mon->Text(), "neu");

    bool closed = false;
    mon->OnMonitorClosed = [&](TObject*) { closed = true; };
    mon->Show();
    mon->Close();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(mon->Visible());
    EXPECT_EQ(UFuncMon::MonitorLog().Text(), "neu");
    // Freed, the window is told nothing more; the log goes on.
    mon->Free();
    UFuncMon::LogToMonitor("danach");
    EXPECT_EQ(UFuncMon::MonitorLog().Text(), "neu\r\ndanach");
}

// A long log: the window shows all of it, its first line too, ending with the newest text
// (caret behind it); the saved file holds the window's text.
TEST_F(UiWindows, RegisterMonitorShowsTheWholeOfALongLog)
{
    std::string whole;
    for (int n = 0; n < 1500; ++n)
        whole += (n ? "\r\n" : "") + LogLine(n);
    UFuncMon::LogToMonitor(whole); // one text of about 90 KB, above a rich edit's default limits
    auto* mon = TForm::Create<TFunkMonForm>(Application);
    EXPECT_EQ(mon->Mon->Text(), whole);
    // The text limit is raised above the default (32 K characters): nothing of a long log is cut.
    EXPECT_EQ(SendMessageA(mon->Mon->Handle(), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);

    for (int n = 1500; n < 1800; ++n)
        UFuncMon::LogToMonitor(LogLine(n));
    const std::string& log = UFuncMon::MonitorLog().Text();
    const std::string shown = mon->Mon->Text();
    EXPECT_EQ(shown, log); // from "\tZeile 0" on
    CHARRANGE caret{};
    SendMessageA(mon->Mon->Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    GETTEXTLENGTHEX chars{GTL_DEFAULT, CP_ACP};
    const LONG end =
        static_cast<LONG>(SendMessageA(mon->Mon->Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&chars), 0));
    EXPECT_EQ(caret.cpMin, end);
    EXPECT_EQ(caret.cpMax, end);

    const std::string path = TempFile("tillora_funkmon_long.txt");
    mon->SaveLog(path);
    EXPECT_EQ(ReadFile(path), shown + "\r\n");
    std::remove(path.c_str());
}

// Where the window cannot hold more (the 32-bit build under Wine), a longer log is shown from its
// newest part on: the window is made anew with at most half its limit, from a line start, and
// the lines that follow are appended to it until it reaches the limit again.
TEST_F(UiWindows, RegisterMonitorShowsTheNewestPartOfALogTooLongForItsWindow)
{
    const std::size_t limit = TFunkMonForm::ShownLimit;
    TFunkMonForm::ShownLimit = 16 * 1024;
    auto* mon = TForm::Create<TFunkMonForm>(Application);
    mon->Show();
    int windows = 1;
    for (int n = 0; n < 400; ++n) { // about 25 KB
        const HWND window = mon->Mon->Handle();
        UFuncMon::LogToMonitor(LogLine(n));
        windows += mon->Mon->Handle() != window;
    }
    TFunkMonForm::ShownLimit = limit;
    EXPECT_EQ(windows, 3) << "made anew at about 16 KB and again at about 24 KB";
    const std::string& log = UFuncMon::MonitorLog().Text();
    const std::string shown = mon->Mon->Text();
    ASSERT_LT(shown.size(), log.size());
    EXPECT_LE(shown.size(), 16u * 1024);
    EXPECT_EQ(log.substr(log.size() - shown.size() - 2), "\r\n" + shown);
}

// A hidden window is not edited; shown, or read, it holds what it would have held had it been
// shown all along: the whole log, the caret behind it, the same view.
TEST_F(UiWindows, HiddenRegisterMonitorTakesTheLinesWhenShownOrRead)
{
    auto run = [](int way) { // 0: shown along, 1: shown at the end, 2: read at the end
        UFuncMon::ClearMonitor();
        auto* mon = TForm::Create<TFunkMonForm>(Application);
        if (way == 0) mon->Show();
        int edits = 0;
        CountEdits(*mon, edits);
        for (int n = 0; n < 1300; ++n)
            UFuncMon::LogToMonitor(LogLine(n, true));
        if (way > 0) {
            EXPECT_EQ(edits, 0);
        }
        if (way == 1) mon->Show();
        const std::string text = WindowText(mon->Mon->Handle());
        if (way == 2) mon->Show();
        const std::string view = CaretAndView(mon->Mon->Handle());
        mon->Free();
        return text + view;
    };
    const std::string along = run(0);
    EXPECT_EQ(along.substr(0, 8), "\tZeile 0");
    EXPECT_EQ(run(1), along);
    EXPECT_EQ(run(2), along);
}

// A mass run hands the shown window its lines in parts: it holds them and, read, painted or when
// messages are handled, holds what it would have held had it taken each part at once (the whole
// log, the caret behind the text, the same view).
TEST_F(UiWindows, ShownRegisterMonitorHoldsTheRunsPartsUntilItPaintsOrIsRead)
{
    auto run = [](int way) { // 0: read after every part, 1: read at the end, 2: painted, 3: messages handled
        UFuncMon::ClearMonitor();
        auto* mon = TForm::Create<TFunkMonForm>(Application);
        mon->Show();
        int edits = 0;
        CountEdits(*mon, edits);
        {
            const UFuncMon::TMonitorBatch batch;
            for (int n = 0; n < 1300; ++n) {
                UFuncMon::LogToMonitor(LogLine(n, true));
                if (n % 90 == 89) UFuncMon::ShowMonitorNow();
                if (n % 90 == 89 && way == 0) WindowText(mon->Mon->Handle());
            }
            UFuncMon::ShowMonitorNow();
            if (way > 0) {
                EXPECT_EQ(edits, 0);
            }
            if (way == 2) RedrawWindow(mon->Mon->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            if (way == 3) MessageHost::PumpUntil([&] { return edits > 0; }, 5000);
            if (way >= 2) {
                EXPECT_GT(edits, 0);
            }
        }
        const std::string text = WindowText(mon->Mon->Handle());
        const std::string view = CaretAndView(mon->Mon->Handle());
        mon->Free();
        return text + view;
    };
    const std::string atOnce = run(0);
    EXPECT_EQ(atOnce.substr(0, 8), "\tZeile 0");
    for (int way = 1; way <= 3; ++way)
        EXPECT_EQ(run(way), atOnce) << way;
}

TEST_F(UiWindows, DebugWindowSwitchesAndHeldCommand)
{
    auto* dbg = TForm::Create<TDebugForm>(Application);
    EXPECT_EQ(UDebugHold::DebugWindow(), dbg);
    EXPECT_EQ(dbg->GetState(), UDebugHold::StateWaiting);
    dbg->CheckHash->SetChecked(true);
    EXPECT_TRUE(UDebugHold::GetCheckHash());
    EXPECT_FALSE(UDebugHold::GetCheckTrans());

    // "Send" while a command waits releases the edited text.
    PostMessageA(dbg->Button1->Handle(), BM_CLICK, 0, 0);
    dbg->SendMemo->SetText("");
    const std::string sent = UDebugHold::HoldCommand(true, "80 40 00 00 ");
    EXPECT_EQ(sent, "80 40 00 00 ");
    EXPECT_EQ(dbg->GetState(), UDebugHold::StateSent);
    EXPECT_FALSE(dbg->Visible());

    // Ticking a hold switch arms the window again; closing it sends the command as built.
    dbg->CheckTrans->SetChecked(true);
    EXPECT_EQ(dbg->GetState(), UDebugHold::StateWaiting);
    dbg->Show();
    dbg->Close();
    EXPECT_EQ(dbg->GetState(), UDebugHold::StateClosed);
    dbg->Free();
    EXPECT_EQ(UDebugHold::DebugWindow(), nullptr);
}

TEST_F(UiWindows, LanguageSwitchGivesTaggedComponentsTheirTexts)
{
    const std::string path = TempFile("tillora_ui_lang.ini");
    std::ofstream(path, std::ios::binary)
        << "[Deutsch]\r\n1txt=Kasse\r\n22cap=Kasse-Monitor\r\n51cap=Speichern\r\n52cap=Löschen\r\n"
           "[English]\r\n1txt=Register\r\n22cap=Register monitor\r\n51cap=Save\r\n";
    auto* mon = TForm::Create<TFunkMonForm>(Application);
    auto* dbg = TForm::Create<TDebugForm>(Application);
    SetLanguage(nullptr, "English", path);
    EXPECT_EQ(ULang::GetText(1), "Register");
    EXPECT_EQ(mon->Caption(), "Register monitor");
    EXPECT_EQ(mon->Save1->Caption(), "Save");
    EXPECT_EQ(mon->Clear1->Caption(), ""); // a missing key blanks the tagged caption
    // The debug window's components are untagged: they keep their stored texts.
    EXPECT_EQ(dbg->Button1->Caption(), "Send");
    EXPECT_EQ(dbg->CheckHash->Caption(), "Hashen auf QSM");
    EXPECT_EQ(dbg->Caption(), "Debug");
    SetLanguage(nullptr, "Deutsch", path);
    EXPECT_EQ(mon->Clear1->Caption(), "Löschen");
    EXPECT_EQ(ULang::Languages().Current(), "Deutsch");
    std::remove(path.c_str());
}

// Every row of the class table that a component matches applies: a skinned panel takes its
// caption like a panel (only a non-empty one) and its hint like a skinned panel.
TEST_F(UiWindows, LanguageSwitchAppliesEveryMatchingClassRow)
{
    const std::string path = TempFile("tillora_ui_rows.ini");
    std::ofstream(path, std::ios::binary) << "[Deutsch]\r\n200hint=Satz der Klasse\r\n201cap=Bediener 1\r\n"
                                             "201hint=Name\r\n";
    auto* form = TForm::Create<TForm>(Application);
    auto* skinned = new TsPanel(form);
    skinned->SetParent(form);
    skinned->SetTag(200);
    skinned->SetCaption("1900");
    auto* plain = new TPanel(form);
    plain->SetParent(form);
    plain->SetTag(201);
    plain->SetHint("bleibt");
    SetLanguage(nullptr, "Deutsch", path);
    EXPECT_EQ(skinned->Caption(), "1900"); // no 200cap: the rate stays
    EXPECT_EQ(skinned->Hint(), "Satz der Klasse");
    EXPECT_EQ(plain->Caption(), "Bediener 1");
    EXPECT_EQ(plain->Hint(), "bleibt"); // a plain panel takes no hint
    std::remove(path.c_str());
}
