/*
 * Checks the blending and drawing routines against slow per-pixel references written in this code.
 * A typical test builds a seeded picture, clones it, runs the reference on the clone and the real
 * routine on the original, then compares the two snapshots, so a stray write outside the expected
 * area fails as surely as a wrong colour. Reference and routine must start from equal pictures, so
 * the clone is taken before anything is drawn. Other tests use results worked out by hand, or
 * expect an unchanged snapshot when a picture is missing or has an unsupported bit count. The text
 * tests first draw the same text with GDI to learn which pixels it covers, then derive ink, shadow
 * and overlay from that.
 */
#include "Blend.h"

#include "CornerShape.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testpics::Clone;
using testpics::MakePicture;
using testpics::PixelAt;
using testpics::Snapshot;

namespace {

// --- The division every blend uses --------------------------------------------

TEST(BlendDiv255, EqualsTruncatedDivisionOverTheWholeRange) {
    // The upper bound is enough for a blend of two bytes whose weights add up to 255: at most 255
    // * a + 255 * (255 - a) = 65025 = 255 * 255. A sum of products with other weights could leave
    // the tested range.
    for (uint32_t x = 0; x <= 255u * 255u; x++) {
        ASSERT_EQ(BlendDiv255(x), x / 255) << "x = " << x;
    }
}

// --- DrawMaskedRect / DrawMasked -----------------------------------------------

// What composing should give, worked out target pixel by target pixel: the
// pixel is touched when it lies in the rectangle placed at the target position
// and its source pixel lies inside the source.
void ReferenceMaskedRect(DIB* target, const DIB* source, int32_t sourceX, int32_t sourceY, int32_t targetX,
                         int32_t targetY, int32_t width, int32_t height) {
    // Walking the target rather than the source means that a position outside the target is never
    // visited, so clipping needs no arithmetic on the rectangle that could repeat a mistake of the
    // routine under test.
    for (int32_t ty = 0; ty < target->height; ty++) {
        for (int32_t tx = 0; tx < target->width; tx++) {
            // i and j are the row and column inside the placed rectangle. A zero or negative width
            // or height lets no j or i through, so nothing is drawn.
            const int32_t i = ty - targetY, j = tx - targetX;
            if (i < 0 || i >= height || j < 0 || j >= width) continue;
            // A negative source position drops leading rows and columns but does not shift the
            // rest. With source (-2, -1) and target (0, 0), target pixel (0, 0) asks for source
            // (-2, -1) and is skipped, while target pixel (2, 1) receives source (0, 0).
            const int32_t sy = sourceY + i, sx = sourceX + j;
            if (sy < 0 || sy >= source->height || sx < 0 || sx >= source->width) continue;
            const uint8_t* s = PixelAt(source, sx, sy);
            uint8_t* t = PixelAt(target, tx, ty);
            const int a = s[3];
            // The source colour is not premultiplied, so alpha is applied here. Source 200 with
            // alpha 128 over target 100 gives (200 * 128 + 100 * 127) / 255 = 38300 / 255 = 150,
            // truncated. The loop stops at three channels, which leaves the fourth byte of a
            // 32-bit target as it was.
            for (int c = 0; c < 3; c++)
                t[c] = (uint8_t)((s[c] * a + t[c] * (255 - a)) / 255);
        }
    }
}

// One placement of the rectangle, in the argument order of DrawMaskedRect. The name becomes part
// of the test name, so it must be unique within the suite and consist of letters, digits or
// underscores.
struct RectCase {
    const char* name;
    int32_t sourceX, sourceY, targetX, targetY, width, height;
};

class DrawMaskedRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(DrawMaskedRectTest, MatchesTheFormulaOverTheWholePicture) {
    const RectCase c = GetParam();
    // Rows long enough for several stretches of pixels composed together and
    // odd ends; a 25-pixel-wide 24-bit target has a padded row that must
    // survive, and a 32-bit target keeps its fourth bytes.
    for (uint32_t seed = 1; seed <= 4; seed++) {
        // The source is 21 by 5 and the target at most 25 by 6 pixels; the placements below are
        // chosen around these sizes and lose their meaning if the sizes change.
        DibPtr source = MakePicture(21, 5, 32, seed);
        testpics::FillRandomWithAlphaMix(source.get(), seed);
        // Odd seeds use a 24-bit target and even seeds a 32-bit one, so each placement runs twice
        // on both formats with different contents.
        DibPtr target = MakePicture(25, 6, seed % 2 ? 24 : 32, seed + 100);
        DibPtr expected = Clone(target.get());
        ReferenceMaskedRect(expected.get(), source.get(), c.sourceX, c.sourceY, c.targetX, c.targetY, c.width,
                            c.height);
        // Composing must read the source without changing it, which the last comparison in the
        // loop checks.
        const std::vector<uint8_t> sourceBefore = Snapshot(source.get());
        DrawMaskedRect(target.get(), source.get(), c.sourceX, c.sourceY, c.targetX, c.targetY, c.width,
                       c.height);
        ASSERT_EQ(Snapshot(target.get()), Snapshot(expected.get())) << "seed " << seed;
        ASSERT_EQ(Snapshot(source.get()), sourceBefore);
    }
}

// Several cases sit exactly where the overlap becomes empty: target x 25 equals the target width,
// target x -21 plus width 21 ends at column 0, and source x 21 equals the source width.
// FarNegativeSource still draws a strip: source column 0 lands on target column 20, so columns 20
// to 24 take source columns 0 to 4. OnePixel joins the last pixel of both pictures. The widths 7,
// 8, 15 and 16 vary how a row splits into groups and leftovers.
INSTANTIATE_TEST_SUITE_P(
    Placements, DrawMaskedRectTest,
    ::testing::Values(
        RectCase{"Inside", 0, 0, 1, 1, 21, 5}, RectCase{"PartOfSource", 2, 1, 3, 2, 17, 2},
        RectCase{"NegativeTarget", 0, 0, -3, -2, 21, 5}, RectCase{"NegativeSource", -2, -1, 0, 0, 21, 5},
        RectCase{"BothNegative", -1, -3, -2, 1, 21, 5}, RectCase{"BeyondTargetEdges", 0, 0, 6, 4, 21, 5},
        RectCase{"BeyondSourceEdges", 4, 3, 0, 0, 21, 5},
        RectCase{"OversizedRectangle", 0, 0, 0, 0, 100, 100},
        RectCase{"NegativeSourceOversized", -1, -1, 5, 3, 40, 10},
        RectCase{"FarNegativeSource", -20, 0, 0, 0, 41, 5}, RectCase{"Seven", 0, 0, 2, 0, 7, 5},
        RectCase{"ExactlyEight", 3, 0, 9, 0, 8, 5}, RectCase{"Fifteen", 1, 0, 3, 0, 15, 5},
        RectCase{"Sixteen", 5, 0, 2, 1, 16, 5}, RectCase{"RightOfTarget", 0, 0, 25, 0, 21, 5},
        RectCase{"BelowTarget", 0, 0, 0, 6, 21, 5}, RectCase{"LeftOfTarget", 0, 0, -21, 0, 21, 5},
        RectCase{"AboveTarget", 0, 0, 0, -5, 21, 5}, RectCase{"RightOfSource", 21, 0, 0, 0, 21, 5},
        RectCase{"ZeroWidth", 0, 0, 0, 0, 0, 5}, RectCase{"ZeroHeight", 0, 0, 0, 0, 21, 0},
        RectCase{"NegativeWidth", 0, 0, 0, 0, -3, 5}, RectCase{"OnePixel", 20, 4, 24, 5, 1, 1}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return info.param.name; });

// Every source channel value against every target channel value, for every
// alpha: pair k of the 65536 pairs sits at pixel k of the picture, row by row.
// Wide rows compose many pixels together; rows seven pixels wide compose
// them one at a time.
class DrawMaskedExhaustiveTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(DrawMaskedExhaustiveTest, EveryChannelPairAndAlpha) {
    const int32_t width = GetParam();
    // Rounded up so that all 65536 pairs fit. Width 7 gives 9363 rows and 65541 pixels; the five
    // pixels left over repeat pairs 0 to 4 through the & 0xFFFF below.
    const int32_t height = (65536 + width - 1) / width;
    DibPtr source(NewDIB(width, height, 32));
    DibPtr target(NewDIB(width, height, 24));
    // The pixels are written directly below, so a failed allocation has to end the test here.
    ASSERT_NE(source->bits, nullptr);
    ASSERT_NE(target->bits, nullptr);
    // Blue pairs the values directly; green and red pair them reordered, so
    // that a mix-up of channels shows.
    auto sourceValue = [](int k, int c) {
        // The low byte of k selects the source value. Each channel maps it one to one (7 is odd,
        // so multiplying by it modulo 256 repeats nothing), hence green and red also meet the full
        // set of pairs. For k = 0x0102 the source is blue 2, green 253, red 14.
        return c == 0 ? k & 255 : c == 1 ? 255 - (k & 255) : (k * 7) & 255;
    };
    // The high byte of k selects the target value, again one to one in each channel. For k =
    // 0x0102 the target is blue 1, green 0x01 ^ 0x55 = 84, red 254.
    auto targetValue = [](int k, int c) {
        return c == 0 ? k >> 8 : c == 1 ? (k >> 8) ^ 0x55 : 255 - (k >> 8);
    };
    for (int alpha = 0; alpha < 256; alpha++) {
        // Both pictures are filled again for each alpha because the previous round has overwritten
        // the target with blended values.
        for (int k = 0; k < width * height; k++) {
            uint8_t* s = PixelAt(source.get(), k % width, k / width);
            uint8_t* t = PixelAt(target.get(), k % width, k / width);
            for (int c = 0; c < 3; c++) {
                s[c] = (uint8_t)sourceValue(k & 0xFFFF, c);
                t[c] = (uint8_t)targetValue(k & 0xFFFF, c);
            }
            s[3] = (uint8_t)alpha;
        }
        DrawMaskedRect(target.get(), source.get(), 0, 0, 0, 0, width, height);
        for (int k = 0; k < width * height; k++) {
            const uint8_t* t = PixelAt(target.get(), k % width, k / width);
            for (int c = 0; c < 3; c++) {
                // The original target value is gone after drawing, so it is computed again from k
                // instead of being read from the picture.
                const int sv = sourceValue(k & 0xFFFF, c), tv = targetValue(k & 0xFFFF, c);
                const int expected = (sv * alpha + tv * (255 - alpha)) / 255;
                // A fatal assertion stops at the first mismatch; with 256 alphas, 65536 pairs and
                // three channels a broken blend could otherwise print millions of messages.
                ASSERT_EQ(t[c], expected)
                    << "alpha " << alpha << " source " << sv << " target " << tv << " channel " << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RowWidths, DrawMaskedExhaustiveTest, ::testing::Values(256, 7));

// The two ends of the alpha range must be exact: alpha 0 gives t * 255 / 255 = t and alpha 255
// gives s * 255 / 255 = s, with no rounding loss. The second half draws onto a target that the
// first half has shown to be unchanged.
TEST(DrawMaskedRect, TransparentLeavesTargetAndOpaqueCopiesSource) {
    DibPtr source = MakePicture(4, 4, 32, 11);
    DibPtr target = MakePicture(4, 4, 24, 12);
    const std::vector<uint8_t> before = Snapshot(target.get());
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++)
            PixelAt(source.get(), x, y)[3] = 0;
    }
    DrawMasked(target.get(), source.get(), 0, 0);
    EXPECT_EQ(Snapshot(target.get()), before);

    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++)
            PixelAt(source.get(), x, y)[3] = 255;
    }
    DrawMasked(target.get(), source.get(), 0, 0);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            // Three bytes are compared because the source pixel has a fourth one, its alpha, which
            // has no counterpart in the 24-bit target.
            EXPECT_EQ(memcmp(PixelAt(target.get(), x, y), PixelAt(source.get(), x, y), 3), 0)
                << x << "," << y;
        }
    }
}

