// The skin command message and background query on real windows, the package texts, and the
// engine's small platform routines.
#include <gtest/gtest.h>

#include <windows.h>

#include "gui/Forms.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sConst.h"
#include "skin/engine/sMessages.h"
#include "skin/engine/sPropUtils.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sStart.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/tests/PackageTextsFrom.h"
#include "skin/engine/vxSkinConvertor.h"

namespace {

class SkinEngine : public ::testing::Test {
protected:
    // The engine is started once before the suite's first test and ended after its last, so every
    // test shares one started engine.
    static void SetUpTestSuite() { SkinEngineStart(); }
    static void TearDownTestSuite() { SkinEngineEnd(); }
};

// A plain window (no skin): its background is white, its WM_PAINT draws a red square at
// (10,10)-(20,20), both into the DC that wParam carries.
LRESULT CALLBACK PlainParentProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // wParam is read as a DC for both messages. A real WM_PAINT from the system carries 0 there
    // and falls through to DefWindowProcA, so only a caller that passes its own DC gets the
    // drawing.
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (msg == WM_ERASEBKGND && dc) {
        RECT r{0, 0, 200, 200};
        // The fill covers 200 x 200, the window's whole client area.
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    if (msg == WM_PAINT && dc) {
        // TBrushHandle owns the brush and releases it when the block ends.
        TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
        RECT r{10, 10, 20, 20};
        FillRect(dc, &r, red.get());
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

class TPlainWindow {
public:
    TPlainWindow()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainParentProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "SkinTestPlainParent";
        // The result is not checked. Each later TPlainWindow finds the class already registered
        // and still creates a window of it.
        RegisterClassA(&wc);
        // A 200 x 200 popup that is never shown. Only its window procedure is used, through
        // messages carrying a DC.
        wnd_ = CreateWindowExA(0, "SkinTestPlainParent", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    ~TPlainWindow() { DestroyWindow(wnd_); }
    HWND Handle() const { return wnd_; }

private:
    HWND wnd_;
};

// A 40 x 40 picture to paint into, grey at first.
class TTarget {
public:
    TTarget() : bitmap(40, 40)
    {
        // The grey fill lets a check tell painted pixels from untouched ones.
        RECT r{0, 0, 40, 40};
        TBrushHandle grey(CreateSolidBrush(RGB(128, 128, 128)));
        FillRect(bitmap.Canvas().Handle(), &r, grey.get());
    }
    HDC DC() { return bitmap.Canvas().Handle(); }
    COLORREF Pixel(int x, int y) { return GetPixel(DC(), x, y); }
    TBitmap bitmap;
};

// A windowed parent that may answer the colour query.
class TAnsweringPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    LRESULT colorAnswer = 0;
    bool answerBackground = false;

protected:
    void WndProc(TMessage& m) override
    {
        // The command sits in the high word of WParam. A colorAnswer of 0 means no answer, and the
        // message goes on to the inherited WndProc.
        if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdGetBGColor && colorAnswer) {
            m.Result = colorAnswer;
            return;
        }
        if (m.Msg == SM_VELOCONCMD && HIWORD(m.WParam) == cmdGetBGInfo && answerBackground) {
            // LParam points to the caller's TsBackgroundInfo, which this handler fills in place.
            auto* info = reinterpret_cast<TsBackgroundInfo*>(m.LParam);
            info->BgType = btCache;
            info->Offset = {3, 4};
            m.Result = 1;
            return;
        }
        TCustomControl::WndProc(m);
    }
};

// Counts the timer callbacks that Delay dispatches while it waits.
int ticks = 0;
VOID CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++ticks; }

} // namespace

