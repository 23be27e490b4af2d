// The number of rounds of a soak test (a cycle repeated to prove that it leaks nothing): the
// environment variable TILLORA_SOAK_ROUNDS when it holds a positive number, else the default
// the test gives. A test asserts flatness over whatever count runs.
//
//   const int rounds = SoakRounds(300);   // TILLORA_SOAK_ROUNDS=1000: 1000
#pragma once

#include <windows.h>

#include <cstdlib>

inline int SoakRounds(int fallback)
{
    char text[32] = "";
    const DWORD n = GetEnvironmentVariableA("TILLORA_SOAK_ROUNDS", text, sizeof text);
    if (n == 0 || n >= sizeof text) return fallback;
    char* end = nullptr;
    const long rounds = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && rounds > 0 && rounds <= 1000000 ? static_cast<int>(rounds) : fallback;
}
