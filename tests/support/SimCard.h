// The simulated QSM card for tests of the card library: qsmsim started as a separate process
// that plugs into the virtual reader (the winscard.dll stand-in beside the test program).
// Insert() starts the card, Remove() pulls it; the card's command log tells what was sent.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <winscard.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProcAddress.h"

class SimCard {
public:
    // A loopback port of this program's own for as long as it runs: the port stays bound (with
    // SO_REUSEADDR, not listening), so the system gives it to no other program's socket and no
    // other test program running beside this one gets it; the virtual reader binds it again
    // (with SO_REUSEADDR too) to listen on it. A port freed after the probe would go to the next
    // program that asks, and two readers on one port are one.
    static int FreePort()
    {
        static std::vector<SOCKET> held;
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        const BOOL reuse = TRUE;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        held.push_back(s);
        return ntohs(a.sin_port);
    }

    // The virtual readers, as (name, port) pairs, that the reader DLL offers from its next
    // PC/SC context on (none: no reader at all, and no context either).
    static void UseReaders(const std::vector<std::pair<std::string, int>>& readers)
    {
        std::string list;
        for (const auto& [name, port] : readers)
            list += (list.empty() ? "" : ";") + name + "=" + std::to_string(port);
        SetEnvironmentVariableA("SIMREADER_READERS", list.empty() ? "none" : list.c_str());
    }

    // Waits until no listed reader of the virtual reader holds a card (hang guard `limitMs`).
    // A card that has been pulled is taken out by the reader's thread: a program that ends
    // meanwhile kills that thread inside a socket call, and Wine can hang in the program's end.
    // True at once when this program has never used the virtual reader, or lists no reader.
    static bool WaitReadersEmpty(DWORD limitMs = 10000)
    {
        const HMODULE reader = GetModuleHandleA("winscard.dll");
        if (!reader) return true;
        const auto establish = ProcAddress<decltype(&SCardEstablishContext)>(reader, "SCardEstablishContext");
        const auto list = ProcAddress<decltype(&SCardListReadersA)>(reader, "SCardListReadersA");
        const auto status = ProcAddress<decltype(&SCardGetStatusChangeA)>(reader, "SCardGetStatusChangeA");
        const auto release = ProcAddress<decltype(&SCardReleaseContext)>(reader, "SCardReleaseContext");
        SCARDCONTEXT context = 0;
        if (establish(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) return true;
        char names[4096];
        DWORD size = sizeof names;
        std::vector<SCARD_READERSTATEA> states;
        if (list(context, nullptr, names, &size) == SCARD_S_SUCCESS)
            for (const char* n = names; n < names + size && *n; n += std::strlen(n) + 1)
                states.push_back(SCARD_READERSTATEA{n, nullptr, SCARD_STATE_UNAWARE, 0, 0, {}});
        const DWORD start = GetTickCount();
        bool empty = false;
        for (;;) {
            empty = true;
            for (const auto& st : states)
                empty = empty && st.dwCurrentState != SCARD_STATE_UNAWARE && !(st.dwCurrentState & SCARD_STATE_PRESENT);
            const DWORD spent = GetTickCount() - start;
            if (empty || spent >= limitMs) break;
            // Returns at the next change of any of the readers (at once for the first round).
            const LONG rc = status(context, limitMs - spent, states.data(), static_cast<DWORD>(states.size()));
            if (rc != SCARD_S_SUCCESS && rc != static_cast<LONG>(SCARD_E_TIMEOUT)) break;
            for (auto& st : states)
                st.dwCurrentState = st.dwEventState & ~SCARD_STATE_CHANGED;
        }
        release(context);
        return empty;
    }

    // A card for the reader on `port`; `options` are more qsmsim options ("--version 2.3/4.3b").
    explicit SimCard(int port, std::string options = "") : port_(port), options_(std::move(options))
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "simcard-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(port) +
               "-" + std::to_string(GetTickCount());
        CreateDirectoryA(dir_.c_str(), nullptr);
    }
    ~SimCard()
    {
        Remove();
        DeleteFileA(LogPath().c_str());
        DeleteFileA(StatePath().c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    SimCard(const SimCard&) = delete;
    SimCard& operator=(const SimCard&) = delete;

    std::string LogPath() const { return dir_ + "\\card.log"; }
    std::string StatePath() const { return dir_ + "\\card.state"; }
    std::string Folder() const { return dir_; }
    void SetOptions(const std::string& options) { options_ = options; }

    bool Insert()
    {
        if (Inserted()) return true;
        std::string cmd = "\"" + Beside("qsmsim.exe") + "\" --port " + std::to_string(port_) + " --state \"" +
                          StatePath() + "\" --log \"" + LogPath() + "\" " + options_;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        // Under a busy wine server a process start has been seen to fail once and succeed
        // right after.
        for (int attempt = 0; attempt < 3; ++attempt, Sleep(200))
            if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                               &pi_)) {
                running_ = true;
                return true;
            }
        return false;
    }
    void Remove()
    {
        if (!running_) return;
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, 10000);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
        running_ = false;
    }
    bool Inserted() const { return running_; }
    // Whether the card process has plugged into its reader since the log was last cleared.
    bool Plugged() const
    {
        for (const auto& l : LogLines())
            if (l.rfind("# connected", 0) == 0 || l.rfind("ATR ", 0) == 0) return true;
        return false;
    }

    // The card's log: "ATR ...", "APDU ..." and "RESP ..." lines.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(LogPath());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // The command APDUs the card received, as hex text.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> out;
        for (const auto& l : LogLines())
            if (l.rfind("APDU ", 0) == 0) out.push_back(l.substr(5));
        return out;
    }
    // The command APDUs the card received that begin with the hex text ("80 40 ").
    std::vector<std::string> Commands(const std::string& start) const
    {
        std::vector<std::string> out;
        for (const auto& c : Commands())
            if (c.rfind(start, 0) == 0) out.push_back(c);
        return out;
    }
    // Forgets what was logged so far.
    void ClearLog() const { std::ofstream(LogPath(), std::ios::trunc); }

private:
    static std::string Beside(const std::string& file)
    {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string dir = path;
        dir = dir.substr(0, dir.find_last_of('\\') + 1);
        return dir + file;
    }

    int port_;
    std::string options_;
    std::string dir_;
    PROCESS_INFORMATION pi_{};
    bool running_ = false;
};
