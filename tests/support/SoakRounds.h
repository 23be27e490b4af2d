// The round count of the soak loops, the tests that open, hover or attach something again and
// again and then compare handle or window counts with those before. A count that stays flat over
// 300 rounds shows a leak of a handle per round as well as over a thousand, so the suite runs
// 300; scripts/soak sets TILLORA_SOAK_ROUNDS for longer runs ("1000", "5000"). A test asserts
// flatness over whatever count runs, and states counts of its own as multiples of it.
#pragma once

#include <windows.h>

#include <cstdlib>

inline int SoakRounds()
{
    char value[16];
    const DWORD n = GetEnvironmentVariableA("TILLORA_SOAK_ROUNDS", value, sizeof value);
    const int rounds = n > 0 && n < sizeof value ? std::atoi(value) : 0;
    return rounds > 0 ? rounds : 300;
}