struct FormatCase {
    const char* name;
    int32_t targetBits, sourceBits;
};

class DrawMaskedFormatTest : public ::testing::TestWithParam<FormatCase> {};

// The source fits wholly inside the target at (1, 1), so an unchanged target can't be explained by
// clipping. Both entry points run before the single comparison, since neither may write anything.
TEST_P(DrawMaskedFormatTest, OtherBitCountsDoNothing) {
    const FormatCase c = GetParam();
    DibPtr source = MakePicture(4, 4, c.sourceBits, 21);
    DibPtr target = MakePicture(6, 6, c.targetBits, 22);
    const std::vector<uint8_t> before = Snapshot(target.get());
    DrawMaskedRect(target.get(), source.get(), 0, 0, 1, 1, 4, 4);
    DrawMasked(target.get(), source.get(), 1, 1);
    EXPECT_EQ(Snapshot(target.get()), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, DrawMaskedFormatTest,
                         ::testing::Values(FormatCase{"BothTwentyFour", 24, 24},
                                           FormatCase{"SixteenBitTarget", 16, 32},
                                           FormatCase{"Swapped", 32, 24},
                                           FormatCase{"EightBitTarget", 8, 32}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// The null calls are checked by returning at all and by the one target that has pixels staying as
// it was. The picture made with NewDIBHeader stands first as source and then as target; in the
// second role there are no pixels to compare, so returning is the whole check.
TEST(DrawMaskedRect, NoneOrPicturesWithoutStorageDoNothing) {
    DibPtr source = MakePicture(4, 4, 32, 23);
    DibPtr target = MakePicture(4, 4, 24, 24);
    const std::vector<uint8_t> before = Snapshot(target.get());
    DrawMaskedRect(nullptr, source.get(), 0, 0, 0, 0, 4, 4);
    DrawMaskedRect(target.get(), nullptr, 0, 0, 0, 0, 4, 4);
    DrawMasked(nullptr, source.get(), 0, 0);
    DrawMasked(target.get(), nullptr, 0, 0);
    DibPtr headerOnly(NewDIBHeader(4, 4, 32));
    DrawMasked(target.get(), headerOnly.get(), 0, 0);
    DibPtr headerOnlyTarget(NewDIBHeader(4, 4, 24));
    DrawMasked(headerOnlyTarget.get(), source.get(), 0, 0);
    EXPECT_EQ(Snapshot(target.get()), before);
}

class DrawMaskedTest : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {};

// Ties DrawMasked to the rectangle version: it must equal a rectangle that starts at source (0, 0)
// and spans the full 19 by 4 source.
TEST_P(DrawMaskedTest, ComposesTheWholeSourceAtThePosition) {
    const int32_t x = GetParam().first, y = GetParam().second;
    DibPtr source = MakePicture(19, 4, 32, 31);
    testpics::FillRandomWithAlphaMix(source.get(), 31);
    DibPtr target = MakePicture(30, 7, 24, 32);
    DibPtr expected = Clone(target.get());
    ReferenceMaskedRect(expected.get(), source.get(), 0, 0, x, y, 19, 4);
    DrawMasked(target.get(), source.get(), x, y);
    EXPECT_EQ(Snapshot(target.get()), Snapshot(expected.get()));
}

// The target is 30 by 7. At (16, 5) 14 columns and 2 rows of the source remain visible, at (-11,
// 0) its last 8 columns. At (30, 7) and (-19, 0) the source just misses the target.
INSTANTIATE_TEST_SUITE_P(Positions, DrawMaskedTest,
                         ::testing::Values(std::make_pair(0, 0), std::make_pair(2, 3), std::make_pair(-2, -1),
                                           std::make_pair(16, 5), std::make_pair(-11, 0),
                                           std::make_pair(30, 7), std::make_pair(-19, 0)));

// --- FillShaped ------------------------------------------------------------------

// Fill, then image, over the intersection of both rectangles with the picture,
// skipping what the corner test puts outside a rounded shape.
void ReferenceFillShaped(DIB* target, FillColor fill, const RECT& shapeRect, const RECT& placeRect,
                         const CornerShape* shape, int32_t imageX, int32_t imageY, const DIB* image) {
    // Stored blue first to match the byte order of a pixel, so index c means the same channel in
    // the fill, the target and the image.
    const int fillChannels[3] = {fill.blue, fill.green, fill.red};
    // Transparency is the weight of the old target pixel, the reverse of the alpha used for
    // images: 0 paints the plain fill colour and 255 leaves the target as it was.
    const int t = fill.transparency;
    for (int32_t y = 0; y < target->height; y++) {
        for (int32_t x = 0; x < target->width; x++) {
            // Right and bottom belong to the rectangle here, unlike the usual Win32 convention
            // where they lie one past the end. A RECT of {4, 4, 4, 4} is therefore one pixel, not
            // empty.
            const bool inShape =
                x >= shapeRect.left && x <= shapeRect.right && y >= shapeRect.top && y <= shapeRect.bottom;
            const bool inPlace =
                x >= placeRect.left && x <= placeRect.right && y >= placeRect.top && y <= placeRect.bottom;
            if (!inShape || !inPlace) continue;
            // The corner test gets the unclipped shape rectangle, so a shape that reaches past the
            // picture or the place rectangle keeps its arcs at its own corners and gains none at
            // the cut. A skipped pixel gets neither fill nor image.
            if (shape && shape->radius != 0 && OutsideCorner(shape, &shapeRect, x, y)) continue;
            uint8_t* p = PixelAt(target, x, y);
            // Fill and image are two separate blends, each truncated, and merging them could
            // change the result by one. With target 100, fill 40 and transparency 60 the first
            // step gives 13800 / 255 = 54; an image value of 200 with alpha 128 then gives (54 *
            // 127 + 200 * 128) / 255 = 127.
            for (int c = 0; c < 3; c++)
                p[c] = (uint8_t)((p[c] * t + fillChannels[c] * (255 - t)) / 255);
            if (!image) continue;
            // The image is placed relative to the place rectangle, not the shape. With place left
            // 2 and imageX -3 its column 0 would fall on x = -1, so the first pixel of the cell, x
            // = 2, shows image column 3.
            const int32_t ix = x - (placeRect.left + imageX), iy = y - (placeRect.top + imageY);
            if (ix < 0 || iy < 0 || ix >= image->width || iy >= image->height) continue;
            const uint8_t* s = PixelAt(image, ix, iy);
            const int a = s[3];
            for (int c = 0; c < 3; c++)
                p[c] = (uint8_t)((p[c] * (255 - a) + s[c] * a) / 255);
        }
    }
}

// One fill, with both rectangles inclusive. Radius -1 passes no shape at all, while radius 0
// passes a shape that must act as a plain rectangle; the two go through different conditions.
struct FillCase {
    const char* name;
    uint8_t transparency;
    RECT shapeRect;
    RECT placeRect;
    int32_t radius; // -1: no shape
    int32_t penWidth;
    bool withImage;
    int32_t imageX, imageY;
};

class FillShapedTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillShapedTest, MatchesTheFormulaOverTheWholePicture) {
    const FillCase c = GetParam();
    CornerShape shape = {};
    // MakeCornerShape and FreeCornerShape are called under the same condition, so a case without a
    // shape calls neither.
    if (c.radius >= 0) MakeCornerShape(&shape, c.radius, c.penWidth);
    const CornerShape* shapePtr = c.radius >= 0 ? &shape : nullptr;
    const FillColor fill = {40, 180, 250, c.transparency};
    for (uint32_t seed = 1; seed <= 2; seed++) {
        DibPtr target = MakePicture(13, 11, 24, seed);
        DibPtr image = MakePicture(6, 5, 32, seed + 50);
        testpics::FillRandomWithAlphaMix(image.get(), seed + 50);
        const DIB* imagePtr = c.withImage ? image.get() : nullptr;
        DibPtr expected = Clone(target.get());
        ReferenceFillShaped(expected.get(), fill, c.shapeRect, c.placeRect, shapePtr, c.imageX, c.imageY,
                            imagePtr);
        FillShaped(target.get(), fill, &c.shapeRect, &c.placeRect, shapePtr, c.imageX, c.imageY, imagePtr);
        // A non-fatal check lets the test run on to FreeCornerShape after a mismatch; a fatal one
        // would return from the test body before it.
        EXPECT_EQ(Snapshot(target.get()), Snapshot(expected.get())) << "seed " << seed;
    }
    if (c.radius >= 0) FreeCornerShape(&shape);
}

// Inclusive bounds: kWhole covers the 13 by 11 test picture exactly, and kCell is 9 by 9 pixels
// with a border left around it that must stay untouched.
const RECT kWhole = {0, 0, 12, 10};
const RECT kCell = {2, 1, 10, 9};

// Transparencies 1 and 254 sit next to the extremes, where a shortcut taken for 0 or 255 must not
// apply. ImageBeyondCell starts its 6 by 5 image at (2 + 5, 1 + 6) = (7, 7), so it would reach
// (12, 11) but is cut at the cell's (10, 9). Overlapping leaves columns 4 to 7 and rows 3 to 6
// common to both rectangles.
INSTANTIATE_TEST_SUITE_P(
    Cells, FillShapedTest,
    ::testing::Values(
        FillCase{"Opaque", 0, kWhole, kWhole, -1, 0, false, 0, 0},
        FillCase{"Clear", 255, kWhole, kWhole, -1, 0, false, 0, 0},
        FillCase{"Half", 128, kCell, kCell, -1, 0, false, 0, 0},
        FillCase{"AlmostOpaque", 1, kCell, kCell, -1, 0, false, 0, 0},
        FillCase{"AlmostClear", 254, kCell, kCell, -1, 0, false, 0, 0},
        FillCase{"ImageOnly", 255, kCell, kCell, -1, 0, true, 1, 2},
        FillCase{"FillAndImage", 100, kCell, kCell, -1, 0, true, 0, 0},
        FillCase{"ImageLeftOfCell", 60, kCell, kCell, -1, 0, true, -3, -2},
        FillCase{"ImageBeyondPicture", 60, kWhole, kWhole, -1, 0, true, 9, 8},
        FillCase{"ImageBeyondCell", 60, kCell, kCell, -1, 0, true, 5, 6},
        FillCase{"ShapeLargerThanPlace", 30, kWhole, kCell, -1, 0, false, 0, 0},
        FillCase{"PlaceLargerThanShape", 30, kCell, kWhole, -1, 0, true, 0, 0},
        FillCase{"Overlapping", 30, RECT{1, 1, 7, 6}, RECT{4, 3, 11, 9}, -1, 0, true, -1, 0},
        FillCase{"Disjoint", 0, RECT{0, 0, 3, 3}, RECT{5, 5, 8, 8}, -1, 0, true, 0, 0},
        FillCase{"OutsidePicture", 0, RECT{-9, -9, -2, -2}, RECT{-9, -9, -2, -2}, -1, 0, false, 0, 0},
        FillCase{"ClippedByPicture", 70, RECT{-3, -2, 20, 15}, RECT{-3, -2, 20, 15}, -1, 0, true, 2, 3},
        FillCase{"SinglePixel", 0, RECT{4, 4, 4, 4}, kWhole, -1, 0, false, 0, 0},
        FillCase{"RoundedOpaque", 0, kCell, kCell, 3, 0, false, 0, 0},
        FillCase{"RoundedWithPen", 90, kWhole, kWhole, 4, 2, true, 3, 3},
        FillCase{"RoundedOddPen", 90, kWhole, kWhole, 3, 3, false, 0, 0},
        FillCase{"RoundedClipped", 20, RECT{-2, -1, 14, 12}, kWhole, 4, 0, true, 0, 0},
        FillCase{"RadiusZeroIsSquare", 0, kCell, kCell, 0, 2, false, 0, 0}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// Rows wide enough that the fill runs over whole groups of pixels at once,
// with the odd pixels left over at both ends of a rounded row.
class WideFillShapedTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(WideFillShapedTest, MatchesTheFormulaOverTheWholePicture) {
    // Follows the same steps as the narrow test, but with one fixed picture per bit count in place
    // of several seeds.
    const FillCase c = GetParam();
    CornerShape shape = {};
    if (c.radius >= 0) MakeCornerShape(&shape, c.radius, c.penWidth);
    const CornerShape* shapePtr = c.radius >= 0 ? &shape : nullptr;
    const FillColor fill = {7, 130, 251, c.transparency};
    DibPtr image = MakePicture(53, 6, 32, 4);
    testpics::FillRandomWithAlphaMix(image.get(), 4);
    const DIB* imagePtr = c.withImage ? image.get() : nullptr;
    // A 32-bit target is filled alike and keeps its fourth bytes.
    for (int32_t bits : {24, 32}) {
        DibPtr target = MakePicture(71, 9, bits, 3);
        DibPtr expected = Clone(target.get());
        ReferenceFillShaped(expected.get(), fill, c.shapeRect, c.placeRect, shapePtr, c.imageX, c.imageY, imagePtr);
        FillShaped(target.get(), fill, &c.shapeRect, &c.placeRect, shapePtr, c.imageX, c.imageY, imagePtr);
        // The snapshots cover the 32-bit target too, so a fill that changed the fourth byte of a
        // pixel would fail here although the three colour channels were right.
        EXPECT_EQ(Snapshot(target.get()), Snapshot(expected.get())) << bits << "-bit target";
    }
    if (c.radius >= 0) FreeCornerShape(&shape);
}

// kWideWhole covers the 71 by 9 picture, an odd width. kWideCell spans columns 3 to 66, which is
// 64 pixels beginning away from the start of the row.
const RECT kWideWhole = {0, 0, 70, 8};
const RECT kWideCell = {3, 1, 66, 8};

// The image is 53 pixels wide, so in RoundedWithImage it spans columns 8 to 60 of a cell running
// from 3 to 66, and rows there switch from fill alone to fill with image and back. ImageOnly has a
// fully transparent fill but a radius of 2, which shows that rounding cuts the image as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, WideFillShapedTest,
    ::testing::Values(FillCase{"Opaque", 0, kWideWhole, kWideWhole, -1, 0, false, 0, 0},
                      FillCase{"Half", 128, kWideCell, kWideCell, -1, 0, false, 0, 0},
                      FillCase{"AlmostClear", 254, kWideWhole, kWideCell, -1, 0, false, 0, 0},
                      FillCase{"RoundedWithImage", 77, kWideCell, kWideCell, 4, 1, true, 5, 1},
                      FillCase{"RoundedEvenPen", 200, kWideWhole, kWideWhole, 3, 2, true, -2, 3},
                      FillCase{"ImageOnly", 255, kWideCell, kWideCell, 2, 0, true, 9, 0},
                      FillCase{"ClippedByPicture", 33, RECT{-5, -2, 80, 12}, RECT{-5, -2, 80, 12}, 4, 0, true, 20, 4}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

TEST(FillShaped, RectanglesAreInclusiveAndOpaqueFillPaintsTheColour) {
    DibPtr target(NewDIB(8, 6, 24));
    testpics::FillSolid(target.get(), 1, 2, 3);
    const RECT shapeRect = {2, 1, 5, 3};
    const RECT placeRect = {0, 0, 7, 5};
    // The colour members are given blue, green, red, transparency, so {200, 150, 100, 0} must read
    // back as RGB(100, 150, 200).
    FillShaped(target.get(), FillColor{200, 150, 100, 0}, &shapeRect, &placeRect, nullptr, 0, 0, nullptr);
    int painted = 0;
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 8; x++) {
            const bool inside = x >= 2 && x <= 5 && y >= 1 && y <= 3;
            const COLORREF expected = inside ? RGB(100, 150, 200) : RGB(3, 2, 1);
            EXPECT_EQ(testpics::ColorAt(target.get(), x, y), expected) << x << "," << y;
            painted += testpics::ColorAt(target.get(), x, y) == RGB(100, 150, 200);
        }
    }
    // Columns 2 to 5 and rows 1 to 3 make 4 * 3 = 12 pixels. Leaving out the right and bottom
    // edges would paint 3 * 2 = 6.
    EXPECT_EQ(painted, 4 * 3);
}

TEST(FillShaped, RoundedCornersLeaveTheCornerPixels) {
    CornerShape shape;
    MakeCornerShape(&shape, 4, 0);
    DibPtr target(NewDIB(20, 20, 24));
    testpics::FillSolid(target.get(), 0, 0, 0);
    // Inclusive, so it covers the whole 20 by 20 picture; a pixel left black is due to the
    // rounding and not to a border.
    const RECT rect = {0, 0, 19, 19};
    FillShaped(target.get(), FillColor{255, 255, 255, 0}, &rect, &rect, &shape, 0, 0, nullptr);
    // Corners untouched, edge middles and centre painted.
    const POINT untouched[] = {{0, 0}, {19, 0}, {0, 19}, {19, 19}, {1, 1}, {4, 0}, {0, 3}};
    // Some of these points touch the untouched ones: (5, 0) lies beside (4, 0) and (2, 2)
    // diagonally next to (1, 1). Together they fix the edge of the arc to the pixel, so a change
    // to the corner formula is likely to show here.
    const POINT painted[] = {{9, 0}, {0, 9}, {19, 9}, {9, 19}, {9, 9}, {5, 0}, {2, 2}};
    for (const POINT& p : untouched)
        EXPECT_EQ(testpics::ColorAt(target.get(), p.x, p.y), RGB(0, 0, 0));
    for (const POINT& p : painted)
        EXPECT_EQ(testpics::ColorAt(target.get(), p.x, p.y), RGB(255, 255, 255));
    FreeCornerShape(&shape);
}

// The fill is opaque and the rectangle covers the whole picture, so a call that did draw would
// show in the snapshot. The 24-bit target is of a supported format, which leaves the missing
// rectangle as the reason for nothing happening.
TEST(FillShaped, SixteenBitTargetOrMissingRectanglesDoNothing) {
    DibPtr target = MakePicture(6, 6, 16, 41);
    const std::vector<uint8_t> before = Snapshot(target.get());
    const RECT rect = {0, 0, 5, 5};
    FillShaped(target.get(), FillColor{1, 2, 3, 0}, &rect, &rect, nullptr, 0, 0, nullptr);
    EXPECT_EQ(Snapshot(target.get()), before);

    DibPtr target24 = MakePicture(6, 6, 24, 42);
    const std::vector<uint8_t> before24 = Snapshot(target24.get());
    FillShaped(target24.get(), FillColor{1, 2, 3, 0}, nullptr, &rect, nullptr, 0, 0, nullptr);
    FillShaped(target24.get(), FillColor{1, 2, 3, 0}, &rect, nullptr, nullptr, 0, 0, nullptr);
    FillShaped(nullptr, FillColor{1, 2, 3, 0}, &rect, &rect, nullptr, 0, 0, nullptr);
    EXPECT_EQ(Snapshot(target24.get()), before24);
}

// --- DrawTintedMask --------------------------------------------------------------

void ReferenceTintedMask(DIB* target, COLORREF color, const std::vector<uint8_t>& mask, int32_t maskWidth,
                         int32_t maskHeight, int32_t angle, int32_t x, int32_t y, int32_t invert) {
    // A COLORREF holds red in its lowest byte, whereas a pixel starts with blue, hence the
    // reversed order.
    const int colour[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    for (int32_t row = 0; row < target->height; row++) {
        for (int32_t col = 0; col < target->width; col++) {
            const int32_t i = row - y, j = col - x;
            if (i < 0 || i >= maskHeight || j < 0 || j >= maskWidth) continue;
            // Mask rows follow each other without padding, one byte per pixel. An angle of 180
            // reverses each row but keeps the row order, so it mirrors left to right and does not
            // turn the mask upside down: at width 5, j = 0 reads column 4. Other angles read the
            // row as it is.
            const int m = mask[(size_t)i * maskWidth + (angle == 180 ? maskWidth - 1 - j : j)];
            // Mask value 0 leaves the pixel alone in both modes. This matters when inverted, where
            // the formula below would paint the full colour for m = 0; inverted drawing thus jumps
            // from nearly full colour at m = 1 to nothing at m = 0.
            if (m == 0) continue;
            uint8_t* p = PixelAt(target, col, row);
            for (int c = 0; c < 3; c++) {
                // Inverting swaps the two weights, so a high mask value then keeps the target
                // instead of covering it. Any non-zero invert counts.
                p[c] = invert ? (uint8_t)((p[c] * m + colour[c] * (255 - m)) / 255)
                              : (uint8_t)((p[c] * (255 - m) + colour[c] * m) / 255);
            }
        }
    }
}

// One placement of a 5 by 4 mask on a 9 by 7 target. A colour with its top bit set stands for a
// system colour, whose index is in the other 31 bits.
struct TintCase {
    const char* name;
    int32_t x, y, angle, invert;
    ColorValue color;
};

class DrawTintedMaskTest : public ::testing::TestWithParam<TintCase> {};

TEST_P(DrawTintedMaskTest, MatchesTheFormulaOverTheWholePicture) {
    const TintCase c = GetParam();
    const int32_t maskWidth = 5, maskHeight = 4;
    std::vector<uint8_t> mask(maskWidth * maskHeight);
    testpics::Lcg lcg(77);
    for (uint8_t& m : mask) {
        const uint32_t r = lcg.Next();
        // Sends about a third of the mask to 0 and a third to 255, values that random bytes would
        // seldom hit, and the rest to a byte taken from higher bits of the number.
        m = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : (uint8_t)(r >> 8);
    }
    // A system colour is looked up here straight from the system.
    const COLORREF resolved = (c.color & 0x80000000u) ? GetSysColor((int)(c.color & 0x7FFFFFFF)) : c.color;
    for (int32_t bits : {24, 32}) {
        DibPtr target = MakePicture(9, 7, bits, 78);
        DibPtr expected = Clone(target.get());
        ReferenceTintedMask(expected.get(), resolved, mask, maskWidth, maskHeight, c.angle, c.x, c.y, c.invert);
        // The routine gets the colour value as given and must resolve a system colour itself,
        // while the reference has received the resolved one.
        DrawTintedMask(target.get(), c.color, mask.data(), maskWidth, maskHeight, c.angle, c.x, c.y, c.invert);
        EXPECT_EQ(Snapshot(target.get()), Snapshot(expected.get())) << bits << "-bit target";
    }
}

// MirroredClippedTopLeft checks that clipping happens before mirroring: at x = -3, target column 0
// has j = 3 and must read mask column 5 - 1 - 3 = 1. Outside and FarOutside place the mask so that
// it just misses the target at opposite corners. Angle 90 must give the same picture as angle 0.
INSTANTIATE_TEST_SUITE_P(
    Placements, DrawTintedMaskTest,
    ::testing::Values(TintCase{"Inside", 2, 1, 0, 0, RGB(250, 20, 90)},
                      TintCase{"Inverted", 2, 1, 0, 1, RGB(250, 20, 90)},
                      TintCase{"InvertedAnyNonZero", 2, 1, 0, 5, RGB(250, 20, 90)},
                      TintCase{"Mirrored", 2, 1, 180, 0, RGB(250, 20, 90)},
                      TintCase{"MirroredInverted", 2, 1, 180, 1, RGB(10, 200, 30)},
                      TintCase{"OtherAngleNotMirrored", 2, 1, 90, 0, RGB(10, 200, 30)},
                      TintCase{"ClippedTopLeft", -2, -1, 0, 0, RGB(10, 200, 30)},
                      TintCase{"MirroredClippedTopLeft", -3, -2, 180, 0, RGB(10, 200, 30)},
                      TintCase{"ClippedBottomRight", 6, 5, 0, 0, RGB(10, 200, 30)},
                      TintCase{"MirroredClippedBottomRight", 7, 4, 180, 1, RGB(10, 200, 30)},
                      TintCase{"Outside", 9, 7, 0, 0, RGB(10, 200, 30)},
                      TintCase{"FarOutside", -5, -4, 0, 0, RGB(10, 200, 30)},
                      TintCase{"SystemColour", 1, 2, 0, 0, 0x80000005u},
                      TintCase{"SystemColourInverted", 1, 2, 180, 1, 0x80000008u}),
    [](const ::testing::TestParamInfo<TintCase>& info) { return info.param.name; });

// A hand-worked case that does not depend on the reference function, so a misreading shared by
// reference and routine would still show.
struct TintExample {
    const char* name;
    uint8_t mask[3];
    int32_t angle, invert;
    uint8_t expected[3]; // every channel of each of the three pixels
};

class DrawTintedMaskExampleTest : public ::testing::TestWithParam<TintExample> {};

// Black through a one-row mask onto white, worked out by hand.
TEST_P(DrawTintedMaskExampleTest, OneRow) {
    const TintExample c = GetParam();
    DibPtr target(NewDIB(3, 1, 24));
    testpics::FillSolid(target.get(), 255, 255, 255);
    // Black on white makes the formulas short: normal drawing gives 255 - m, inverted drawing
    // gives m, and a mask value of 0 leaves 255 in both.
    DrawTintedMask(target.get(), RGB(0, 0, 0), c.mask, 3, 1, c.angle, 0, 0, c.invert);
    for (int x = 0; x < 3; x++) {
        const uint8_t v = c.expected[x];
        EXPECT_EQ(testpics::ColorAt(target.get(), x, 0), RGB(v, v, v)) << "pixel " << x;
    }
}

// For Normal, mask 128 gives 255 * 127 / 255 = 127. MirroredInverted yields {255, 1, 255}, which
// reads the same in both directions and so can't prove the mirroring. The asymmetric case does:
// {254, 0, 2} reversed is {2, 0, 254}, giving 2, then 255 for the untouched pixel, then 254.
INSTANTIATE_TEST_SUITE_P(
    Examples, DrawTintedMaskExampleTest,
    ::testing::Values(TintExample{"Normal", {255, 0, 128}, 0, 0, {0, 255, 127}},
                      TintExample{"Mirrored", {255, 0, 128}, 180, 0, {127, 255, 0}},
                      TintExample{"Inverted", {255, 1, 0}, 0, 1, {255, 1, 255}},
                      TintExample{"MirroredInverted", {255, 1, 0}, 180, 1, {255, 1, 255}},
                      TintExample{"MirroredInvertedAsymmetric", {254, 0, 2}, 180, 1, {2, 255, 254}}),
    [](const ::testing::TestParamInfo<TintExample>& info) { return info.param.name; });

// --- DrawTextImage ------------------------------------------------------------------

class DrawTextImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without smoothing every text pixel is pure black on the work picture.
        font_ = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override { DeleteObject(font_); }

    // Which pixels the text covers: the same text drawn the same way, black on
    // white, inside the rectangle less one pixel on each side.
    std::vector<bool> TextPixels(int32_t width, int32_t height, const wchar_t* text, RECT rect, UINT format) {
        // Drawing on a separate white picture keeps the colours of the tested picture out of the
        // answer: a pixel belongs to the text exactly when it is no longer white.
        DibPtr work(NewDIB(width, height, 24));
        testpics::FillSolid(work.get(), 255, 255, 255);
        RECT inner = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        // The previous font is put back before the picture goes away, so font_ is no longer
        // selected into a device context when TearDown deletes it.
        HGDIOBJ old = SelectObject(work->dc, font_);
        SetBkMode(work->dc, TRANSPARENT);
        SetTextColor(work->dc, RGB(0, 0, 0));
        DrawTextW(work->dc, text, -1, &inner, format);
        SelectObject(work->dc, old);
        // GDI may hold drawing calls back in a batch. Without the flush the pixel memory read
        // below could still lack the text.
        GdiFlush();
        std::vector<bool> covered((size_t)width * height);
        for (int32_t y = 0; y < height; y++) {
            for (int32_t x = 0; x < width; x++)
                covered[(size_t)y * width + x] = PixelAt(work.get(), x, y)[2] == 0;
        }
        return covered;
    }

    // Owned by the fixture: made in SetUp for each test and deleted in TearDown, so a test may
    // pass it on but must not delete it.
    HFONT font_ = nullptr;
};

const COLORREF kInk = RGB(250, 240, 10);
const COLORREF kShadow = RGB(5, 60, 120);

// Writes four bytes, so p must point into a 32-bit picture. The alpha of 255 is part of the
// expected result: ink and shadow become opaque whatever the picture held before.
void PutColor(uint8_t* p, COLORREF color) {
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
    p[3] = 255;
}

// What every pixel should hold, independent of drawing order: text pixels
// carry the ink; any other pixel whose left or upper neighbour is text takes
// the shadow; then, when an overlay is given, non-text pixels combine it.
DibPtr ExpectedTextImage(const DIB* before, const DIB* overlay, const std::vector<bool>& text) {
    DibPtr expected = Clone(before);
    const int32_t w = before->width, h = before->height;
    // Checks just the lower bounds because it is asked about a pixel itself, its left and its
    // upper neighbour; x and y never run past the right or bottom edge.
    auto isText = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && text[(size_t)y * w + x]; };
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = PixelAt(expected.get(), x, y);
            // Leaving the loop body here keeps text pixels out of both later steps, so ink is
            // neither shadowed by a neighbouring text pixel nor tinted by the overlay.
            if (isText(x, y)) {
                PutColor(p, kInk);
                continue;
            }
            // The shadow falls one pixel right of and one pixel below the text, but not
            // diagonally. It also sets alpha to 255, which the overlay step below then reads, so
            // this order matters.
            if (isText(x - 1, y) || isText(x, y - 1)) PutColor(p, kShadow);
            if (!overlay) continue;
            const uint8_t* o = PixelAt(overlay, x, y);
            // The remaining weight is a bitwise mask, not a product or a difference. If both
            // alphas are 0x10, kept is 0 and the old colour vanishes entirely, though the overlay
            // adds just 16 / 255 of its own. The channels are likewise joined with OR, which can't
            // carry past 255.
            const int a = o[3], kept = p[3] & ~a & 0xFF;
            for (int c = 0; c < 3; c++)
                p[c] = (uint8_t)(((p[c] * kept) / 255) | ((o[c] * a) / 255));
            p[3] = (uint8_t)(p[3] | a);
        }
    }
    return expected;
}

