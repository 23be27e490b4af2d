/*
 * Reads one skin image value into a TsImageValue by its first character and derives border widths
 * for records that give none. ParseImageValue first resets its output, then hands the value to one
 * parser per syntax. The column syntaxes read numbers through Column and Columns, and the word
 * syntaxes through ExtractWord with a delimiter set. Every number goes through StrToInt, so a bad
 * or missing one throws and leaves the image partly filled. Numbers land in 16-bit fields through
 * Low16, so -1 is stored as 65535. DeriveBorderWidths runs separately, on records whose widths
 * were not given.
 */
#include "skin/engine/sSkinValues.h"

#include <vector>

#include "gui/base/NumberFormat.h"
#include "gui/base/SysUtils.h"
#include "skin/engine/sUtils.h"

namespace {

// The number in columns [from, from + count) (1-based), as far as the value reaches: a value
// too short for a column, or a column that is no number, raises the conversion error.
int Column(const std::string& value, size_t from, size_t count)
{
    // from is 1-based, so from - 1 is the start, and substr cuts count short at the end. In
    // "@0048@0078@0096@0091@3@" (23 characters), column 24 lies beyond the end, so the text is
    // empty and StrToInt throws with ''.
    return StrToInt(from - 1 < value.size() ? value.substr(from - 1, count) : std::string());
}

// Writes one number per (from, count) pair into out, in order. out needs room for columns.size()
// ints, and filling stops at the first column that throws.
void Columns(const std::string& value, const std::vector<std::pair<size_t, size_t>>& columns, int* out)
{
    for (const auto& [from, count] : columns)
        *out++ = Column(value, from, count);
}

// Word n (a missing one is empty, and no number).
int Word(int n, const std::string& s, const TCharSet& delims) { return StrToInt(ExtractWord(n, s, delims)); }

// Keeps only the low 16 bits, so a negative number wraps: -1 becomes 65535.
uint16_t Low16(int v) { return static_cast<uint16_t>(v); }

void ParseGlyph(const std::string& v, TsMaskData& m) // "@"
{
    int n[6];
    // "@0048@0078@0096@0091@3@0" gives R 48, 78, 96, 91, then 3 states and mask type 0. The widths
    // keep the zeros of the reset, and DerivesWidths stays false.
    Columns(v, {{2, 4}, {7, 4}, {12, 4}, {17, 4}, {22, 1}, {24, 1}}, n);
    m.R = TRect{n[0], n[1], n[2], n[3]};
    m.ImageCount = Low16(n[4]);
    m.MaskType = Low16(n[5]);
    m.ImgType = itisaGlyph;
}

void ParseBorder(const std::string& v, TsImageValue& image) // "^"
{
    int n[12];
    Columns(v,
            {{2, 4}, {7, 4}, {12, 4}, {17, 4}, {22, 4}, {27, 4}, {32, 4}, {37, 4}, {42, 1}, {44, 1}, {46, 1}, {48, 1}},
            n);
    TsMaskData& m = image.Mask;
    m.R = TRect{n[0], n[1], n[2], n[3]};
    m.WL = Low16(n[4]);
    m.WT = Low16(n[5]);
    m.WR = Low16(n[6]);
    m.WB = Low16(n[7]);
    m.ImageCount = Low16(n[8]);
    m.MaskType = Low16(n[9]);
    m.StretchMode = Low16(n[10]);
    m.BorderWidth = Low16(n[11]);
    m.ImgType = itisaBorder;
    // Only the four width columns decide: "^...^0000^0000^0000^0000^..." sets it, and widths 3, 4,
    // 5, 6 keep it false.
    image.DerivesWidths = m.WL == 0 && m.WT == 0 && m.WR == 0 && m.WB == 0;
}

void ParseTexture(const std::string& v, TsMaskData& m) // "~"
{
    int n[5];
    Columns(v, {{2, 4}, {7, 4}, {12, 4}, {17, 4}, {22, 2}}, n);
    // Column 25 is read only past 24 characters, so "~0048~0042~0080~0058~01~" (24 characters)
    // gets mask type 0 instead of an error for the missing column.
    const int maskType = v.size() > 24 ? Column(v, 25, 1) : 0;
    m.R = TRect{n[0], n[1], n[2], n[3]};
    m.StretchMode = Low16(n[4]);
    m.MaskType = Low16(maskType);
    m.ImageCount = 1;
    m.ImgType = itisaTexture;
}

// False when the first word names no ".BMP" or ".PNG" file (no image).
bool ParseOwn(const std::string& v, TsImageValue& image) // "!"
{
    const TCharSet bang = CharSetOf("!");
    image.FileName = ExtractWord(1, v, bang);
    // The check is case-sensitive, so "!own.bmp!1!0!0" names no image. "!OWN!1!0!x" returns here
    // too, before its non-number is ever read.
    if (image.FileName.find(".BMP") == std::string::npos && image.FileName.find(".PNG") == std::string::npos)
        return false;
    // Words 2 to 4 are always read, so "!OWN.BMP!1" throws on the empty third word.
    const int count = Word(2, v, bang), maskType = Word(3, v, bang), kind = Word(4, v, bang);
    TsMaskData& m = image.Mask;
    // Five or more words means all four widths are read: "!OWN.BMP!1!0!0!3" throws on its missing
    // sixth word.
    image.DerivesWidths = WordCount(v, bang) <= 4;
    if (!image.DerivesWidths) {
        m.WL = Low16(Word(5, v, bang));
        m.WT = Low16(Word(6, v, bang));
        m.WR = Low16(Word(7, v, bang));
        m.WB = Low16(Word(8, v, bang));
    }
    m.ImageCount = Low16(count);
    m.MaskType = Low16(maskType);
    // A kind outside 0..4, for example 9 or -2, becomes 4.
    m.ImgType = static_cast<TvxImgType>(kind >= 0 && kind <= 4 ? kind : 4);
    m.StretchMode = 4;
    image.OwnFile = true;
    return true;
}

// The words of an older value: the parts between parentheses that hold more than blanks
// ("#(0, 96, 36, 120) (3, 1)" -> "#", "0, 96, 36, 120", "3, 1").
std::vector<std::string> OlderWords(const std::string& v)
{
    std::vector<std::string> words;
    const TCharSet parens = CharSetOf("()");
    for (int n = 1, count = WordCount(v, parens); n <= count; ++n) {
        std::string w = ExtractWord(n, v, parens);
        // Blank-only parts are dropped, so "# (1, 2, 30, 40) (0 -3)" yields "# ", "1, 2, 30, 40"
        // and "0 -3".
        if (w.find_first_not_of(' ') != std::string::npos) words.push_back(std::move(w));
    }
    return words;
}

void ParseOlder(const std::string& v, TsMaskData& m) // "#(L,T,R,B)(C,M,W,S)"
{
    const TCharSet items = CharSetOf(", ");
    const std::vector<std::string> words = OlderWords(v);
    // A missing rectangle or state word is an empty list, whose first item is no number.
    const std::string rect = words.size() > 1 ? words[1] : std::string();
    const std::string state = words.size() > 2 ? words[2] : std::string();
    int r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = Word(i + 1, rect, items);
    const int count = Word(1, state, items), maskType = Word(2, state, items);
    const int stateItems = WordCount(state, items);
    const int width = stateItems > 2 ? Word(3, state, items) : 0;
    const int stretch = stateItems > 3 ? Word(4, state, items) : 1;
    m.R = TRect{r[0], r[1], r[2], r[3]};
    // Clamps: the state list "0 -3" gives 1 state and mask type 0.
    m.ImageCount = Low16(count < 1 ? 1 : count);
    m.MaskType = Low16(maskType < 0 ? 0 : maskType);
    m.BorderWidth = Low16(width < 0 ? 0 : width);
    m.StretchMode = Low16(stretch);
    m.ImgType = itisaBorder;
}

} // namespace

