// Frames of pictures of every depth that a skin's own texture images keep (an extended border's
// "EXBORDER" among them): each pixel read at its depth and nothing read past a row. The rows lie
// in memory of exactly their size, which the sanitizers of the host build watch.
#include "skin/engine/sPictureFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/base/BmpFormat.h"
#include "gui/base/StreamBase.h"
#include "skin/engine/tests/TestRows.h"
#include "tests/support/BmpBytes.h"

namespace {

// A picture read from the bytes of a bitmap file, its rows copied into memory of their size.
class TPicture {
public:
    explicit TPicture(const std::string& file)
    {
        TMemoryStream s;
        s.WriteString(file);
        s.SetPosition(0);
        TBmpPicture pic;
        ReadBmp(s, pic);
        bytes_ = std::make_unique<uint8_t[]>(pic.Pixels.size());
        std::memcpy(bytes_.get(), pic.Pixels.data(), pic.Pixels.size());
        Rows.Scan0 = bytes_.get();
        Rows.RowStep = static_cast<ptrdiff_t>(pic.Stride);
        Rows.Width = pic.Width;
        Rows.Height = pic.Height;
        Rows.Bits = pic.Bits;
        Rows.Colors = pic.Colors;
        Rows.Masks = pic.Masks;
        std::copy(std::begin(pic.ColorMasks), std::end(pic.ColorMasks), Rows.ColorMasks);
    }
    TvxPictureRows Rows;

private:
    std::unique_ptr<uint8_t[]> bytes_;
};

// Two frames of 5 x 3 side by side, as an extended border of two states.
constexpr int W = 10, H = 3;

std::vector<uint32_t> Values(const std::function<uint32_t(int, int)>& value)
{
    std::vector<uint32_t> v;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            v.push_back(value(x, y));
    return v;
}

// 16-bit bit-field rows (5-6-5), bottom-up, of the given words.
std::string Bits565(const std::function<uint32_t(int, int)>& word)
{
    std::string data;
    for (int y = H - 1; y >= 0; --y) {
        for (int x = 0; x < W; ++x)
            testbmp::Put16(data, word(x, y));
        data.append(static_cast<size_t>((4 - 2 * W % 4) % 4), '\0');
    }
    return CodedBmp(W, H, 16, 3, {0xF800, 0x07E0, 0x001F}, data, static_cast<uint32_t>(data.size()));
}

struct TDepth {
    const char* what;
    std::string file;
    std::function<uint32_t(int, int)> expected; // 0xAARRGGBB of a pixel inside the picture
};

std::vector<TDepth> Depths()
{
    std::vector<uint32_t> grey16, ramp256;
    for (uint32_t i = 0; i < 16; ++i)
        grey16.push_back(i * 0x111111);
    for (uint32_t i = 0; i < 256; ++i)
        ramp256.push_back(i << 16 | (255 - i) << 8 | i / 2);
    const auto one = [](int x, int y) { return static_cast<uint32_t>((x + y) % 2); };
    const auto four = [](int x, int y) { return static_cast<uint32_t>((3 * x + y) % 16); };
    const auto eight = [](int x, int y) { return static_cast<uint32_t>(20 * x + y); };
    // 5-5-5: red x, green y, blue x + y (of 31); 5-6-5: red x, green 4 y, blue 31 - x.
    const auto word555 = [](int x, int y) { return static_cast<uint32_t>(x << 10 | y << 5 | (x + y)); };
    const auto word565 = [](int x, int y) { return static_cast<uint32_t>(x << 11 | 4 * y << 5 | (31 - x)); };
    const auto of5 = [](uint32_t v) { return (v * 510 + 31) / 62; };
    const auto of6 = [](uint32_t v) { return (v * 510 + 63) / 126; };
    const auto rgb = [](int x, int y) { return static_cast<uint32_t>(x * 25 << 16 | y * 80 << 8 | 7); };
    const auto argb = [](int x, int y) {
        return static_cast<uint32_t>((x * 20 + y) << 24 | y * 80 << 16 | 9 << 8 | x);
    };
    return {
        {"1 bit", BmpBytes(W, H, 1, false, Values(one), {0x000000, 0xFF8040}),
         [=](int x, int y) { return 0xFF000000u | (one(x, y) ? 0xFF8040u : 0u); }},
        {"4 bits", BmpBytes(W, H, 4, true, Values(four), grey16),
         [=](int x, int y) { return 0xFF000000u | four(x, y) * 0x111111u; }},
        {"8 bits", BmpBytes(W, H, 8, false, Values(eight), ramp256),
         [=](int x, int y) { return 0xFF000000u | ramp256[eight(x, y)]; }},
        {"16 bits 5-5-5", BmpBytes(W, H, 16, false, Values(word555)),
         [=](int x, int y) {
             return 0xFF000000u | of5(static_cast<uint32_t>(x)) << 16 | of5(static_cast<uint32_t>(y)) << 8 |
                    of5(static_cast<uint32_t>(x + y));
         }},
        {"16 bits 5-6-5", Bits565(word565),
         [=](int x, int y) {
             return 0xFF000000u | of5(static_cast<uint32_t>(x)) << 16 | of6(4u * static_cast<uint32_t>(y)) << 8 |
                    of5(31u - static_cast<uint32_t>(x));
         }},
        {"24 bits", BmpBytes(W, H, 24, false, Values(rgb)), [=](int x, int y) { return 0xFF000000u | rgb(x, y); }},
        {"32 bits", BmpBytes(W, H, 32, false, Values(argb)), argb},
    };
}

} // namespace

