// One of the user's locale formats (LOCALE_STIMEFORMAT, LOCALE_SSHORTDATE, ...) changed while
// the object lives, and put back when it goes. The change is the user's setting: programs
// started meanwhile take it too.
//
//   TLocaleFormat date(LOCALE_SSHORTDATE, "yyyy/MM/dd");
//   ASSERT_TRUE(date.Set());
#pragma once

#include <windows.h>

#include <string>

class TLocaleFormat {
public:
    TLocaleFormat(LCTYPE type, const char* format) : type_(type)
    {
        char old[128] = "";
        GetLocaleInfoA(LOCALE_USER_DEFAULT, type, old, sizeof old);
        old_ = old;
        set_ = SetLocaleInfoA(LOCALE_USER_DEFAULT, type, format) != FALSE;
    }
    ~TLocaleFormat()
    {
        if (set_) SetLocaleInfoA(LOCALE_USER_DEFAULT, type_, old_.c_str());
    }
    TLocaleFormat(const TLocaleFormat&) = delete;
    TLocaleFormat& operator=(const TLocaleFormat&) = delete;
    bool Set() const { return set_; }

private:
    LCTYPE type_;
    std::string old_;
    bool set_ = false;
};
