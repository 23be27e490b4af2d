// This test program run again as a child process, running one named test alone (disabled tests
// included): for a test that needs a process of its own, such as one that crashes on purpose or
// one that needs a library loaded for the first time. The child's output (both streams) is
// collected while it runs; a child still running after the limit is ended.
//
//   const TChildRun run = RunSelf("CardReaders.DISABLED_InAFreshLibrary", 60000);
//   ASSERT_TRUE(run.ended) << run.output;
//   EXPECT_EQ(run.exitCode, 0u) << run.output;
#pragma once

#include <windows.h>

#include <string>
#include <thread>

struct TChildRun {
    DWORD exitCode = 0;
    DWORD elapsedMs = 0;
    std::string output;
    bool ended = false;
};

inline TChildRun RunSelf(const std::string& test, DWORD limitMs)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = "\"" + std::string(self) + "\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    TChildRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    const DWORD start = GetTickCount();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                        &pi)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return run;
    }
    CloseHandle(writeEnd);
    // Read while the child runs: a child that writes more than the pipe holds would wait for it.
    std::thread reader([&] {
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0)
            run.output.append(buf, got);
    });
    run.ended = WaitForSingleObject(pi.hProcess, limitMs) == WAIT_OBJECT_0;
    run.elapsedMs = GetTickCount() - start;
    if (!run.ended) TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    reader.join();
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(readEnd);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return run;
}
