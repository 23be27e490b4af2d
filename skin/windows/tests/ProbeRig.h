// The rig of the fade and glow tests: window skinning connected, a probe skin in a new default
// manager, borderless forms; and TProbeControl, a skinned control (section "BUTTON", a cache)
// that answers the fade's commands as the skinned buttons do: 23 paints the cache in its
// state's colour (COLOR, HOTCOLOR, first FONTCOLOR), 24 writes down the frame's centre pixel
// and the window's before the frame (answering FrameAnswer), 16 writes down the window's
// centre pixel and stops the fade. While its fade runs it paints nothing itself.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gui/Forms.h"
#include "gui/ImgList.h"
#include "gui/Menus.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sGraphUtils.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStart.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/tests/TestSkins.h"
#include "skin/windows/sConnect.h"
#include "skin/windows/sAnimations.h"
#include "skin/windows/sFade.h"
#include "skin/windows/sSkinProvider.h"
#include "skin/windows/sStart.h"
#include "skin/windows/vxSBUtils.h"
#include "tests/support/LayeredRecorder.h"
#include "tests/support/MessageHost.h"

// The window's rectangle on the screen.
// A main menu of one item ("Datei"): the form shows a menu line.
inline void AddMenu(TForm* form)
{
    auto* menu = new TMainMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("Datei");
    menu->Items()->Add(item);
    form->SetMenu(menu);
}

// The items of an open popup menu window: names (captions for items without one, or for all
// with `captions`), "-" for a divider, "~" before a disabled item; blanks between them ("|"
// between captions).
inline std::string ItemsOf(HWND popup, bool captions = false)
{
    const auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    std::string list;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_STATE;
        GetMenuItemInfoA(menu, static_cast<UINT>(k), TRUE, &info);
        const TMenuItem* item = TMenuItem::FromData(info.dwItemData);
        if (!list.empty()) list += captions ? '|' : ' ';
        if (info.fState & MFS_GRAYED) list += '~';
        list += !item ? "?" : captions || item->Name().empty() ? item->Caption() : item->Name();
    }
    return list;
}

inline RECT WindowRectOf(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    return r;
}

// The manager's shadow images (active and inactive) given one alpha everywhere.
inline void MakeShadowsTranslucent(TsSkinManager* m, uint8_t alpha)
{
    for (TBitmap* shadow : {m->ShadowActive(), m->ShadowInactive()}) {
        if (!shadow) continue;
        for (int y = 0; y < shadow->Height(); ++y)
            for (int x = 0; x < shadow->Width(); ++x)
                static_cast<uint8_t*>(shadow->ScanLine(y))[4 * x + 3] = alpha;
    }
}

// A translucent shadow pixel (0xAARRGGBB) as a layered border window is given it under a skin
// of BORDERMODE 1: where the skin engine's flag for 64-bit Windows without composition is set
// (the 32-bit build here), each of its channels loses a sixteenth and its alpha rises to the
// brightest channel.
inline uint32_t ShownShadowPixel(uint32_t argb)
{
    uint32_t alpha = argb >> 24;
    if (!Win64NoComposition || alpha == 255) return argb;
    for (const int shift : {0, 8, 16}) {
        argb -= (argb >> shift & 0xFF) / 16 << shift;
        alpha = std::max(alpha, argb >> shift & 0xFF);
    }
    return alpha << 24 | (argb & 0xFFFFFF);
}

