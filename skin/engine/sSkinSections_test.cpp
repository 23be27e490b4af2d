// Section records with their PARENTCLASS inheritance, the GLOBALINFO values and the merge of
// CommonSections.
#include <gtest/gtest.h>

#include "gui/base/Exceptions.h"
#include "skin/engine/tests/FakeSkinImages.h"

namespace {

// System colours (negative values) become 0x123456; RGB values stay.
TColor FakeToRGB(TColor c) { return c < 0 ? 0x123456 : c; }

// Masks are loaded first because LoadSections looks up border and corner image indexes; the common
// text is split into lines for the merge.
TsSkinTables Sections(const std::string& text, const std::string& common = "")
{
    TsSkinTables t;
    TFakeSkinImages images;
    const TMemIniFile ini = SkinText(text);
    TStringList lines;
    lines.SetText(common);
    t.LoadAllMasks(ini, images);
    t.LoadAllGeneralData(ini, lines, FakeToRGB);
    return t;
}

// A name that is not found fails the check and falls back to record 0, so at() does not throw and
// the test goes on.
const TsGeneralData& Record(const TsSkinTables& t, const std::string& name)
{
    const int i = t.GetSkinIndex(name);
    EXPECT_GE(i, 0) << name;
    return t.GeneralData.at(static_cast<size_t>(i < 0 ? 0 : i));
}

// Every field of a record without keys and without a parent.
void ExpectDefaults(const TsGeneralData& g)
{
    EXPECT_EQ(g.Color, 0xFFFFFF);
    EXPECT_EQ(g.FontColor, (TsFontColors{{0, -1, -1, -1, -1}}));
    EXPECT_EQ(g.HotFontColor, (TsFontColors{{0, -1, -1, -1, -1}}));
    EXPECT_FALSE(g.GiveOwnFont);
    EXPECT_EQ(g.GlowCount, 0);
    EXPECT_EQ(g.GlowMargin, 0);
    EXPECT_FALSE(g.ReservedBoolean);
    EXPECT_EQ(g.Transparency, 0);
    EXPECT_EQ(g.GradientPercent, 0);
    EXPECT_EQ(g.GradientData, " ");
    EXPECT_TRUE(g.GradientArray.empty());
    EXPECT_EQ(g.ImagePercent, 0);
    EXPECT_FALSE(g.ShowFocus);
    EXPECT_FALSE(g.FadingEnabled);
    EXPECT_EQ(g.FadingIterations, 5);
    EXPECT_EQ(g.HotColor, 0xFFFFFF);
    EXPECT_EQ(g.HotTransparency, 0);
    EXPECT_EQ(g.HotGradientPercent, 0);
    EXPECT_EQ(g.HotGradientData, "");
    EXPECT_TRUE(g.HotGradientArray.empty());
    EXPECT_EQ(g.HotImagePercent, 0);
    EXPECT_EQ(g.HotGlowColor, 0xFFFFFF);
    EXPECT_EQ(g.GlowColor, 0xFFFFFF);
    EXPECT_EQ(g.HotGlowSize, 0);
    EXPECT_EQ(g.GlowSize, 0);
    EXPECT_EQ(g.BorderIndex, -1);
    EXPECT_EQ(g.ImgTopLeft, -1);
}

// BUTTON gives its own keys; BUTTON_BIG inherits from it and writes -1 and "?" to ask for
// inheritance; BUTTON_HUGE names its parent in lower case and gives a GLOW that is no number;
// SELFISH names itself; the CYCLE sections form the loop A, B, C.
const char* Family = R"([BUTTON]
COLOR=255
FONTCOLOR=128
TCLEFT=1
TCBOTTOM=4
HOTTCTOP=7
TRANSPARENCY=40
GRADIENTDATA=0;16777215;100;0;0
SHOWFOCUS=true
FADINGENABLED=TRUE
GIVEOWNFONT=yes
HGSIZE=300
GSIZE=4
GCOL=-2147483633
HGCOL=-2147483633
HOTCOLOR=-2147483633
[BUTTON_BIG]
PARENTCLASS=BUTTON
COLOR=16777215
TRANSPARENCY=-1
FADINGENABLED=?
[BUTTON_HUGE]
PARENTCLASS=button_big
GLOW=abc
[SELFISH]
PARENTCLASS=selfish
COLOR=7
[CYCLEA]
PARENTCLASS=CYCLEB
[CYCLEB]
PARENTCLASS=CYCLEC
COLOR=99
[CYCLEC]
PARENTCLASS=CYCLEA
)";

} // namespace

