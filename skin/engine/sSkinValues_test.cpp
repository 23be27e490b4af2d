// The image values of a skin text: each syntax, the derived border widths, the values that name
// no image and the numbers that are none.
#include <gtest/gtest.h>

#include "gui/base/Exceptions.h"
#include "skin/engine/sSkinValues.h"

namespace {

TsImageValue Parsed(const std::string& value)
{
    TsImageValue v;
    // EXPECT rather than ASSERT, so a value that names no image is reported and the reset
    // TsImageValue is still returned.
    EXPECT_TRUE(ParseImageValue(value, v)) << value;
    return v;
}

void ExpectWidths(const TsMaskData& m, int wl, int wt, int wr, int wb)
{
    EXPECT_EQ(m.WL, wl);
    EXPECT_EQ(m.WT, wt);
    EXPECT_EQ(m.WR, wr);
    EXPECT_EQ(m.WB, wb);
}

} // namespace

TEST(SkinValues, GlyphInTheMasterBitmap)
{
    const TsImageValue v = Parsed("@0048@0078@0096@0091@3@0");
    EXPECT_FALSE(v.OwnFile);
    EXPECT_FALSE(v.UpperNames);
    EXPECT_EQ(v.Mask.R, (TRect{48, 78, 96, 91}));
    EXPECT_EQ(v.Mask.ImageCount, 3);
    EXPECT_EQ(v.Mask.MaskType, 0);
    EXPECT_EQ(v.Mask.ImgType, itisaGlyph);
    // The expected frame sizes match width ÷ states (48 / 3 = 16) and height ÷ (mask type + 1) (13
    // / 1).
    EXPECT_EQ(MaskFrameWidth(v.Mask), 16);
    EXPECT_EQ(MaskFrameHeight(v.Mask), 13);
    ExpectWidths(v.Mask, 0, 0, 0, 0);
    EXPECT_FALSE(v.DerivesWidths);
    // Texture values never derive widths; "#" and plain file values always do.
    EXPECT_FALSE(Parsed("~0048~0042~0080~0058~01~").DerivesWidths);
    EXPECT_TRUE(Parsed("#(0,0,9,9)(1,0)").DerivesWidths);
    EXPECT_TRUE(Parsed("A.BMP").DerivesWidths);
}

TEST(SkinValues, BorderWidthsGivenOrDerived)
{
    // DerivesWidths is set because all four width columns are 0, and column 46 gives stretch mode
    // 5.
    TsImageValue v = Parsed("^0186^0000^0249^0042^0000^0000^0000^0000^3^1^5^0");
    EXPECT_EQ(v.Mask.R, (TRect{186, 0, 249, 42}));
    EXPECT_EQ(v.Mask.ImageCount, 3);
    EXPECT_EQ(v.Mask.MaskType, 1);
    EXPECT_EQ(v.Mask.StretchMode, 5);
    EXPECT_EQ(v.Mask.BorderWidth, 0);
    EXPECT_EQ(v.Mask.ImgType, itisaBorder);
    EXPECT_TRUE(v.DerivesWidths);
    DeriveBorderWidths(v.Mask);
    ExpectWidths(v.Mask, 7, 7, 7, 7); // 63 div 9, 42 div 6

    // Given widths are kept as read, with no call to DeriveBorderWidths.
    v = Parsed("^0000^0000^0060^0040^0003^0004^0005^0006^3^1^1^0");
    EXPECT_FALSE(v.DerivesWidths);
    ExpectWidths(v.Mask, 3, 4, 5, 6);

    // Column 48 gives border width 5, which overrides the division by states and bands.
    v = Parsed("^0000^0000^0060^0040^0000^0000^0000^0000^2^0^0^5");
    DeriveBorderWidths(v.Mask);
    ExpectWidths(v.Mask, 5, 5, 5, 5); // the border width
}

