// The threaded timer under Wine: its ticks arrive on the GUI thread at its interval plus the
// time the GUI thread takes for them, a wait in progress keeps its interval, none while it is
// disabled or has no interval, and its end never waits on the GUI thread (the upper time bounds
// below only guard against a hang; the lower ones are waits that cannot end early).
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <vector>

#include "gui/Forms.h"
#include "skin/windows/vxThdTimer.h"
#include "tests/support/MessageHost.h"
#include "tests/support/WindowProbes.h"

namespace {
// Milliseconds on the performance counter: under a busy wine server the tick count can stand
// still for a while and then jump.
DWORD NowMs()
{
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
} // namespace

TEST(ThreadedTimer, TicksComeOnTheGuiThreadAtTheInterval)
{
    auto* t = new TvxThreadedTimer(nullptr);
    ASSERT_TRUE(t->HasThread());
    std::vector<DWORD> threads;
    std::vector<std::chrono::steady_clock::time_point> times;
    t->SetInterval(50);
    t->SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, t);
        threads.push_back(GetCurrentThreadId());
        times.push_back(std::chrono::steady_clock::now());
    });
    // The first wait, begun with 1000 ms when the timer was made, ends with that interval.
    ASSERT_TRUE(testrig::PumpUntil([&] { return !threads.empty(); }));
    threads.clear();
    times.clear();
    ASSERT_TRUE(testrig::PumpUntil([&] { return threads.size() >= 6; }));
    // Each period is the 50 ms and the time the GUI thread takes to run the tick: never shorter
    // than the interval.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1]).count(), 48) << i;
    for (DWORD id : threads)
        EXPECT_EQ(id, GetCurrentThreadId());
    t->Free();
}

TEST(ThreadedTimer, TheNextWaitStartsWhenTheTickHasRunAndAWaitInProgressKeepsItsInterval)
{
    auto* t = new TvxThreadedTimer(nullptr);
    std::vector<DWORD> starts;
    t->SetInterval(50);
    t->SetOnTimer([&](TObject*) {
        starts.push_back(NowMs());
        Sleep(100);
    });
    ASSERT_TRUE(testrig::PumpUntil([&] { return starts.size() >= 4; }));
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], 145u) << i; // 100 ms in the tick, then 50 ms waited

    t->Free();

    // A shorter interval set while a wait of 300 ms goes on: that wait still lasts 300 ms.
    auto* slow = new TvxThreadedTimer(nullptr);
    std::vector<DWORD> ticks;
    slow->SetInterval(300);
    slow->SetOnTimer([&](TObject*) { ticks.push_back(NowMs()); });
    ASSERT_TRUE(testrig::PumpUntil([&] { return ticks.size() == 1; }));
    // The next wait began when the tick returned; 50 ms into it the interval changes.
    ASSERT_TRUE(testrig::PumpUntil([&] { return NowMs() - ticks[0] >= 50; }));
    slow->SetInterval(10);
    ASSERT_TRUE(testrig::PumpUntil([&] { return ticks.size() >= 3; }));
    EXPECT_GE(ticks[1] - ticks[0], 290u);
    slow->Free();
}

TEST(ThreadedTimer, NoTicksWhileDisabledOrWithoutAnInterval)
{
    auto* t = new TvxThreadedTimer(nullptr);
    int ticks = 0;
    t->SetEnabled(false);
    t->SetInterval(10);
    t->SetOnTimer([&](TObject*) { ++ticks; });
    MessageHost::Pump(100);
    EXPECT_EQ(ticks, 0);
    t->SetEnabled(true);
    EXPECT_TRUE(testrig::PumpUntil([&] { return ticks >= 2; }));
    t->SetInterval(0);
    ticks = 0;
    MessageHost::Pump(100);
    EXPECT_EQ(ticks, 0);
    t->Free();
}

TEST(ThreadedTimer, ItsEndReturnsAtOnceAlsoWhilePausedAndFromItsOwnTick)
{
    const auto timed = [](TvxThreadedTimer* t) {
        const DWORD start = NowMs();
        t->Free();
        return NowMs() - start;
    };
    auto* running = new TvxThreadedTimer(nullptr);
    running->SetInterval(10);
    running->SetOnTimer([](TObject*) {});
    MessageHost::Pump(30);
    EXPECT_LT(timed(running), 200u);

    auto* paused = new TvxThreadedTimer(nullptr);
    paused->SetEnabled(false);
    EXPECT_LT(timed(paused), 200u);

    auto* own = new TvxThreadedTimer(nullptr);
    DWORD took = 0;
    int ticks = 0;
    own->SetInterval(10);
    own->SetOnTimer([&](TObject*) {
        ++ticks;
        took = timed(own);
    });
    ASSERT_TRUE(testrig::PumpUntil([&] { return ticks == 1; }));
    EXPECT_LT(took, 200u);
    MessageHost::Pump(50);
    EXPECT_EQ(ticks, 1);
}