TEST(PictureFrame, EveryDepthIsReadPixelByPixelAndOutsideThePictureIsZero)
{
    for (const TDepth& d : Depths()) {
        SCOPED_TRACE(d.what);
        const TPicture picture(d.file);
        // The second frame, one row above the picture and one column right of it.
        const TRect r{5, -1, 11, 3};
        TTestRows target(6, 4, 4, true, 0xEE);
        ASSERT_TRUE(CopyPictureFrame32(picture.Rows, r, target.Lines()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const int sx = r.Left + x, sy = r.Top + y;
                const bool inside = sx < W && sy >= 0;
                EXPECT_EQ(target.Pixel(x, y), inside ? d.expected(sx, sy) : 0u) << sx << "," << sy;
            }
    }
}

TEST(PictureFrame, OtherDepthsShortRowsAndTargetsOfAnotherSizeAreRefused)
{
    TPicture picture(BmpBytes(W, H, 1, false, std::vector<uint32_t>(W * H, 1), {0, 0xFFFFFF}));
    TTestRows target(5, 3, 4, true, 0xEE);
    TvxPictureRows rows = picture.Rows;
    rows.Bits = 2;
    EXPECT_FALSE(CopyPictureFrame32(rows, TRect{0, 0, 5, 3}, target.Lines()));
    rows = picture.Rows;
    rows.Width = 33; // 5 bytes a row in rows of 4
    EXPECT_FALSE(CopyPictureFrame32(rows, TRect{0, 0, 5, 3}, target.Lines()));
    EXPECT_FALSE(CopyPictureFrame32(picture.Rows, TRect{0, 0, 5, 2}, target.Lines()));
    TTestRows rgb(5, 3, 3);
    EXPECT_FALSE(CopyPictureFrame32(picture.Rows, TRect{0, 0, 5, 3}, rgb.Lines()));
    EXPECT_EQ(target.Pixel(0, 0), 0xEEEEEEEEu); // nothing written
    EXPECT_TRUE(CopyPictureFrame32(picture.Rows, TRect{0, 0, 5, 3}, target.Lines()));
    EXPECT_EQ(target.Pixel(0, 0), 0xFFFFFFFFu);
}