TEST(SkinValues, TextureMaskTypeOnlyBeyondColumn24)
{
    TsImageValue v = Parsed("~0048~0042~0080~0058~01~"); // 24 characters
    EXPECT_EQ(v.Mask.R, (TRect{48, 42, 80, 58}));
    EXPECT_EQ(v.Mask.StretchMode, 1);
    EXPECT_EQ(v.Mask.MaskType, 0);
    EXPECT_EQ(v.Mask.ImageCount, 1);
    EXPECT_EQ(v.Mask.ImgType, itisaTexture);
    v = Parsed("~0080~0042~0112~0074~10~1"); // 25 characters
    EXPECT_EQ(v.Mask.StretchMode, 10);
    EXPECT_EQ(v.Mask.MaskType, 1);
    // Columns 22-23 still read "10" whole; only the absent column 25 falls back to 0.
    EXPECT_EQ(Parsed("~0080~0042~0112~0074~10").Mask.MaskType, 0); // 23 characters
}

TEST(SkinValues, OwnImageWords)
{
    // Four words: no widths, so they are derived. Kind 0 is a border, with the fixed stretch mode
    // 4.
    TsImageValue v = Parsed("!BUTTONHUGE.BMP!3!1!0");
    EXPECT_TRUE(v.OwnFile);
    EXPECT_FALSE(v.UpperNames);
    EXPECT_EQ(v.FileName, "BUTTONHUGE.BMP");
    EXPECT_EQ(v.Mask.ImageCount, 3);
    EXPECT_EQ(v.Mask.MaskType, 1);
    EXPECT_EQ(v.Mask.ImgType, itisaBorder);
    EXPECT_EQ(v.Mask.StretchMode, 4);
    EXPECT_TRUE(v.DerivesWidths);

    // Eight words, so words 5-8 give the widths, and kind 1 makes a texture.
    v = Parsed("!TITLE.BMP!2!0!1!4!3!0!2");
    EXPECT_FALSE(v.DerivesWidths);
    ExpectWidths(v.Mask, 4, 3, 0, 2);
    EXPECT_EQ(v.Mask.ImgType, itisaTexture);
    EXPECT_EQ(Parsed("!GLYPH.PNG!1!0!9").Mask.ImgType, itisaPngGlyph);  // above 4
    EXPECT_EQ(Parsed("!GLYPH.PNG!1!0!-2").Mask.ImgType, itisaPngGlyph); // below 0
    // -1 stored in 16 bits reads back as 65535.
    EXPECT_EQ(Parsed("!X.BMP!2!-1!3").Mask.MaskType, 65535);
}

TEST(SkinValues, OlderNotationAndPlainFiles)
{
    TsImageValue v = Parsed("#(0,96,36,120)(3,1,3,2)");
    EXPECT_FALSE(v.OwnFile);
    EXPECT_TRUE(v.UpperNames);
    EXPECT_EQ(v.Mask.R, (TRect{0, 96, 36, 120}));
    EXPECT_EQ(v.Mask.ImageCount, 3);
    EXPECT_EQ(v.Mask.MaskType, 1);
    EXPECT_EQ(v.Mask.BorderWidth, 3);
    EXPECT_EQ(v.Mask.StretchMode, 2);
    EXPECT_EQ(v.Mask.ImgType, itisaBorder);

    // Blanks separate items like commas, and the blank part between the parentheses is dropped.
    v = Parsed("# (1, 2, 30, 40) (0 -3)"); // blanks between items; state count at least 1, mask type at least 0
    EXPECT_EQ(v.Mask.R, (TRect{1, 2, 30, 40}));
    EXPECT_EQ(v.Mask.ImageCount, 1);
    EXPECT_EQ(v.Mask.MaskType, 0);
    EXPECT_EQ(v.Mask.BorderWidth, 0);
    EXPECT_EQ(v.Mask.StretchMode, 1);

    // A lower-case ".bmp" is accepted here, and the name keeps its case.
    v = Parsed("Edit.bmp");
    EXPECT_TRUE(v.OwnFile);
    EXPECT_TRUE(v.UpperNames);
    EXPECT_EQ(v.FileName, "Edit.bmp");
    EXPECT_EQ(v.Mask.ImageCount, 3);
    EXPECT_EQ(v.Mask.MaskType, 1);
    EXPECT_EQ(v.Mask.ImgType, itisaBorder);
}