int CountTrue(const std::vector<bool>& v) {
    return (int)std::count(v.begin(), v.end(), true);
}

struct TextCase {
    const char* name;
    int32_t width, height;
    const wchar_t* text;
    RECT rect;
    UINT format;
    bool withOverlay;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DrawTextImageCases : public DrawTextImageTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DrawTextImageCases, TextShadowAndOverlay) {
    const TextCase c = GetParam();
    DibPtr target = MakePicture(c.width, c.height, 32, 61);
    DibPtr overlay = MakePicture(c.width, c.height, 32, 62);
    testpics::FillRandomWithAlphaMix(overlay.get(), 62);
    const std::vector<bool> text = TextPixels(c.width, c.height, c.text, c.rect, c.format);
    // An empty caption covers no pixels and is allowed to. For other captions an empty mask, for
    // example from text outside the picture, would let the comparison pass without testing ink or
    // shadow.
    if (*c.text) {
        ASSERT_GT(CountTrue(text), 0) << "the text must cover some pixels for the case to mean anything";
    }
    const DIB* overlayPtr = c.withOverlay ? overlay.get() : nullptr;
    // Has to be built before the call below, which changes the target it is cloned from.
    DibPtr expected = ExpectedTextImage(target.get(), overlayPtr, text);

    DrawTextImage(target.get(), overlayPtr, c.text, &c.rect, font_, kInk, kShadow, c.format);

    for (int32_t y = 0; y < c.height; y++) {
        for (int32_t x = 0; x < c.width; x++) {
            // Compares all four bytes, so a wrong alpha fails like a wrong colour.
            ASSERT_EQ(memcmp(PixelAt(target.get(), x, y), PixelAt(expected.get(), x, y), 4), 0)
                << "pixel " << x << "," << y << (text[(size_t)y * c.width + x] ? " (text)" : "");
        }
    }
}

