// The skin manager loading skins by name from its skin folder and its internal skins, the
// recolouring at load, refused skins (a damaged container, numbers that are none), and the
// version banner.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/base/Exceptions.h"
#include "gui/base/Handles.h"
#include "gui/base/Streams.h"
#include "skin/engine/sColorMix.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSysUtils.h"
#include "skin/engine/tests/SkinFolders.h"
#include "skin/engine/tests/TestSkins.h"
#include "skin/engine/tools/VtzWriter.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ModalScript.h"

namespace {

using skintest::SkinPath;

// The folder of the test skins as a Windows path (a skin folder setting needs a drive).
std::string TestSkinsFolder()
{
    // Prefixes the drive and turns forward slashes into backslashes; for example, "/a/b" becomes
    // "Z:\a\b".
    std::string path = "Z:" + std::string(TEST_SKINS_DIR);
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string ReadAll(const std::string& file)
{
    // Reads the whole file and returns its bytes as a string, embedded zeros included.
    auto s = skintest::FileBytes(file);
    return s->DataString();
}

std::string TempPath(const std::string& name)
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // The process id is appended so that runs in parallel do not share a folder.
    return std::string(tmp) + name + "_" + std::to_string(GetCurrentProcessId());
}

// The master bitmap's pixel as RGB.
TColor MasterPixel(const TsSkinManager& m, int x, int y)
{
    // Reads a 24-bit row: three bytes per pixel, stored blue, green, red. They are reversed into
    // an RGB TColor.
    const auto* p = static_cast<const uint8_t*>(m.MasterBitmap->ScanLine(y)) + 3 * x;
    return RGBColor(p[2], p[1], p[0]);
}

TColor SectionColor(const TsSkinManager& m, const char* section)
{
    // The index is not checked, so the section must exist in the loaded skin.
    return m.GeneralData[static_cast<size_t>(m.GetSkinIndex(section))].Color;
}
TColor ButtonColor(const TsSkinManager& m) { return SectionColor(m, "BUTTON"); }
TColor TitleColor(const TsSkinManager& m) { return SectionColor(m, "FORMTITLE"); }

} // namespace

TEST(SkinManagerLoad, APackedFileWinsOverAFolderAndUnknownNamesTakeTheFirstInternalSkin)
{
    TSkinFolders dir(TempPath("skinload"));
    dir.Folder("Blue");
    dir.File("Blue\\Options.dat", ReadAll(SkinPath("Colors/Options.dat")));
    // A folder and a packed file share the name Blue; the packed one is loaded.
    dir.File("Blue.vtz", ReadAll(SkinPath("Masks.vtz")));
    TsSkinManager m(nullptr);
    m.SetSkinDirectory(dir.Path());
    m.SetSkinName("Blue");
    EXPECT_TRUE(m.Packed());
    ASSERT_TRUE(m.MasterBitmap); // only the packed "Masks" has one
    EXPECT_EQ(m.MasterBitmap->Width(), testskins::MasterWidth);
    // SkinPath is the skin folder with a trailing backslash.
    EXPECT_EQ(m.SkinData.SkinPath, dir.Path() + "\\");
    EXPECT_TRUE(m.SkinData.SkinLoaded);

    // The raw data of a description: a 32-bit length, then the container.
    const std::string container = ReadAll(SkinPath("Masks.vtz"));
    TPropValue skins;
    skins.kind = TPropValue::Collection;
    const uint32_t n = static_cast<uint32_t>(container.size());
    // The length is written low byte first. A container of 0x1234 bytes, for example, gets the
    // prefix 34 12 00 00.
    const std::string raw = std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                                        static_cast<char>(n >> 24)} +
                            container;
    skins.collection.push_back({{"Name", TPropValue::OfString("Inner (internal)")}, {"Data", [&] {
                                                                                         TPropValue v;
                                                                                         v.kind = TPropValue::Binary;
                                                                                         v.s = raw;
                                                                                         return v;
                                                                                     }()}});
    m.SetProperty("InternalSkins", skins);
    ASSERT_EQ(m.InternalSkins().Count(), 1);
    // The stored Data is the container alone, without the length prefix.
    EXPECT_EQ(m.InternalSkins().Items(0).Data.DataString(), container);

    // A name found neither in the folder nor among the internal skins loads the first internal
    // skin. Because it comes from no folder, SkinPath is empty.
    m.SetSkinName("Nothing of that name");
    EXPECT_EQ(m.SkinName(), "Inner (internal)");
    EXPECT_TRUE(m.Active());
    EXPECT_TRUE(m.Packed());
    EXPECT_EQ(m.SkinData.SkinPath, "");
    EXPECT_GE(m.GetSkinIndex("BUTTON"), 0);

    // Without an internal skin nothing is left to load.
    m.InternalSkins().Clear();
    // With no internal skin left, the manager turns inactive and clears every record, the master
    // bitmap and the fixed indexes.
    m.SetSkinName("Nothing of that name");
    EXPECT_FALSE(m.Active());
    EXPECT_TRUE(m.GeneralData.empty());
    EXPECT_FALSE(m.MasterBitmap);
    EXPECT_EQ(m.CommonIndexes.GlobalInfo, -1);
    EXPECT_EQ(m.GetSkinIndex("BUTTON"), -1);
}