// A layered border window's picture (the owner's image, `margin` its shadow margins) under the
// ProbeShadowLayered skin with shadows of alpha 0x80: the shadow's left piece in the margin; the
// frame (at its left edge, halfway down) the shadow's middle, which the picture shows translucent
// on the owner's left, right and bottom frame and at the further points given.
inline void ExpectTranslucentShadowFrame(const TLayeredCall& shown, TBitmap* ownerImage, int state, int margin,
                                         std::initializer_list<POINT> more = {})
{
    const auto shadow = skintest::ProbeImage("ProbeShadowLayered", "GLOBALINFO", "EXBORDER");
    const auto colour = [&](int piece) {
        return static_cast<COLORREF>(ColorToRGB(skintest::ProbePiece(shadow, state, piece)));
    };
    const auto translucent = [&](int piece) {
        const COLORREF c = colour(piece);
        return ShownShadowPixel(0x80000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    const int cx = shown.Size.cx / 2, cy = shown.Size.cy / 2;
    EXPECT_EQ(shown.Pixel(5, cy), translucent(3));
    // The owner's image itself holds the frame as shown (the border window shows it as it is).
    EXPECT_EQ(static_cast<const uint32_t*>(ownerImage->ScanLine(cy))[margin + 1], translucent(4));
    std::vector<POINT> frame{{margin + 1, cy}, {shown.Size.cx - margin - 2, cy}, {cx, shown.Size.cy - margin - 2}};
    frame.insert(frame.end(), more);
    for (const POINT p : frame)
        EXPECT_EQ(shown.Pixel(p.x, p.y), translucent(4)) << p.x << "," << p.y;
}

// The real mouse (xdotool, a program of the display's side, absent without it): moves to p,
// nudges one pixel so that the window under it hears a move, and runs xdotool's `clicks` there,
// while the caller goes on (Wine starts a program of the system's own without a process handle
// to wait for). False when it could not start.
constexpr const char* kXdotool = "Z:\\usr\\bin\\xdotool";
inline bool HasRealMouse() { return GetFileAttributesA(kXdotool) != INVALID_FILE_ATTRIBUTES; }
inline bool RealMouse(POINT p, const char* clicks)
{
    std::string command = "xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) +
                          " sleep 0.3 mousemove " + std::to_string(p.x + 1) + " " + std::to_string(p.y) +
                          " sleep 0.3 " + clicks;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(kXdotool, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    return true;
}

// The window's size (its window rectangle).
inline SIZE WindowSize(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}
// The window as it prints itself (WM_PRINT, client and frame) into a white bitmap of its size.
inline std::unique_ptr<TBitmap> PrintedWindow(HWND wnd)
{
    const SIZE s = WindowSize(wnd);
    auto bmp = std::make_unique<TBitmap>(s.cx, s.cy);
    PatBlt(bmp->Canvas().Handle(), 0, 0, s.cx, s.cy, WHITENESS);
    SendMessageA(wnd, WM_PRINT, reinterpret_cast<WPARAM>(bmp->Canvas().Handle()), PRF_CLIENT | PRF_NONCLIENT);
    return bmp;
}

// The constant alphas of a title button's fade in (255 div 10 a tick, then 255) and out to 0.
inline std::vector<int> TitleFadeAlphas()
{
    std::vector<int> alphas;
    for (int i = 1; i < 10; ++i)
        alphas.push_back(25 * i);
    alphas.push_back(255);
    for (int i = 9; i >= 0; --i)
        alphas.push_back(25 * i);
    return alphas;
}

// A menu item's rectangle in the coordinates of the window that shows it (the form for a bar
// item, with owner = that form; the "#32768" window for a popup item, with owner = 0).
inline RECT MenuItemInWindow(HWND owner, HMENU menu, int position, HWND window)
{
    RECT r{}, w{};
    GetMenuItemRect(owner, menu, static_cast<UINT>(position), &r);
    GetWindowRect(window, &w);
    OffsetRect(&r, -w.left, -w.top);
    return r;
}

// An image list's new picture of one colour, size x size; its index.
inline int AddSolidImage(TCustomImageList& list, int size, COLORREF color)
{
    list.SetSize(size, size);
    TBitmap picture(size, size);
    FillDC(picture.Canvas().Handle(), TRect{0, 0, size, size}, static_cast<TColor>(color));
    return list.Add(&picture, nullptr);
}

class TProbeSkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ConnectWindowSkinning();
        SkinEngineStart();
    }
    static void TearDownTestSuite() { SkinEngineEnd(); }
    void TearDown() override
    {
        Application->DestroyForms();
        delete manager;
    }
    // The rig's forms are plain hosts of the windows under test: the window hook leaves forms
    // alone (dialogs and popups it skins as ever).
    static TsSkinManager* NewDefaultManager()
    {
        auto* m = new TsSkinManager(nullptr);
        m->SetIsDefault(true);
        m->SetSkinningRules(srStdDialogs | srThirdParty);
        return m;
    }
    void LoadProbeSkin(const std::string& name)
    {
        manager = NewDefaultManager();
        ASSERT_TRUE(manager->LoadSkinFromFolder(skintest::SkinPath(name)));
    }
    // The probe skin chosen by name from the probe skins' folder (the way a program sets it).
    void UseProbeSkin(const std::string& name)
    {
        manager = NewDefaultManager();
        manager->SetSkinDirectory(skintest::SkinDirectory());
        manager->SetSkinName(name);
        ASSERT_TRUE(manager->SkinData.SkinLoaded);
    }
    TForm* NewForm(int left, int top, int width, int height)
    {
        auto* f = TForm::Create<TForm>(Application);
        f->SetBorderStyle(bsNone);
        f->SetBounds(left, top, width, height);
        f->Show();
        return f;
    }
    TsSkinManager* manager = nullptr;
};

// The rig with the window adapters' start (GetScrollBarInfo and the rest, vxSBUtils.h).
class TAdapterProbeTest : public TProbeSkinTest {
protected:
    static void SetUpTestSuite()
    {
        TProbeSkinTest::SetUpTestSuite();
        AdaptersStart();
    }
    static void TearDownTestSuite()
    {
        AdaptersEnd();
        TProbeSkinTest::TearDownTestSuite();
    }
};

// Extended borders on, the skin change's, show's and hide's animations off.
inline void ExtendedBordersWithoutAnimations(TsSkinManager* m)
{
    TvxAnimEffects& a = m->AnimEffects();
    a.SkinChanging.Active = false;
    a.FormShow.Time = 0;
    a.FormHide.Time = 0;
    m->SetExtendedBorders(true);
}

// The rig with window skinning started (form providers, title bars, the window hook): Use
// chooses a probe skin without glows; UseExtendedBorders the shadow probe with extended borders
// and no animations.
class TFormProbeTest : public TProbeSkinTest {
protected:
    static void SetUpTestSuite()
    {
        TProbeSkinTest::SetUpTestSuite();
        SkinWindowsStart();
    }
    void Use(const std::string& skin)
    {
        delete manager;
        UseProbeSkin(skin);
        manager->SetAllowGlowing(false);
    }
    void UseExtendedBorders()
    {
        Use("ProbeShadow");
        ExtendedBordersWithoutAnimations(manager);
    }
    // The form as the title tests use it ("Kasse" at 150, 150, 320 x 200, the given title
    // buttons) with a provider, shown in front unless asked not to.
    TForm* SkinForm(TForm* f, unsigned icons = biSystemMenu | biMinimize | biMaximize, bool show = true)
    {
        f->SetBorderIcons(icons);
        f->SetBounds(150, 150, 320, 200);
        f->SetCaption("Kasse");
        provider = new TsSkinProvider(f);
        if (show) {
            f->Show();
            SetForegroundWindow(f->Handle());
            MessageHost::Pump(100);
        }
        wnd = f->Handle();
        return f;
    }
    TsSkinProvider* provider = nullptr;
    HWND wnd = nullptr;
};

// A skinned form with extended borders, its provider and window: the border tests' rig.
class TBorderFormTest : public TFormProbeTest {
protected:
    void TearDown() override
    {
        AnimationsEnd();
        TProbeSkinTest::TearDown();
    }
    // The pointer is parked away first: a form shown under a pointer that a test before left
    // there hears of it leaving later, when the X server's events arrive, and drops a hot button.
    TForm* NewSkinnedForm(TFormBorderStyle style = bsSizeable, bool show = true)
    {
        SetCursorPos(0, 0);
        auto* f = TForm::Create<TForm>(Application);
        f->SetBorderStyle(style);
        return SkinForm(f, biSystemMenu | biMinimize | biMaximize, show);
    }
    // A screen point at the centre of a title button (its rectangle lies in the form's image).
    POINT ButtonPoint(int code)
    {
        const TRect b = provider->ButtonByCode(code)->Rect;
        POINT o;
        provider->FormOrigin(o);
        return POINT{o.x + (b.Left + b.Right) / 2, o.y + (b.Top + b.Bottom) / 2};
    }
};

class TProbeControl : public TCustomControl {
    GUI_CLASS(TProbeControl, TCustomControl)
    explicit TProbeControl(TComponent* owner) : TCustomControl(owner), Link(this, true)
    {
        Link.COC = 1;
        Link.SetSkinSection("BUTTON");
    }
    ~TProbeControl() override { StopFade(Fade); }

    TsCommonData Link;
    TsFadeTimer* Fade = nullptr;
    int State = 0; // 0 normal, 1 hot, 2 pressed
    LRESULT FrameAnswer = 0;
    std::vector<COLORREF> Frames, Shown;
    int Ends = 0;

    COLORREF StateColor(int state) const
    {
        const TsGeneralData& g = Link.GetSkinManager()->GeneralData[static_cast<size_t>(Link.SkinIndex)];
        return static_cast<COLORREF>(state == 0 ? g.Color : state == 1 ? g.HotColor : g.FontColor[1]);
    }
    // A change of state as a button makes it (press and release are fast).
    void Change(int state, bool fast)
    {
        State = state;
        Link.BGChanged = false;
        RepaintWithFade(Fade, &Link, fast, true, 1);
    }
    COLORREF WindowCentre() const
    {
        const TWindowDC dc(handle_);
        return GetPixel(dc.get(), Width() / 2, Height() / 2);
    }

protected:
    void WndProc(TMessage& m) override
    {
        const WORD command = m.Msg == SM_VELOCONCMD ? HIWORD(m.WParam) : 0;
        if (command == cmdRefreshCache) {
            PaintCache();
        } else if (command == cmdPaintFadeFrame) {
            auto* frame = reinterpret_cast<TBitmap*>(m.LParam);
            Frames.push_back(frame->Canvas().Pixel(frame->Width() / 2, frame->Height() / 2));
            Shown.push_back(WindowCentre());
            m.Result = FrameAnswer;
        } else if (command == cmdSkinChangeDone) {
            ++Ends;
            Shown.push_back(WindowCentre());
            StopFade(Fade);
        } else if (m.Msg != WM_ERASEBKGND && !HandleControlMessage(m, Link)) {
            TCustomControl::WndProc(m);
        }
    }
    void Paint(TCanvas& canvas) override
    {
        if (Fade && Fade->Enabled()) return;
        TBitmap& cache = *Link.FCacheBmp;
        if (Link.BGChanged || Link.CacheDirty || cache.Width() != Width()) PaintCache();
        BitBlt(canvas.Handle(), 0, 0, Width(), Height(), cache.Canvas().Handle(), 0, 0, SRCCOPY);
    }

private:
    void PaintCache()
    {
        Link.FCacheBmp->SetSize(Width(), Height());
        FillDC(Link.FCacheBmp->Canvas().Handle(), TRect{0, 0, Width(), Height()},
               static_cast<TColor>(StateColor(State)));
        Link.BGChanged = Link.CacheDirty = false;
    }
};