// The rectangles of the two edge cases reach outside their pictures on purpose, so that glyphs and
// their shadows are cut by the picture itself and not just by the rectangle.
INSTANTIATE_TEST_SUITE_P(
    Captions, DrawTextImageCases,
    ::testing::Values(
        TextCase{"TopLeft", 40, 20, L"Hi 42", RECT{0, 0, 40, 20}, DT_LEFT | DT_TOP | DT_SINGLELINE, false},
        TextCase{"TopLeftOverlay", 40, 20, L"Hi 42", RECT{0, 0, 40, 20}, DT_LEFT | DT_TOP | DT_SINGLELINE,
                 true},
        TextCase{"Centred", 48, 24, L"75%", RECT{0, 0, 48, 24}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true},
        TextCase{"RightAligned", 48, 24, L"MB", RECT{0, 0, 48, 24}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
                 false},
        // Text running into the right and bottom edges: shadow there is cut.
        TextCase{"AtTheEdges", 14, 10, L"WM", RECT{2, -2, 30, 20}, DT_LEFT | DT_BOTTOM | DT_SINGLELINE, true},
        // Text starting left of the picture reaches column 0; its shadow
        // below lands there too.
        TextCase{"AtTheLeftEdge", 20, 16, L"Mw", RECT{-5, -3, 30, 20}, DT_LEFT | DT_TOP | DT_SINGLELINE,
                 false},
        TextCase{"EmptyTextOnlyOverlay", 16, 8, L"", RECT{0, 0, 16, 8}, DT_LEFT, true}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST_F(DrawTextImageTest, TextPixelsAndTheirShadowWithoutOverlay) {
    const int32_t w = 40, h = 20;
    const RECT rect = {0, 0, w, h};
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE;
    DibPtr target(NewDIB(w, h, 32));
    // The alpha of 4 is far from the 255 that ink and shadow carry, so an untouched pixel can be
    // told from a drawn one by its fourth byte as well.
    testpics::FillSolid(target.get(), 1, 2, 3, 4);
    const std::vector<bool> text = TextPixels(w, h, L"Ok", rect, format);
    ASSERT_GT(CountTrue(text), 0);
    DrawTextImage(target.get(), nullptr, L"Ok", &rect, font_, kInk, kShadow, format);

    int ink = 0, shadow = 0;
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            const uint8_t* p = PixelAt(target.get(), x, y);
            const COLORREF color = RGB(p[2], p[1], p[0]);
            if (text[(size_t)y * w + x]) {
                EXPECT_EQ(color, kInk) << x << "," << y;
                EXPECT_EQ(p[3], 255);
                ink++;
            } else if ((x > 0 && text[(size_t)y * w + x - 1]) || (y > 0 && text[(size_t)(y - 1) * w + x])) {
                EXPECT_EQ(color, kShadow) << x << "," << y;
                EXPECT_EQ(p[3], 255);
                shadow++;
            } else {
                EXPECT_EQ(color, RGB(3, 2, 1)) << x << "," << y;
                EXPECT_EQ(p[3], 4);
            }
            // The rectangle is narrowed by one pixel: nothing is drawn in row or column 0.
            if (x == 0 || y == 0) {
                EXPECT_NE(color, kInk) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(ink, CountTrue(text));
    // Guards against a vacuous pass: without this, a mask that led to no shadow pixels would leave
    // the shadow checks above unused.
    EXPECT_GT(shadow, 0);
}

TEST_F(DrawTextImageTest, OverlayCombinationOnAPlainPicture) {
    // Hand-worked: P = (200, 100, 50) alpha 0xF0, O = (90, 180, 255) alpha 0x3C.
    // p & ~a = 0xC0 = 192, so each channel is (P*192/255) | (O*60/255):
    // blue (150 | 21) = 151, green (75 | 42) = 107, red (37 | 60) = 61;
    // alpha 0xF0 | 0x3C = 0xFC.
    DibPtr target(NewDIB(3, 2, 32));
    DibPtr overlay(NewDIB(3, 2, 32));
    testpics::FillSolid(target.get(), 200, 100, 50, 0xF0);
    testpics::FillSolid(overlay.get(), 90, 180, 255, 0x3C);
    const RECT rect = {0, 0, 3, 2};
    // The empty text leaves neither ink nor shadow, so all six pixels go through the overlay step
    // alone and must be equal. The blue value also tells OR from addition: 150 + 21 would be 171,
    // not 151.
    DrawTextImage(target.get(), overlay.get(), L"", &rect, font_, kInk, kShadow, DT_LEFT);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 3; x++) {
            const uint8_t* p = PixelAt(target.get(), x, y);
            EXPECT_EQ(p[0], 151);
            EXPECT_EQ(p[1], 107);
            EXPECT_EQ(p[2], 61);
            EXPECT_EQ(p[3], 0xFC);
        }
    }
}

// Text drawing stores an alpha for each pixel, so a 24-bit target is refused here although
// FillShaped, DrawMasked and DrawTintedMask accept one. The text and rectangle are valid, which
// leaves the bit count as the reason for the unchanged picture.
TEST_F(DrawTextImageTest, NonThirtyTwoBitTargetDoesNothing) {
    DibPtr target = MakePicture(20, 10, 24, 71);
    const std::vector<uint8_t> before = Snapshot(target.get());
    const RECT rect = {0, 0, 20, 10};
    DrawTextImage(target.get(), nullptr, L"Ab", &rect, font_, kInk, kShadow, DT_LEFT);
    EXPECT_EQ(Snapshot(target.get()), before);
}

} // namespace