TEST(SkinManagerLoad, ARelativeSkinFolderListsAndLoadsTheSameFromAnyCurrentFolder)
{
    const std::string name = "relskins_" + std::to_string(GetCurrentProcessId());
    // The skin folder is made beside the executable, and only its relative name is given to the
    // manager.
    TSkinFolders dir(AppPath() + name);
    dir.File("Blue.vtz", ReadAll(SkinPath("Masks.vtz")));
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // The current folder is moved elsewhere, so finding Blue shows that the relative folder is
    // taken from the executable's location rather than from the current folder.
    SetCurrentDirectoryA(tmp);
    TsSkinManager m(nullptr);
    m.SetSkinDirectory(name);
    TStringList list;
    m.GetSkinNames(list, 1);
    EXPECT_EQ(list.Text(), "Blue\r\n");
    m.SetSkinName("Blue");
    EXPECT_TRUE(m.Packed());
    EXPECT_TRUE(m.MasterBitmap);
    // Restores the current folder for the tests that follow.
    SetCurrentDirectoryA(before);
}

// A damaged container, and a number that is none in an image value or in a GLOBALINFO key read
// as text and then as integer (as a skin folder and packed): the load stops with the error, and
// the skin loaded before stays in place.
TEST(SkinManagerLoad, RefusedSkinsLeaveTheSkinLoadedBefore)
{
    // Each Options text holds one value that is not an integer. Message is how the error quotes
    // that value.
    const struct {
        const char* Name;
        const char* Options;
        const char* Message;
    } numbers[] = {
        {"Glyph", "[GLOBALINFO]\r\nBOXCHECKED=@00x8@0078@0096@0091@3@0\r\n[BUTTON]\r\nCOLOR=255\r\n", "'00x8'"},
        {"Border", "[BUTTON]\r\nCOLOR=255\r\nBORDERSMASK=^0040^0040^0100^0100^0000^0000^0000^0000^1^0^0\r\n", "''"},
        {"Blur", "[GLOBALINFO]\r\nSHADOW1BLUR=abc\r\n[BUTTON]\r\nCOLOR=255\r\n", "'abc'"},
    };
    TSkinFolders bad;
    for (const auto& n : numbers) {
        bad.Folder(std::string(n.Name) + "Folder");
        // Each bad text is written twice: as a skin folder and as a packed container, so both load
        // paths are covered.
        bad.File(std::string(n.Name) + "Folder\\Options.dat", n.Options);
        bad.File(std::string(n.Name) + "Packed.vtz", vtz::Pack({{"Options.dat", n.Options, 9}}));
    }
    TsSkinManager m(nullptr);
    m.SetSkinDirectory(TestSkinsFolder());
    m.SetSkinName("Masks"); // "Masks.vtz" beside the folder "Masks"
    ASSERT_TRUE(m.Packed());
    m.SetSkinName("Colors");
    ASSERT_FALSE(m.Packed());
    // A snapshot of the Colors skin, taken before any refused load, for comparison after each one.
    const size_t sections = m.GeneralData.size();
    const int button = m.GetSkinIndex("BUTTON");
    const TsCommonIndexes indexes = m.CommonIndexes;
    const TColor color = ButtonColor(m);
    const uint16_t blur = m.SkinData.Shadow1Blur;
    auto expectColors = [&](const std::string& refused) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(m.SkinName(), "Colors");
        EXPECT_FALSE(m.Packed());
        EXPECT_TRUE(m.SkinData.SkinLoaded);
        // Even after a thrown load, the global Loading flag must be cleared again.
        EXPECT_FALSE(SkinManagerFlags().Loading);
        EXPECT_EQ(m.SkinData.Shadow1Blur, blur);
        EXPECT_EQ(m.GeneralData.size(), sections);
        EXPECT_EQ(m.GetSkinIndex("BUTTON"), button);
        EXPECT_EQ(ButtonColor(m), color);
        EXPECT_EQ(m.CommonIndexes.GlobalInfo, indexes.GlobalInfo);
        EXPECT_EQ(m.CommonIndexes.ComboBtn, indexes.ComboBtn);
        EXPECT_EQ(m.CommonIndexes.Tabs[0].SkinIndex, indexes.Tabs[0].SkinIndex);
        EXPECT_EQ(m.CommonIndexes.ScrollBars[1].SkinIndex, indexes.ScrollBars[1].SkinIndex);
    };

    // Broken is a damaged container among the test skins. Any exception counts as a pass, as long
    // as Colors stays loaded.
    EXPECT_ANY_THROW(m.SetSkinName("Broken"));
    expectColors("Broken");
    m.SetSkinDirectory(bad.Path());
    for (const auto& n : numbers)
        for (const char* kind : {"Folder", "Packed"}) {
            const std::string name = std::string(n.Name) + kind;
            // Only EConvertError is caught; any other exception escapes and fails the test. The
            // expected message is the German conversion error text, quoting the bad value.
            try {
                m.SetSkinName(name);
                ADD_FAILURE() << name << " was loaded";
            } catch (const EConvertError& e) {
                EXPECT_EQ(std::string(e.what()), std::string(n.Message) + " ist kein gültiger Integerwert") << name;
            }
            expectColors(name);
        }
    // Still usable: the next good skin loads.
    m.SetSkinDirectory(TestSkinsFolder());
    m.SetSkinName("Masks");
    EXPECT_TRUE(m.Packed());
}