TEST_F(SkinEngine, MessageNumberIsFixedAndCacheInfoFollowsTheAnswer)
{
    EXPECT_EQ(SM_VELOCONCMD, 0xA100u);
    // The command goes into the high word: cmdGetBGInfo is 34, so the WPARAM is 34 << 16.
    EXPECT_EQ(SkinCommandWParam(cmdGetBGInfo), static_cast<WPARAM>(34u << 16));

    TBitmap bmp(4, 4);
    // A cache made from a bitmap is marked ready, and its fill colour is clFuchsia.
    TsCacheInfo made = MakeCacheInfo(&bmp, 3, 5);
    EXPECT_EQ(made.Bmp, &bmp);
    EXPECT_EQ(made.X, 3);
    EXPECT_EQ(made.Y, 5);
    EXPECT_EQ(made.FillColor, clFuchsia);
    EXPECT_EQ(made.Ready, 1);

    TsBackgroundInfo info;
    info.Bmp = &bmp;
    info.Offset = {7, 8};
    info.BgType = btCache;
    TsCacheInfo fromBitmap = BackgroundToCacheInfo(info);
    EXPECT_EQ(fromBitmap.Bmp, &bmp);
    EXPECT_EQ(fromBitmap.X, 7);
    EXPECT_EQ(fromBitmap.Ready, 1);
    EXPECT_EQ(fromBitmap.FillColor, clFuchsia);

    // For a fill background there is no bitmap and the cache is not ready. The offset is still
    // copied, and clBtnFace is resolved to the system's RGB value.
    info.BgType = btFill;
    info.Color = clBtnFace;
    TsCacheInfo fromColor = BackgroundToCacheInfo(info);
    EXPECT_EQ(fromColor.Bmp, nullptr);
    EXPECT_EQ(fromColor.Ready, 0);
    EXPECT_EQ(fromColor.X, 7);
    EXPECT_EQ(fromColor.Y, 8);
    EXPECT_EQ(fromColor.FillColor, static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(SkinEngine, TransparentSectionMixesWithTheDivisor256)
{
    // Section (200, 100, 0) over base (0, 100, 255) at 50 %: red (50 * -200 + 51200) >> 8 = 160,
    // green 100, blue 12750 >> 8 = 49.
    const TColor section = RGB(200, 100, 0), base = RGB(0, 100, 255);
    EXPECT_EQ(MixTransparentColor(50, section, base), static_cast<TColor>(RGB(160, 100, 49)));
    // 0 % returns the section unchanged. 100 % does not follow the formula: (100 * -200 + 51200)
    // >> 8 would give red 121, yet the base is returned as is.
    EXPECT_EQ(MixTransparentColor(0, section, base), section);
    EXPECT_EQ(MixTransparentColor(100, section, base), base);
    // 99 % of white over black: (99 * -255 + 65280) >> 8 = 156, not 2.55 as with a divisor of 100.
    EXPECT_EQ(MixTransparentColor(99, RGB(255, 255, 255), 0), static_cast<TColor>(RGB(156, 156, 156)));
}

TEST_F(SkinEngine, PlainParentWindowPaintsItselfAtTheChildsOffset)
{
    TPlainWindow parent;
    TTarget target;
    TsBackgroundInfo info;
    info.DrawDC = target.DC();
    // The child sits at (5, 5) in the parent, so target pixel (x, y) shows parent pixel (x + 5, y
    // + 5). For example, (5, 5) shows the red square's corner at (10, 10).
    info.Offset = {5, 5};
    info.R = {0, 0, 40, 40};
    info.PleaseDraw = 1;
    // A plain window answers no skin query. The call returns false with BgType btUnknown, but with
    // PleaseDraw set it still has the parent erase and paint into the DC.
    EXPECT_FALSE(GetParentBackgroundByHandle(info, parent.Handle(), true));
    EXPECT_EQ(info.BgType, btUnknown);
    // R is moved by the offset, from (0, 0, 40, 40) to (5, 5, 45, 45).
    EXPECT_EQ(info.R, (TRect{5, 5, 45, 45}));
    EXPECT_EQ(target.Pixel(4, 4), RGB(255, 255, 255)); // parent (9, 9): its background
    EXPECT_EQ(target.Pixel(5, 5), RGB(255, 0, 0));     // parent (10, 10): its painting
    EXPECT_EQ(target.Pixel(14, 14), RGB(255, 0, 0));
    // FillRect excludes the right and bottom edges, so parent (20, 20) is white.
    EXPECT_EQ(target.Pixel(15, 15), RGB(255, 255, 255));
    // The DC is back as it was.
    POINT origin{};
    // The viewport origin shifted for the parent's drawing must be restored; otherwise later
    // drawing into this DC would land 5 pixels off.
    GetViewportOrgEx(target.DC(), &origin);
    EXPECT_EQ(origin.x, 0);
}

TEST_F(SkinEngine, ParentWithoutAnswerGivesTheDefaultManagersColourOrButtonFace)
{
    TPlainWindow parent;
    ASSERT_EQ(DefaultManager(), nullptr);
    TsBackgroundInfo info;
    // With no manager, a parent that gives no answer yields a btFill of clBtnFace.
    EXPECT_FALSE(GetParentBackgroundByHandle(info, parent.Handle(), false));
    EXPECT_EQ(info.BgType, btFill);
    EXPECT_EQ(info.Color, clBtnFace);

    TsSkinManager manager(nullptr);
    TsBackgroundInfo withManager;
    withManager.Color = clRed;
    // Once a manager exists, the fill colour is its global colour, and it overwrites the clRed set
    // beforehand.
    EXPECT_FALSE(GetParentBackgroundByHandle(withManager, parent.Handle(), false));
    EXPECT_EQ(withManager.BgType, btFill);
    EXPECT_EQ(withManager.Color, manager.GetGlobalColor());
}

TEST_F(SkinEngine, ParentControlAnswersOrGivesItsColour)
{
    TForm* form = TForm::Create<TForm>(Application);
    auto* panel = new TAnsweringPanel(form);
    // The panel needs a window handle to receive SM_VELOCONCMD. It is passed as the parent whose
    // background is asked for.
    panel->SetParent(form);
    panel->SetColor(clRed);
    panel->HandleNeeded();

    TsBackgroundInfo info;
    EXPECT_FALSE(GetParentBackground(panel, info, false));
    EXPECT_EQ(info.BgType, btFill);
    // Without an answer, the panel's own Color is returned as RGB.
    EXPECT_EQ(info.Color, static_cast<TColor>(RGB(255, 0, 0)));

    // A non-zero answer to cmdGetBGColor replaces the control's Color.
    panel->colorAnswer = 0x123456;
    EXPECT_FALSE(GetParentBackground(panel, info, false));
    EXPECT_EQ(info.Color, 0x123456);

    // A cmdGetBGInfo answer takes precedence: the call returns true, with the type and offset the
    // panel wrote.
    panel->answerBackground = true;
    EXPECT_TRUE(GetParentBackground(panel, info, false));
    EXPECT_EQ(info.BgType, btCache);
    EXPECT_EQ(info.Offset.Y, 4);
    // Deleting the form also frees the panel, which the form owns.
    delete form;
}

TEST_F(SkinEngine, PackageTextsComeFromTheStringTable)
{
    EXPECT_EQ(PackageText(sidMsgDlgOK), "OK");
    EXPECT_EQ(PackageText(sidMsgDlgHelp), "&Help");
    EXPECT_EQ(PackageText(sidClose), "Close");
    EXPECT_EQ(PackageText(sidInternal), "(internal)");
    EXPECT_EQ(PackageText(sidErrorSettingCount), "Error setting %s.Count");
    EXPECT_EQ(PackageText(sidColor), "Color");
    EXPECT_EQ(PackageText(sidColorDlgColor), "Color");
    EXPECT_EQ(PackageText(sidCreate), "Create");
    // An id with no named constant is read from the same string table.
    EXPECT_EQ(PackageText(58924), "Preview of the future hint window");
    for (int id : PackageTextIds)
        EXPECT_FALSE(PackageText(id).empty()) << id;
    // An id that is absent from the table gives an empty text.
    EXPECT_EQ(PackageText(58900), "");
    EXPECT_EQ(sHScrollArrowWidth, GetSystemMetrics(SM_CXHSCROLL));
    EXPECT_STREQ(SkinBoolTexts[0], "FALSE");
    EXPECT_STREQ(SkinBoolTexts[1], "TRUE");

    // A string table without most of the ids: those texts are empty, the others are read.
    {
        TPackageTextsFrom partial;
        ASSERT_TRUE(partial.Loaded());
        EXPECT_EQ(PackageText(sidMsgDlgOK), "OK");
        EXPECT_EQ(PackageText(sidColor), "Farbe");
        EXPECT_EQ(PackageText(sidClose), "Schliessen");
        EXPECT_EQ(PackageText(sidColorDlgColor), "");
        EXPECT_EQ(PackageText(sidFileOpen), "");
    }
    EXPECT_EQ(PackageText(sidColorDlgColor), "Color");
}

TEST_F(SkinEngine, PlatformRoutines)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // AppPath is the executable's folder, ending with a backslash.
    EXPECT_EQ(AppPath(), ExtractFilePath(exe));
    EXPECT_EQ(AppPath().back(), '\\');

    NONCLIENTMETRICSA m{};
    m.cbSize = 340;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &m, 0));
    // The caption font height comes from the non-client metrics, and CreateCaptionFont copies both
    // the height and the face name.
    EXPECT_EQ(GetCaptionFontHeight(), m.lfCaptionFont.lfHeight);
    EXPECT_NE(GetCaptionFontHeight(), 0);
    TFontHandle font = CreateCaptionFont();
    ASSERT_TRUE(font);
    LOGFONTA lf{};
    GetObjectA(font.get(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, m.lfCaptionFont.lfHeight);
    EXPECT_STREQ(lf.lfFaceName, m.lfCaptionFont.lfFaceName);

    // A missing file gives no icon. The executable gives one at the system's small-icon width.
    EXPECT_EQ(GetFileIcon(AppPath() + "missing.exe", 1), nullptr);
    auto icon = GetFileIcon(exe, 1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), GetSystemMetrics(SM_CXSMICON));

    // The tests run on 64-bit Windows without desktop composition. The 32-bit build's process
    // runs under WOW64: it gets the flag, and a skin manager then allows no glow. The x64
    // build's does not.
    constexpr bool wow64 = sizeof(void*) == 4;
    EXPECT_EQ(IsWow64(), wow64);
    EXPECT_EQ(Win64NoComposition, wow64);
    {
        TsSkinManager manager(nullptr);
        EXPECT_EQ(manager.AllowGlowing(), !wow64);
    }

    // Delay handles the messages that arrive while it waits.
    ticks = 0;
    // A thread timer with no window every 10 ms. Its callback runs only when a message loop
    // dispatches WM_TIMER, so three or more ticks in 100 ms show that Delay dispatches messages.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, CountTick);
    const DWORD start = GetTickCount();
    Delay(100);
    KillTimer(nullptr, timer);
    // The unsigned difference stays correct even if the tick count wraps between the two reads.
    EXPECT_GE(GetTickCount() - start, 100u);
    EXPECT_GE(ticks, 3);
}