TEST(SkinValues, ValuesOfNoImageSyntaxNameNoImage)
{
    // Each returns false without throwing: "!OWN!1!0!x" is refused for its file name before "x" is
    // read.
    for (const char* value : {"", "#", "!own.bmp!1!0!0", "!OWN!1!0!x", "!OWN.JPG!1", "12345", "N/A", "TEXTURE.JPG"}) {
        TsImageValue v;
        EXPECT_FALSE(ParseImageValue(value, v)) << value;
    }
}

// A number of an image value that is none, or missing (a value too short for its columns, a
// missing word or item), raises the conversion error naming the text read.
TEST(SkinValues, ANumberThatIsNoneRaisesTheConversionError)
{
    // Each case pairs a value with the exact text StrToInt receives, empty for a column beyond the
    // end or a missing word or item.
    const struct {
        const char* Value;
        const char* Read;
    } cases[] = {
        {"@00x8@0078@0096@0091@3@0", "00x8"},
        {"@0048@0078", ""},
        {"@0048@0078@0096@0091@3@", ""},
        {"@0048@0078@0096@0091@3@x", "x"},
        {"^0000^0000^0010^0010^0000^0000^0000^0000^1^0^0", ""},
        {"^0000^0000^0010^0010^000x^0000^0000^0000^1^0^0^0", "000x"},
        {"~0000~0000~0010~0010~0x~", "0x"},
        {"~0000~0000~0010~0010~01~x", "x"},
        {"!OWN.BMP!1!0!0!3", ""},
        {"!OWN.BMP!1!0!0!3!4!5!y", "y"},
        {"!OWN.BMP!1!0!x", "x"},
        {"!OWN.BMP!1", ""},
        {"#(1,2,3)(1,0)", ""},
        {"#(1,2,3,4)(x,0)", "x"},
        {"#(1,2,3,4)(1,0,2,s)", "s"},
        {"#(1,2,3,4)", ""},
        {"x#y", ""},
    };
    for (const auto& c : cases) {
        TsImageValue v;
        try {
            // The return value is ignored: reaching the next line means nothing was thrown.
            ParseImageValue(c.Value, v);
            ADD_FAILURE() << c.Value << " was taken";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(c.Read) + "' ist kein gültiger Integerwert") << c.Value;
        }
    }
}

TEST(SkinValues, DerivedWidthsNeverDivideByZero)
{
    TsMaskData m;
    m.R = TRect{0, 0, 30, 20};
    m.ImageCount = 0; // taken as 1
    m.MaskType = 1;
    // ImageCount 0 counts as 1: 30 / 3 = 10, and 20 / (2 × 3) = 3.
    DeriveBorderWidths(m);
    ExpectWidths(m, 10, 3, 10, 3);
    EXPECT_EQ(MaskFrameWidth(m), 0);
    m.MaskType = 65535; // no band left: no height
    DeriveBorderWidths(m);
    ExpectWidths(m, 10, 0, 10, 0);
    EXPECT_EQ(MaskFrameHeight(m), 0);
    // 40000 read as signed 16 bits is negative, so no band is left.
    m.MaskType = 40000;
    EXPECT_EQ(MaskFrameHeight(m), 0);
    m.MaskType = 9;
    m.ImageCount = 3;
    // 20 / (9 + 1) = 2 and 30 / 3 = 10.
    EXPECT_EQ(MaskFrameHeight(m), 2);
    EXPECT_EQ(MaskFrameWidth(m), 10);
}
