// The shared test main reports a crashing test at once, by name and exception code, instead
// of leaving the program in the debugger until CTest gives up on it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/support/ChildRun.h"
#include "tests/support/TestMain.h"

// Run only by CrashReport.AFaultNamesTheTestAndEndsTheProgramAtOnce.
TEST(CrashReport, DISABLED_WritesThroughANullPointer) { *static_cast<volatile int*>(nullptr) = 1; }

DWORD WINAPI Throw(LPVOID) { throw 42; }

// Run only by CrashReport.AnEscapedExceptionNamesTheTest.
TEST(CrashReport, DISABLED_ThrowsFromAThread)
{
    HANDLE t = CreateThread(nullptr, 0, &Throw, nullptr, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
}

TEST(CrashReport, AFaultNamesTheTestAndEndsTheProgramAtOnce)
{
    // Hang guard: a program left in the debugger would run until CTest's limit.
    const TChildRun run = RunSelf("CrashReport.DISABLED_WritesThroughANullPointer", 60000);
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, kCrashExitCode) << run.output;
    EXPECT_NE(run.output.find("*** CrashReport.DISABLED_WritesThroughANullPointer crashed: exception 0xC0000005"),
              std::string::npos)
        << run.output;
    std::printf("A deliberate fault was reported after %lu ms\n", static_cast<unsigned long>(run.elapsedMs));
}

TEST(CrashReport, AnEscapedExceptionNamesTheTest)
{
    const TChildRun run = RunSelf("CrashReport.DISABLED_ThrowsFromAThread", 60000);
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, kCrashExitCode) << run.output;
    EXPECT_NE(run.output.find("*** CrashReport.DISABLED_ThrowsFromAThread crashed: "), std::string::npos) << run.output;
}