TEST_F(SkinEngine, PublishedPropertiesByName)
{
    TForm* form = TForm::Create<TForm>(Application);
    // Property names match regardless of case ("borderIcons"). A null object has no properties.
    EXPECT_TRUE(HasProperty(form, "Color"));
    EXPECT_TRUE(HasProperty(form, "borderIcons"));
    EXPECT_FALSE(HasProperty(form, "SkinSection"));
    EXPECT_FALSE(HasProperty(nullptr, "Color"));
    SetIntProp(form, "Tag", 42);
    EXPECT_EQ(form->Tag(), 42);
    SetIntProp(form, "Color", clRed);
    EXPECT_EQ(GetIntProp(form, "Color"), clRed);
    // GetIntProp returns -1 both for a missing property and for one that holds an object.
    EXPECT_EQ(GetIntProp(form, "Missing"), -1);
    EXPECT_EQ(GetIntProp(form, "Font"), -1); // an object, not an ordinal
    EXPECT_EQ(GetObjProp(form, "Font"), &form->Font());
    EXPECT_EQ(GetObjProp(form, "Missing"), nullptr);
    SetIntProp(form, "Missing", 1); // nothing happens

    form->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    EXPECT_TRUE(IsInSetProp(form, "BorderIcons", "biMinimize"));
    EXPECT_FALSE(IsInSetProp(form, "BorderIcons", "biHelp"));
    ChangeSetProp(form, "BorderIcons", "biMinimize", false);
    EXPECT_EQ(form->BorderIcons(), biSystemMenu | biMaximize);
    // Adding biHelp twice leaves a single biHelp in the set.
    ChangeSetProp(form, "BorderIcons", "biHelp", true);
    ChangeSetProp(form, "BorderIcons", "biHelp", true);
    EXPECT_EQ(form->BorderIcons(), biSystemMenu | biMaximize | biHelp);
    // Asking for set membership on a property that is not a set gives false.
    EXPECT_FALSE(IsInSetProp(form, "Color", "biHelp"));
    delete form;
}

