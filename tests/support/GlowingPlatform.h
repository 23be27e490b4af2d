// The platform under which a skin manager allows glows. The tests run on 64-bit Windows
// without desktop composition: the x64 build's process is not under WOW64 and glows, while the
// 32-bit build's process is, so the skin engine's start sets Win64NoComposition and its
// manager's AllowGlowing reads false (skinengine_test asserts both). A test about glows holds
// this guard for its run: it clears the flag, so that glowing is allowed in both builds, and
// gives the flag its value back when the test ends.
//
//   const testrig::TGlowingPlatform platform;
//   manager->SetAllowGlowing(true); // now true in both builds
#pragma once

#include "skin/engine/sSysUtils.h"

namespace testrig {

class TGlowingPlatform {
public:
    TGlowingPlatform() { Win64NoComposition = false; }
    ~TGlowingPlatform() { Win64NoComposition = kept_; }
    TGlowingPlatform(const TGlowingPlatform&) = delete;
    TGlowingPlatform& operator=(const TGlowingPlatform&) = delete;

private:
    const bool kept_ = Win64NoComposition;
};

} // namespace testrig