TEST(SkinManagerLoad, SaturationChangesTheSectionColoursAtLoad)
{
    TsSkinManager m(nullptr);
    m.SetSkinDirectory(TestSkinsFolder());
    m.SetSkinName("Colors");
    const TColor plain = TitleColor(m);
    ASSERT_EQ(plain, 8388608);
    // Each change reloads the skin with the new saturation applied to the unchanged colours. 150
    // is applied as -49, -30 as 30, and 101 as 0, while 0 gives the plain colour back.
    m.SetSaturation(150);
    EXPECT_EQ(TitleColor(m), ChangeSaturation(plain, -49));
    m.SetSaturation(-30);
    EXPECT_EQ(TitleColor(m), ChangeSaturation(plain, 30));
    EXPECT_NE(TitleColor(m), plain);
    m.SetSaturation(0);
    EXPECT_EQ(TitleColor(m), plain);
    m.SetSaturation(101);
    EXPECT_EQ(TitleColor(m), ChangeSaturation(plain, 0));
    EXPECT_EQ(m.SkinName(), "Colors");
}

TEST(SkinManagerLoad, HueTurnsTheSkinButKeepsTheTitleIconsBIKEEPHUESays)
{
    TSkinFolders dir(TempPath("skinhue"));
    dir.Folder("Icons");
    TBitmap master(48, 16);
    master.SetPixelFormat(pf24bit);
    master.Canvas().Brush().SetColor(0x2040C0);
    master.Canvas().FillRect(RECT{0, 0, 48, 16});
    master.SaveToFile(dir.Path() + "\\Icons\\Master.bmp");
    const std::string icons = "MASTERBITMAP=Master.bmp\r\nBICONCLOSE=@0000@0000@0016@0016@1@0\r\n"
                              "BICONMAX=@0016@0000@0032@0016@1@0\r\n[BUTTON]\r\nCOLOR=255\r\n";
    // The master bitmap is one colour throughout, so each pixel shows only whether hue turning
    // reached it.
    const TColor red = 0x2040C0, turned = ChangeHue(0x2040C0, 90);
    ASSERT_NE(red, turned);
    TsSkinManager m(nullptr);
    m.SetSkinDirectory(dir.Path());
    // The hue offset is set before any skin is named, so it applies to the first load.
    m.SetHueOffset(90);

    dir.File("Icons\\Options.dat", "[GLOBALINFO]\r\nBIKEEPHUE=2\r\n" + icons);
    m.SetSkinName("Icons");
    // BIKEEPHUE=2 keeps the close icon's area unturned. The maximize icon and the area outside
    // every icon are turned.
    EXPECT_EQ(MasterPixel(m, 8, 8), red);     // the close icon
    EXPECT_EQ(MasterPixel(m, 24, 8), turned); // another title icon
    EXPECT_EQ(MasterPixel(m, 40, 8), turned); // no icon
    EXPECT_EQ(ButtonColor(m), ChangeHue(255, 90));

    dir.File("Icons\\Options.dat", "[GLOBALINFO]\r\nBIKEEPHUE=1\r\n" + icons);
    m.SetSkinName("Icons");
    // BIKEEPHUE=1 keeps both listed title icons unturned.
    EXPECT_EQ(MasterPixel(m, 8, 8), red);
    EXPECT_EQ(MasterPixel(m, 24, 8), red);
    EXPECT_EQ(MasterPixel(m, 40, 8), turned);

    dir.File("Icons\\Options.dat", "[GLOBALINFO]\r\nBIKEEPHUE=0\r\n" + icons);
    m.SetSkinName("Icons");
    // BIKEEPHUE=0 turns every pixel. Setting the offset back to 0 then reloads the skin unturned.
    EXPECT_EQ(MasterPixel(m, 8, 8), turned);
    m.SetHueOffset(0);
    EXPECT_EQ(MasterPixel(m, 8, 8), red);
}