TEST_F(SkinEngine, PackedSkinFileIsLoadedAndAMissingOneChangesNothing)
{
    std::unique_ptr<TvxSkinConvertor> convertor;
    // A missing file leaves an empty convertor empty.
    LoadSkinFile(AppPath() + "missing.vtz", convertor, true);
    EXPECT_EQ(convertor, nullptr);

    // With false, the file is kept packed: PackedData holds all its bytes, and the image count is
    // known.
    LoadSkinFile(PACKED_SKIN_FILE, convertor, false);
    ASSERT_NE(convertor, nullptr);
    EXPECT_EQ(convertor->ImageCount, 3);
    ASSERT_NE(convertor->PackedData(), nullptr);
    TMemoryStream file;
    file.LoadFromFile(PACKED_SKIN_FILE);
    EXPECT_EQ(convertor->PackedData()->Size(), file.Size());
    TvxSkinConvertor* same = convertor.get();
    // A missing file leaves an existing convertor and its contents in place.
    LoadSkinFile(AppPath() + "missing.vtz", convertor, true);
    EXPECT_EQ(convertor.get(), same);
    EXPECT_EQ(convertor->Files.size(), 3u);

    // With true, the same convertor object is reused. The file is unpacked into Files, and
    // PackedData is dropped.
    LoadSkinFile(PACKED_SKIN_FILE, convertor, true);
    EXPECT_EQ(convertor.get(), same);
    EXPECT_EQ(convertor->PackedData(), nullptr);
    ASSERT_EQ(convertor->Files.size(), 3u);
    EXPECT_EQ(convertor->Files[1].FileName, "Master.Bmp");
    EXPECT_TRUE(convertor->Files[1].IsBitmap);
}