TEST(SkinSections, KeysInheritAlongTheParentChain)
{
    const TsSkinTables t = Sections(Family);
    // Seven sections and no CommonSections give seven records.
    ASSERT_EQ(t.GeneralData.size(), 7u);
    const TsGeneralData& button = Record(t, "BUTTON");
    EXPECT_EQ(button.Color, 255);
    // TCLEFT and TCBOTTOM are given; TCTOP and TCRIGHT keep their default of -1.
    EXPECT_EQ(button.FontColor, (TsFontColors{{128, 1, -1, -1, 4}}));
    EXPECT_EQ(button.HotFontColor, (TsFontColors{{0, -1, 7, -1, -1}}));
    EXPECT_TRUE(button.ShowFocus);
    EXPECT_TRUE(button.FadingEnabled);
    // "yes" is not "TRUE", so GIVEOWNFONT stays false.
    EXPECT_FALSE(button.GiveOwnFont);
    EXPECT_EQ(button.HotGlowSize, 44); // 300 in 8 bits
    EXPECT_EQ(button.GlowSize, 4);
    EXPECT_EQ(button.GlowColor, 0x123456);                       // stored as RGB
    EXPECT_EQ(button.HotGlowColor, 0x123456);                    // stored as RGB
    EXPECT_EQ(button.HotColor, static_cast<TColor>(0x8000000F)); // stored as written
    ASSERT_EQ(button.GradientArray.size(), 1u);
    EXPECT_EQ(button.GradientArray[0].Color2, 0xFFFFFF);

    const TsGeneralData& big = Record(t, "BUTTON_BIG");
    // ParentClass is stored as written, not resolved to a record.
    EXPECT_EQ(big.ParentClass, "BUTTON");
    // Its own COLOR=16777215 wins over BUTTON's 255.
    EXPECT_EQ(big.Color, 0xFFFFFF);
    EXPECT_EQ(big.Transparency, 40); // -1 is inherited
    EXPECT_TRUE(big.FadingEnabled);  // "?" is inherited
    EXPECT_EQ(big.FontColor, button.FontColor);
    EXPECT_EQ(big.GradientData, "0;16777215;100;0;0");
    // The gradient text is inherited and parsed again for this record, giving the same steps.
    EXPECT_EQ(big.GradientArray, button.GradientArray);

    const TsGeneralData& huge = Record(t, "BUTTON_HUGE"); // two levels, names without case
    EXPECT_EQ(huge.ParentClass, "button_big");
    EXPECT_EQ(huge.Color, 0xFFFFFF);
    EXPECT_EQ(huge.FontColor, button.FontColor);
    EXPECT_EQ(huge.Transparency, 40);
    EXPECT_EQ(huge.GlowCount, 0); // not a number: inherited, then the default
    // GCOL comes from BUTTON, two levels up, already resolved to RGB.
    EXPECT_EQ(huge.GlowColor, 0x123456);

    const TsGeneralData& self = Record(t, "SELFISH");
    // SELFISH's chain holds only itself, so the keys it does not give take their defaults.
    EXPECT_EQ(self.Color, 7);
    EXPECT_EQ(self.Transparency, 0);
    EXPECT_EQ(self.FadingIterations, 5);

    TsGeneralData cycle = Record(t, "CYCLEA"); // a cycle ends; CYCLEB's colour is met on the way
    EXPECT_EQ(cycle.Color, 99);
    // Color is set back to its default so that ExpectDefaults checks that no other key came in
    // through the cycle.
    cycle.Color = 0xFFFFFF;
    ExpectDefaults(cycle);
    // CYCLEC's chain is C, A, B, so it reaches CYCLEB's 99 from the other side of the loop.
    EXPECT_EQ(Record(t, "CYCLEC").Color, 99);
}

TEST(SkinSections, RecordsWithoutKeysTakeTheDefaults)
{
    // EMPTY has no keys; NOPARENT names a section that does not exist, so its chain is itself
    // alone, yet its ParentClass keeps the name.
    const TsSkinTables t = Sections("[EMPTY]\n[NOPARENT]\nPARENTCLASS=MISSING\n");
    ExpectDefaults(Record(t, "EMPTY"));
    ExpectDefaults(Record(t, "NOPARENT"));
    EXPECT_EQ(Record(t, "NOPARENT").ParentClass, "MISSING");
    EXPECT_EQ(Record(t, "EMPTY").ParentClass, "");
}