TEST(SkinManagerLoad, HueAndSaturationLeaveTheTransparentKeyAndGreys)
{
    TSkinFolders dir(TempPath("skinkey"));
    dir.Folder("Key");
    TBitmap master(48, 16);
    master.SetPixelFormat(pf24bit);
    const TColor colours[] = {0xFF00FF, 0x808080, 0x2040C0};
    for (int i = 0; i < 3; ++i) {
        master.Canvas().Brush().SetColor(colours[i]);
        master.Canvas().FillRect(RECT{16 * i, 0, 16 * i + 16, 16});
    }
    master.SaveToFile(dir.Path() + "\\Key\\Master.bmp");
    dir.File("Key\\Options.dat", "[GLOBALINFO]\r\nMASTERBITMAP=Master.bmp\r\n[BUTTON]\r\nCOLOR=255\r\n");
    TsSkinManager m(nullptr);
    m.SetSkinDirectory(dir.Path());
    m.SetHueOffset(90);
    m.SetSaturation(-30);
    m.SetSkinName("Key");
    // The transparent key 0xFF00FF and the grey pass unchanged. The coloured third is hue-turned
    // first, and the saturation change is applied to that result.
    EXPECT_EQ(MasterPixel(m, 8, 8), 0xFF00FF);
    EXPECT_EQ(MasterPixel(m, 24, 8), 0x808080);
    EXPECT_EQ(MasterPixel(m, 40, 8), ChangeSaturation(ChangeHue(0x2040C0, 90), 30));
}