bool ParseImageValue(const std::string& value, TsImageValue& image)
{
    // The reset means fields a parser leaves alone hold defaults, and nothing from an earlier call
    // survives.
    image = TsImageValue{};
    if (value.empty()) return false;
    switch (value[0]) {
    case '@':
        ParseGlyph(value, image.Mask);
        return true;
    case '^':
        ParseBorder(value, image);
        return true;
    case '~':
        ParseTexture(value, image.Mask);
        return true;
    case '!':
        return ParseOwn(value, image);
    default:
        if (value.find('#') != std::string::npos) {
            // Any value with "#" that does not start with @, ^, ~ or !, even "x#y", takes the
            // older notation.
            if (value == "#") return false;
            ParseOlder(value, image.Mask);
            image.DerivesWidths = image.UpperNames = true;
            return true;
        }
        // Unlike "!", this check ignores case, but FileName keeps the text as written
        // ("Edit.bmp"). "TEXTURE.JPG" and "12345" name no image.
        if (UpperCase(value).find(".BMP") == std::string::npos) return false;
        image.FileName = value;
        image.OwnFile = true;
        image.Mask.ImageCount = 3;
        image.Mask.MaskType = 1;
        image.Mask.ImgType = itisaBorder;
        image.DerivesWidths = image.UpperNames = true;
        return true;
    }
}

void DeriveBorderWidths(TsMaskData& m)
{
    // "^...^2^0^0^5" has border width 5, so all four widths become 5.
    if (m.BorderWidth != 0) {
        m.WL = m.WT = m.WR = m.WB = m.BorderWidth;
        return;
    }
    // A state count of 0 is taken as 1, so the division below never divides by zero.
    const int count = m.ImageCount == 0 ? 1 : m.ImageCount;
    // MaskType is read as signed 16 bits: 65535 gives -1, so bands is 0 and the height is 0. 40000
    // gives a negative bands, also 0.
    const int bands = static_cast<int16_t>(m.MaskType) + 1;
    // For R 186, 0, 249, 42 with 3 states and mask type 1: 63 / 9 = 7 and 42 / (2 × 3) = 7.
    const int w = (m.R.Right - m.R.Left) / (count * 3);
    const int h = bands <= 0 ? 0 : (m.R.Bottom - m.R.Top) / (bands * 3);
    // A rectangle with Right < Left or Bottom < Top gives a negative quotient, clamped to 0.
    m.WL = m.WR = Low16(w < 0 ? 0 : w);
    m.WT = m.WB = Low16(h < 0 ? 0 : h);
}