TEST(SkinSections, GradientsParsedAtLoad)
{
    // NA's text is no number, BAD's GRADIENTDATA has a bad word, BAD's HOTGRADIENTDATA is one full
    // step plus an incomplete group, and TRI has three steps of five words.
    const TsSkinTables t = Sections(R"([NA]
GRADIENTDATA=N/A
[BAD]
GRADIENTDATA=1;2;x;0;0
HOTGRADIENTDATA=1;2;3;0;0;4;5;6
[BLANK]
HOTGRADIENTDATA= 
[TRI]
GRADIENTDATA=255;65280;0;2;0;16711680;0;0;2;0;128;0;0;2;0
)");
    EXPECT_EQ(Record(t, "NA").GradientData, "N/A");
    EXPECT_TRUE(Record(t, "NA").GradientArray.empty());
    EXPECT_EQ(Record(t, "BAD").GradientData, "1;2;x;0;0"); // the section stays, without a gradient
    EXPECT_TRUE(Record(t, "BAD").GradientArray.empty());
    ASSERT_EQ(Record(t, "BAD").HotGradientArray.size(), 1u); // the incomplete group is dropped
    EXPECT_EQ(Record(t, "BAD").HotGradientArray[0].Percent, 3);
    // The blank value reads back as the empty text.
    EXPECT_EQ(Record(t, "BLANK").HotGradientData, "");
    const TsGradArray& tri = Record(t, "TRI").GradientArray;
    ASSERT_EQ(tri.size(), 3u);
    EXPECT_EQ(tri[0].Mode, 2);
    EXPECT_EQ(tri[1].Color1, 16711680);
    EXPECT_EQ(tri[2].Color1, 128);
}

TEST(SkinSections, GlobalInfoValues)
{
    // MAXHEIGHT=0 and a CENTEROFFSET beyond 16 bits test edge cases; BORDERMODE, BORDERCOLOR and
    // SHADOW1BLUR are left out to check their defaults.
    TsSkinTables t = Sections(R"([GLOBALINFO]
VERSION=6.55
AUTHOR=Someone
DESCRIPTION=A skin
BORDERWIDTH=5
TITLEHEIGHT=24
MAXHEIGHT=0
FORMOFFSET=6
CENTEROFFSET=70000
SHADOW1COLOR=255
SHADOW1OFFSET=2
SHADOW1TRANSPARENCY=40
BIKEEPHUE=2
BICONCLOSEGLOW=8
BICONCLOSEGLOWMARGIN=3
BICONMINGLOWMARGIN=11
BIMAXGLOW=5
MASTERBITMAP=MASTER.BMP
)");
    const TsSkinData& d = t.SkinData;
    EXPECT_DOUBLE_EQ(d.Version, 6.55);
    EXPECT_EQ(d.Author, "Someone");
    EXPECT_EQ(d.Description, "A skin");
    EXPECT_EQ(d.BorderWidth, 5);
    EXPECT_EQ(d.TitleHeight, 24);
    EXPECT_EQ(d.MaxHeight, 24); // 0 means TITLEHEIGHT
    EXPECT_EQ(d.FormOffset, 6);
    // 70000 does not fit in 16 bits and wraps to 4464.
    EXPECT_EQ(d.CenterOffset, 70000 - 65536);
    EXPECT_EQ(d.BorderMode, 0);
    EXPECT_EQ(d.Shadow1Color, 255);
    EXPECT_EQ(d.Shadow1Offset, 2);
    EXPECT_EQ(d.Shadow1Blur, 65535); // default -1
    EXPECT_EQ(d.Shadow1Transparency, 40);
    EXPECT_EQ(d.BIKeepHue, 2);
    EXPECT_EQ(d.BICloseGlow, 8);
    EXPECT_EQ(d.BICloseGlowMargin, 3);
    EXPECT_EQ(d.BIMinGlowMargin, 11);
    EXPECT_EQ(d.BIMaxGlow, 0); // "BIMAXGLOW" names nothing
    EXPECT_EQ(d.BorderColor, 0);
    EXPECT_EQ(d.MasterBitmap, "MASTER.BMP");
    // GLOBALINFO is also a section record, but LoadSections gives it no border index.
    EXPECT_EQ(Record(t, "GLOBALINFO").BorderIndex, -1);

    // A comma in the version, a leniently read key with no number, and a MAXHEIGHT that is given.
    t = Sections("[GLOBALINFO]\nVERSION=6,5\nBORDERWIDTH=zz\nTITLEHEIGHT=22\nMAXHEIGHT=40\nSHADOW1BLUR=7\n");
    EXPECT_EQ(t.SkinData.Version, 0); // "." is the separator
    // BORDERWIDTH is read leniently, so "zz" gives the default 4 without an error.
    EXPECT_EQ(t.SkinData.BorderWidth, 4);
    EXPECT_EQ(t.SkinData.MaxHeight, 40);
    EXPECT_EQ(t.SkinData.Shadow1Blur, 7);
    // The keys read as text and then as integer stop the load when the text is no number
    // (also when it is empty).
    for (const char* bad : {"SHADOW1OFFSET=abc", "SHADOW1BLUR=", "SHADOW1TRANSPARENCY=4 0", "BICONCLOSEGLOW=x1",
                            "BICONCLOSEGLOWMARGIN=1.5", "BICONMAXGLOW=-", "BICONMAXGLOWMARGIN=7a", "BICONMINGLOW=ab",
                            "BICONMINGLOWMARGIN=1e2"}) {
        // BORDERWIDTH=5 comes before each bad key, so only the strict key can raise.
        const std::string text = bad;
        try {
            Sections("[GLOBALINFO]\nBORDERWIDTH=5\n" + text + "\n");
            ADD_FAILURE() << bad << " was taken";
        } catch (const EConvertError& e) {
            // The message quotes the text after '='.
            EXPECT_EQ(std::string(e.what()), "'" + text.substr(text.find('=') + 1) + "' ist kein gültiger Integerwert");
        }
    }

    t = Sections("[BUTTON]\nCOLOR=1\n"); // no GLOBALINFO: all defaults
    EXPECT_EQ(t.SkinData.Version, 0);
    EXPECT_EQ(t.SkinData.BorderWidth, 4);
    EXPECT_EQ(t.SkinData.TitleHeight, 30);
    // MAXHEIGHT is missing, so it takes TITLEHEIGHT's default of 30.
    EXPECT_EQ(t.SkinData.MaxHeight, 30);
    EXPECT_EQ(t.SkinData.FormOffset, 8);
    EXPECT_EQ(t.SkinData.Shadow1Blur, 65535);
}