TEST(SkinManagerLoad, TheVersionBannerShowsOnceForAnyCaseOfVxver)
{
    {
        TModalScript script({TModalScript::PressButton(IDOK)});
        // "/VXVER" and "/vxver" both match regardless of case, yet the banner is shown only once.
        ShowVersionBanner({"/x", "/VXVER", "/vxver"});
        EXPECT_EQ(script.Done(), 1);
        EXPECT_EQ(script.Unexpected(), 0);
        ASSERT_EQ(script.Texts.size(), 1u);
        EXPECT_EQ(script.Texts[0], "Velocon v6.61");
    }
    TModalScript none({});
    // Without the slash, or with extra characters, the argument does not match, and no box
    // appears.
    ShowVersionBanner({"vxver", "/vxver2"});
    EXPECT_EQ(none.Unexpected(), 0);
}

TEST(SkinManagerLoad, WithoutBuiltInShadowsExtendedBordersHaveNoMargins)
{
    // Without shadow resources, extended borders get zero margins and no active shadow.
    ASSERT_EQ(BuiltInShadow(true), nullptr); // this test program carries no shadow resources
    TsSkinManager m(nullptr);
    m.SetExtendedBorders(true);
    m.SetSkinDirectory(TestSkinsFolder());
    m.SetSkinName("Colors");
    EXPECT_EQ(m.ShadowMargins(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(m.ShadowActive(), nullptr);
}

TEST(SkinManagerLoad, TheSkinCountsAsNotLoadedWhileTheNextOneLoads)
{
    TSkinFolders dir(TempPath("skinloaded"));
    dir.Folder("Newer");
    dir.File("Newer\\Options.dat", "[GLOBALINFO]\r\nVERSION=7.00\r\n[BUTTON]\r\nCOLOR=5\r\n");
    TsSkinManager m(nullptr);
    m.SetSkinDirectory(TestSkinsFolder());
    m.SetSkinName("Colors");
    ASSERT_TRUE(m.SkinData.SkinLoaded);
    m.SetSkinDirectory(dir.Path());
    // The version message comes in the middle of the load.
    bool loadedMeanwhile = true;
    {
        // The box appears during the load. The handler records SkinLoaded before pressing OK, so
        // the flag is seen as it is in the middle of loading.
        TModalScript script({[&](HWND box) {
            loadedMeanwhile = m.SkinData.SkinLoaded;
            TModalScript::Press(box, IDOK);
        }});
        m.SetSkinName("Newer");
        EXPECT_EQ(script.Done(), 1);
    }
    EXPECT_FALSE(loadedMeanwhile);
    // Once the load ends, the skin counts as loaded and has the new skin's values.
    EXPECT_TRUE(m.SkinData.SkinLoaded);
    EXPECT_EQ(ButtonColor(m), 5);
}

// An extended border in a picture of its own of kind texture keeps its file's depth; its two
// frames become the shadows pixel by pixel.
TEST(SkinManagerLoad, ExtendedBorderPicturesOfEveryDepthGiveTheirTwoFrames)
{
    constexpr int W = 10, H = 3; // two frames of 5 x 3
    // 256 distinct colours, used as palettes: all 256 for 8 bits, the first 16 for 4 bits.
    std::vector<uint32_t> ramp;
    for (uint32_t i = 0; i < 256; ++i)
        ramp.push_back(i << 16 | (255 - i) << 8 | i / 3);
    struct TDepth {
        int bits;
        std::vector<uint32_t> palette;
        std::function<uint32_t(int, int)> value;  // as the file stores it
        std::function<uint32_t(int, int)> colour; // 0xAARRGGBB
    } depths[] = {
        {1,
         {0x000000, 0x20A0F0},
         [](int x, int y) { return static_cast<uint32_t>((x + y) % 2); },
         [](int x, int y) { return (x + y) % 2 ? 0xFF20A0F0u : 0xFF000000u; }},
        {4, std::vector<uint32_t>(ramp.begin(), ramp.begin() + 16),
         [](int x, int y) { return static_cast<uint32_t>((3 * x + y) % 16); },
         [&](int x, int y) { return 0xFF000000u | ramp[static_cast<size_t>((3 * x + y) % 16)]; }},
        {8, ramp, [](int x, int y) { return static_cast<uint32_t>(20 * x + y); },
         [&](int x, int y) { return 0xFF000000u | ramp[static_cast<size_t>(20 * x + y)]; }},
        // 5-5-5: red 31 on odd columns, green 31 on odd rows, blue 31 in the second frame.
        {16,
         {},
         [](int x, int y) { return (x % 2 ? 0x7C00u : 0u) | (y % 2 ? 0x03E0u : 0u) | (x >= 5 ? 0x1Fu : 0u); },
         [](int x, int y) {
             // A 5-bit value of 31 becomes 255 in the shadow's channel, and the 16-bit pixel comes
             // out opaque.
             return 0xFF000000u | (x % 2 ? 0xFF0000u : 0u) | (y % 2 ? 0xFF00u : 0u) | (x >= 5 ? 0xFFu : 0u);
         }},
        // 32 bits keep their alpha.
        {32,
         {},
         [](int x, int y) { return static_cast<uint32_t>((10 + 20 * x + y) << 24 | (0x405060 + x)); },
         [](int x, int y) { return static_cast<uint32_t>((10 + 20 * x + y) << 24 | (0x405060 + x)); }},
    };
    TSkinFolders dir(TempPath("exborders"));
    for (const TDepth& d : depths) {
        const std::string name = "Ex" + std::to_string(d.bits);
        std::vector<uint32_t> values;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                values.push_back(d.value(x, y));
        dir.Folder(name);
        dir.File(name + "\\Options.dat", "[GLOBALINFO]\r\nFORMOFFSET=0\r\nEXBORDER=!EXB.BMP!2!0!1!3!2!3!2\r\n");
        // The picture is written at the depth being tested, with that depth's palette.
        dir.File(name + "\\EXB.BMP", BmpBytes(W, H, d.bits, false, values, d.palette));
    }
    TsSkinManager m(nullptr);
    m.SetExtendedBorders(true);
    ASSERT_TRUE(m.ExtendedBorders());
    m.SetSkinDirectory(dir.Path());
    for (const TDepth& d : depths) {
        SCOPED_TRACE(d.bits);
        m.SetSkinName("Ex" + std::to_string(d.bits));
        const int exBorder = m.CommonIndexes.ExBorder;
        ASSERT_TRUE(m.IsValidImgIndex(exBorder));
        // The mask record keeps the file's bit depth rather than a converted one.
        EXPECT_EQ(m.MaskData[static_cast<size_t>(exBorder)].Bmp->BitsPerPixel(), d.bits);
        EXPECT_EQ(m.ShadowMargins(), (std::array<int, 4>{3, 2, 3, 2}));
        for (TBitmap* shadow : {m.ShadowActive(), m.ShadowInactive()}) {
            ASSERT_NE(shadow, nullptr);
            ASSERT_EQ(shadow->Width(), 5);
            ASSERT_EQ(shadow->Height(), H);
            // The active shadow is the left frame (columns 0 to 4), and the inactive one is the
            // right frame (columns 5 to 9).
            const int left = shadow == m.ShadowActive() ? 0 : 5;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < 5; ++x)
                    EXPECT_EQ(static_cast<const uint32_t*>(shadow->ScanLine(y))[x], d.colour(left + x, y))
                        << left + x << "," << y;
        }
    }
}