TEST(SkinSections, CommonSectionsOverrideAndAdd)
{
    // The skin gives BUTTON, with an image, and Edit; the common lines change BUTTON and add
    // NEWBUTTON, LONELY and EDIT.
    const TsSkinTables t = Sections(R"([BUTTON]
COLOR=255
TRANSPARENCY=40
BORDERSMASK=@0000@0000@0010@0010@1@0
[Edit]
COLOR=1
)",
                                    R"([BUTTON]
COLOR=-5
FADINGITERATIONS=x
SHOWFOCUS=TRUE
[NEWBUTTON]
PARENTCLASS=button
FONTCOLOR=9
[LONELY]
GLOW=3
[EDIT]
COLOR=2
)");
    // Two records from the skin plus the three added ones: NEWBUTTON, LONELY and EDIT.
    ASSERT_EQ(t.GeneralData.size(), 5u);
    const TsGeneralData& button = t.GeneralData[0];
    EXPECT_EQ(button.Color, 0x123456); // replaced, resolved to RGB
    EXPECT_EQ(button.Transparency, 40);
    EXPECT_EQ(button.FadingIterations, 5); // no number: kept
    EXPECT_TRUE(button.ShowFocus);
    EXPECT_EQ(t.GeneralData[1].Color, 1);

    // CommonSections are merged in order, so NEWBUTTON copies BUTTON after BUTTON's own changes,
    // with the resolved colour and ShowFocus.
    const TsGeneralData& fresh = t.GeneralData[2];
    EXPECT_EQ(fresh.Name, "NEWBUTTON");
    // The common section's PARENTCLASS key also sets ParentClass as written.
    EXPECT_EQ(fresh.ParentClass, "button");
    EXPECT_EQ(fresh.Color, 0x123456); // the parent record's values
    EXPECT_EQ(fresh.Transparency, 40);
    EXPECT_TRUE(fresh.ShowFocus);
    EXPECT_EQ(fresh.FontColor[1], 9);
    EXPECT_EQ(fresh.BorderIndex, -1); // "button" is no record name

    const TsGeneralData& lonely = t.GeneralData[3];
    // LONELY has no PARENTCLASS that matches a record, so it starts from the defaults.
    EXPECT_EQ(lonely.GlowCount, 3);
    TsGeneralData expected = lonely;
    expected.GlowCount = 0;
    ExpectDefaults(expected);

    EXPECT_EQ(t.GeneralData[4].Name, "EDIT"); // names of records compare exactly: "Edit" stays
    EXPECT_EQ(t.GeneralData[4].Color, 2);
    EXPECT_EQ(t.GeneralData[1].Name, "Edit");
    // BUTTON's own BORDERSMASK gives image index 0.
    EXPECT_EQ(t.GeneralData[0].BorderIndex, 0);
}
