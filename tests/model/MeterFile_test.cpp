// The meter file: reading, writing, damaged files and saves that fail.
#include "FileStream.h"
#include "Meter.h"
#include "TempFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>
#include <wchar.h>

namespace {

using testpics::BitCount;
using testpics::Lcg;
using testpics::MakePicture;
using testpics::Snapshot;
using FileBytes = std::vector<uint8_t>;

// unique_ptr calls this for non-null pointers only. Wrapping a call as in MeterPtr(ReadMeter(...))
// and comparing it with nullptr therefore also releases a meter that came back against
// expectation.
struct MeterDeleter {
    void operator()(Meter* meter) const { FreeMeter(meter); }
};
using MeterPtr = std::unique_ptr<Meter, MeterDeleter>;

// ---------------------------------------------------------------- helpers

// Each test works in a folder of its own, removed with all it holds.
class MeterFileTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on without its folder.
    void SetUp() override { ASSERT_TRUE(FileIsThere(folder_.path())); }
    std::wstring PathOf(const wchar_t* name) const { return folder_.File(name); }

    // gtest builds a new fixture object for each test, so no file passes from one test to the
    // next.
    TempFolder folder_;
};

// Reads four bytes, lowest first: AA BB CC DD gives 0xDDCCBBAA. The casts come before the shifts
// because a plain byte is promoted to int, where 0xDD << 24 would not fit. The caller must see to
// it that at + 3 is inside the vector.
uint32_t U32At(const FileBytes& bytes, size_t at) {
    return (uint32_t)bytes[at] | (uint32_t)bytes[at + 1] << 8 | (uint32_t)bytes[at + 2] << 16 |
           (uint32_t)bytes[at + 3] << 24;
}

// Saves as the editor does; true when both calls say they succeeded.
bool Save(const std::wstring& path, const Meter* meter, const std::vector<DIB*>& pictures) {
    // The results go into two variables first, so the second call runs even when the first failed.
    // With both calls inside one && expression, the tests would not see what WriteMeterImages does
    // after a failed WriteMeter.
    const bool design = WriteMeter(path.c_str(), meter);
    const bool images = WriteMeterImages(path.c_str(), pictures.data(), (int32_t)pictures.size());
    return design && images;
}

// The result borrows the pictures, so the vector of DibPtr must outlive it. A null DibPtr stays a
// null entry, which stands for a missing picture.
std::vector<DIB*> Raw(const std::vector<DibPtr>& pictures) {
    std::vector<DIB*> raw;
    for (const DibPtr& p : pictures) raw.push_back(p.get());
    return raw;
}

// The ASSERT lines leave only this function; the calling test carries on. They guard the
// dereferences that follow them, including the read of the pixels for Snapshot.
void ExpectSamePicture(const DIB* expected, const DIB* actual) {
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(actual, nullptr);
    EXPECT_EQ(actual->width, expected->width);
    EXPECT_EQ(actual->height, expected->height);
    EXPECT_EQ(BitCount(actual), BitCount(expected));
    ASSERT_NE(actual->bits, nullptr);
    EXPECT_EQ(Snapshot(actual), Snapshot(expected));
}

// The small meter of the hand-built file below.
MeterPtr SmallMeter() {
    MeterPtr m(NewMeter());
    m->flags = 0x12;
    m->kind = 2;
    m->width = 2;
    m->height = 1;
    // Four different values, so that any two margins swapped on the way to the file or back show
    // up.
    const int16_t margins[4] = {1, 2, 3, 4}; // left, top, right, bottom
    memcpy(m->textMargins, margins, sizeof(margins));
    m->fontSize = 8.0f;
    m->fontStyle = 1;
    // A heap copy of its own for each meter, not a pointer to the literal.
    m->fontName = _wcsdup(L"Ab");
    m->textColor = 0x00112233;
    m->strokeColor = 0x80000005;
    m->path = _wcsdup(L"C");
    return m;
}

// A 2 x 1 picture of 32 bits whose storage holds the bytes 1 to 8.
DibPtr SmallPicture() {
    // One row of 2 pixels of 4 bytes is 8 bytes, already a multiple of 4, so there is no padding
    // and the loop fills the storage exactly.
    DibPtr picture(NewDIB(2, 1, 32));
    EXPECT_NE(picture->bits, nullptr);
    // ASSERT cannot be used in a function that returns a value, and EXPECT does not stop, so the
    // write needs this check as well.
    if (picture->bits) {
        for (uint8_t i = 0; i < 8; i++) picture->bits[i] = (uint8_t)(i + 1);
    }
    return picture;
}

// SmallMeter with SmallPicture and a missing picture, put together by hand.
const FileBytes kSmallMeterHeader = {
    0x72, 0x19, 0x12, 0x19,                               // magic number
    0x00, 0xC9,                                           // section 201
    0x14, 0x12,                                           // flags
    0x12, 0x02,                                           // kind
    0x05, 0x02,                                           // width
    0x06, 0x01,                                           // height
    0x16, 0x01, 0x00, 0x03, 0x00, 0x02, 0x00, 0x04, 0x00, // margins: left, right, top, bottom
    0x0A, 0x00, 0x00, 0x00, 0x41,                         // font size 8.0
    0x0B, 0x01,                                           // font style
    0x0C, 0x04, 0x00, 0x41, 0x00, 0x62, 0x00,             // font name "Ab"
    0x0D, 0x33, 0x22, 0x11, 0x00,                         // text colour
    0x10, 0x05, 0x00, 0x00, 0x80,                         // stroke colour, a system colour
    0x20, 0x02, 0x00, 0x43, 0x00,                         // path "C"
    0xFF, 0xC9,                                           // end of section 201
};
// A record is the bit count, width and height in a byte each, a four-byte pixel size and the
// pixels: 7 + 8 = 15 bytes here. The header above takes 54 bytes (0x36), so the empty record lands
// at 0x36 + 15 = 0x45. A change in the header's length makes both offsets wrong.
const FileBytes kSmallMeterPictures = {
    0x20, 0x02, 0x01, 0x08, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // at 0x36
    0x00,                                                                                     // at 0x45
    0x36, 0x00, 0x00, 0x00, 0x45, 0x00, 0x00, 0x00,                                           // offsets
    0x02,                                                                                     // count
    0x72, 0x19, 0x12, 0x19,                                                                   // magic number
};

// 54 bytes of header and 29 of pictures make 83, the size several tests below count with. The
// result is a fresh copy, so a test can damage it freely.
FileBytes SmallMeterFile() {
    FileBytes file = kSmallMeterHeader;
    file.insert(file.end(), kSmallMeterPictures.begin(), kSmallMeterPictures.end());
    return file;
}

// ---------------------------------------------------------------- the format

TEST_F(MeterFileTest, WritesTheFormatByteForByte) {
    const std::wstring path = PathOf(L"small.mlm");
    MeterPtr meter = SmallMeter();
    DibPtr picture = SmallPicture();

    // After the first call only the pending file exists, and it ends with the section. The offset
    // table, count and closing magic number come with the second call.
    WriteMeter(path.c_str(), meter.get());
    EXPECT_EQ(ReadBytes(PendingPathFor(path.c_str())), kSmallMeterHeader);
    // The null entry must come out as the single byte 0x00 at 0x45 and still count as a picture.
    DIB* pictures[] = {picture.get(), nullptr};
    WriteMeterImages(path.c_str(), pictures, 2);

    // The second call joins its part to the pending bytes and moves the whole to the final path,
    // so the result must equal both hand-built parts put together.
    EXPECT_EQ(ReadBytes(path), SmallMeterFile());
    EXPECT_FALSE(FileIsThere(PendingPathFor(path.c_str()))) << "the pending file was put in place";
}

// All fields are written even when zero; none is left out as a default. A string without text is
// its tag and a zero length.
TEST_F(MeterFileTest, AZeroMeterWritesZerosAndEmptyStrings) {
    const std::wstring path = PathOf(L"zero.mlm");
    MeterPtr meter(NewMeter());
    Save(path, meter.get(), {});
    const FileBytes expected = {
        0x72, 0x19, 0x12, 0x19, 0x00, 0xC9, 0x14, 0x00, 0x12, 0x00, 0x05, 0x00, 0x06, 0x00,
        0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // margins
        0x0A, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x00,
        0x0C, 0x00, 0x00,                                     // no font name
        0x0D, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00,
        0x20, 0x00, 0x00,                                     // no path
        0xFF, 0xC9,
        0x00, 0x72, 0x19, 0x12, 0x19,                         // no pictures
    };
    // The picture part shrinks to five bytes: a count of 0 and the magic number, with no table
    // between them.
    EXPECT_EQ(ReadBytes(path), expected);

    MeterPtr read(ReadMeter(path.c_str()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->imageCount, 0);
    EXPECT_EQ(read->imageOffsets, nullptr);
    // A stored string of length zero reads back as an empty string, while a string field absent
    // from the file leaves a null pointer, as the damaged files further down show.
    EXPECT_STREQ(read->fontName, L"");
    EXPECT_STREQ(read->path, L"");
}

TEST_F(MeterFileTest, ReadsAHandBuiltFile) {
    const std::wstring path = PathOf(L"small.mlm");
    ASSERT_TRUE(WriteBytes(path, SmallMeterFile()));

    MeterPtr m(ReadMeter(path.c_str()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flags, 0x12);
    EXPECT_EQ(m->kind, 2);
    EXPECT_EQ(m->width, 2);
    EXPECT_EQ(m->height, 1);
    // The file holds 1, 3, 2, 4 in its own order; the reader has to put the two middle values back
    // in their places in memory.
    EXPECT_EQ(m->textMargins[0], 1); // left
    EXPECT_EQ(m->textMargins[1], 2); // top
    EXPECT_EQ(m->textMargins[2], 3); // right
    EXPECT_EQ(m->textMargins[3], 4); // bottom
    EXPECT_EQ(m->fontSize, 8.0f);
    EXPECT_EQ(m->fontStyle, 1);
    EXPECT_STREQ(m->fontName, L"Ab");
    EXPECT_EQ(m->textColor, 0x00112233u);
    EXPECT_EQ(m->strokeColor, 0x80000005u);
    EXPECT_STREQ(m->path, L"C");
    // The file has no field for these two, so a meter just read must have them at zero.
    EXPECT_EQ(m->lastValue, 0u);
    EXPECT_EQ(m->lastPercent, 0);
    ASSERT_EQ(m->imageCount, 2);
    ASSERT_NE(m->imageOffsets, nullptr);
    // Offsets count from the start of the file, not from the start of the picture part.
    EXPECT_EQ(m->imageOffsets[0], 0x36u);
    EXPECT_EQ(m->imageOffsets[1], 0x45u);

    DibPtr first(ReadMeterImage(path.c_str(), m.get(), 0));
    DibPtr expected = SmallPicture();
    ExpectSamePicture(expected.get(), first.get());
    // The temporary DibPtr frees a picture that should not have been returned.
    EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), m.get(), 1)), nullptr) << "an empty record";
}

TEST_F(MeterFileTest, RoundTripKeepsEveryFieldAndPicture) {
    MeterPtr meter(NewMeter());
    meter->flags = 0x2E;
    meter->kind = 3;
    meter->width = 24;
    meter->height = 16;
    // -3 needs the sign kept and 300 needs both bytes, so a reader that narrowed the margins or
    // took them as unsigned would fail here.
    const int16_t margins[4] = {-3, 5, 7, 300};
    memcpy(meter->textMargins, margins, sizeof(margins));
    meter->fontSize = 9.5f;
    meter->fontStyle = 0x0F;
    // Characters outside ASCII, one of them above 0xFF, show that both bytes of each character are
    // kept.
    meter->fontName = _wcsdup(L"Tahoma \x00e9\x4e2d");
    meter->textColor = 0x00FF8040;
    meter->strokeColor = 0x80000012;
    meter->path = _wcsdup(L"\\Storage Card");

    std::vector<DibPtr> pictures;
    for (uint32_t i = 0; i < 4; i++) pictures.push_back(MakePicture(24, 16, 32, 100 + i));
    // 5 pixels of 3 bytes make 15, so each row has one byte of padding, which the stored size must
    // include.
    pictures.push_back(MakePicture(5, 3, 24, 7)); // rows padded to 4 bytes
    // 255 is the greatest width the record's single byte can hold.
    pictures.push_back(MakePicture(255, 1, 32, 8));
    const std::wstring first = PathOf(L"first.mlm");
    Save(first, meter.get(), Raw(pictures));

    MeterPtr read(ReadMeter(first.c_str()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->flags, meter->flags);
    EXPECT_EQ(read->kind, meter->kind);
    EXPECT_EQ(read->width, meter->width);
    EXPECT_EQ(read->height, meter->height);
    for (int i = 0; i < 4; i++) EXPECT_EQ(read->textMargins[i], margins[i]) << i;
    EXPECT_EQ(read->fontSize, meter->fontSize);
    EXPECT_EQ(read->fontStyle, meter->fontStyle);
    EXPECT_STREQ(read->fontName, meter->fontName);
    EXPECT_EQ(read->textColor, meter->textColor);
    EXPECT_EQ(read->strokeColor, meter->strokeColor);
    EXPECT_STREQ(read->path, meter->path);
    ASSERT_EQ(read->imageCount, pictures.size());

    std::vector<DibPtr> readPictures;
    for (size_t i = 0; i < pictures.size(); i++) {
        // emplace_back hands the raw pointer to a DibPtr, so the pictures stay alive for the
        // second save below.
        readPictures.emplace_back(ReadMeterImage(first.c_str(), read.get(), (int32_t)i));
        SCOPED_TRACE(i);
        ExpectSamePicture(pictures[i].get(), readPictures.back().get());
    }

    // What was read saves to the same bytes.
    const std::wstring second = PathOf(L"second.mlm");
    Save(second, read.get(), Raw(readPictures));
    const FileBytes firstBytes = ReadBytes(first);
    // Without this check two empty results would compare equal and the test would pass with
    // nothing saved.
    EXPECT_FALSE(firstBytes.empty());
    EXPECT_EQ(ReadBytes(second), firstBytes);
}

// ---------------------------------------------------------------- edge cases

TEST_F(MeterFileTest, WriteMeterAloneGivesNoValidMeter) {
    const std::wstring path = PathOf(L"meter.mlm");
    MeterPtr meter = SmallMeter();

    // Nothing yet at the path, and what was written so far lacks the tail.
    WriteMeter(path.c_str(), meter.get());
    EXPECT_FALSE(FileIsThere(path));
    const std::wstring pending = PendingPathFor(path.c_str());
    ASSERT_TRUE(FileIsThere(pending));
    // The pending file starts with a proper header but has neither count nor closing magic number,
    // so even when read directly it is refused.
    EXPECT_EQ(MeterPtr(ReadMeter(pending.c_str())), nullptr);

    // An earlier meter stays as it was until the pictures follow.
    DibPtr picture = SmallPicture();
    // This save begins with a new WriteMeter, which has to replace the pending file left by the
    // call above.
    Save(path, meter.get(), {picture.get()});
    const FileBytes before = ReadBytes(path);
    MeterPtr other(NewMeter());
    other->kind = 1;
    // From here the pending file holds the design of kind 1, while the file at the path must keep
    // kind 2 and its one picture.
    WriteMeter(path.c_str(), other.get());
    EXPECT_EQ(ReadBytes(path), before);
    MeterPtr read(ReadMeter(path.c_str()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->kind, 2);
    EXPECT_EQ(read->imageCount, 1);
}

TEST_F(MeterFileTest, ThreePicturesEndWithTheirOffsetsCountAndMagic) {
    const std::wstring path = PathOf(L"three.mlm");
    MeterPtr meter(NewMeter());
    meter->fontName = _wcsdup(L"Tahoma");
    std::vector<DibPtr> pictures;
    // The first record starts where the 60 bytes of the design end, at 0x3C. The second follows at
    // 60 + 71 = 131 (0x83) and the third at 131 + 31 = 162 (0xA2).
    pictures.push_back(MakePicture(4, 4, 32, 1)); // 7 + 64 bytes
    pictures.push_back(MakePicture(3, 2, 24, 2)); // 7 + 2 rows of 12
    pictures.push_back(MakePicture(1, 1, 32, 3)); // 7 + 4

    WriteMeter(path.c_str(), meter.get());
    // The magic number, the section's ends and the nine number fields take
    // 42 bytes; the font name 3 + 12, the empty path 3.
    EXPECT_EQ(ReadBytes(PendingPathFor(path.c_str())).size(), 60u);
    std::vector<DIB*> raw = Raw(pictures);
    WriteMeterImages(path.c_str(), raw.data(), 3);

    // The last record ends at 162 + 11 = 173; 12 bytes of offsets, the count and the magic number
    // bring the file to 190.
    const FileBytes bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 190u);
    // 17 bytes: three offsets of 4, one count byte and the 4 of the magic number.
    const FileBytes tail(bytes.end() - 17, bytes.end());
    const FileBytes expected = {0x3C, 0x00, 0x00, 0x00, 0x83, 0x00, 0x00, 0x00, 0xA2, 0x00,
                            0x00, 0x00, 0x03, 0x72, 0x19, 0x12, 0x19};
    EXPECT_EQ(tail, expected);
    // Each offset holds the start of a record: its bit count.
    EXPECT_EQ(bytes[0x3C], 32);
    // A wrong offset would most likely hit a pixel byte; the 24 between two 32s also shows that
    // the records are in the order given.
    EXPECT_EQ(bytes[0x83], 24);
    EXPECT_EQ(bytes[0xA2], 32);
}

TEST_F(MeterFileTest, PictureIndexOutsideTheMeterGivesNone) {
    const std::wstring path = PathOf(L"small.mlm");
    ASSERT_TRUE(WriteBytes(path, SmallMeterFile()));
    MeterPtr m(ReadMeter(path.c_str()));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->imageCount, 2);
    // The control case: this index works with the same file and meter, so each null result below
    // comes from the one argument that differs.
    ASSERT_NE(DibPtr(ReadMeterImage(path.c_str(), m.get(), 0)), nullptr);

    EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), m.get(), 2)), nullptr) << "index = imageCount";
    EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), m.get(), 255)), nullptr);
    EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), m.get(), -1)), nullptr);
    EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), nullptr, 0)), nullptr);
    EXPECT_EQ(DibPtr(ReadMeterImage(nullptr, m.get(), 0)), nullptr);
    EXPECT_EQ(DibPtr(ReadMeterImage(PathOf(L"missing.mlm").c_str(), m.get(), 0)), nullptr);

    // A count without a table, which ReadMeter itself does not produce. The index check alone
    // would let index 0 through, so the null table has to be noticed separately.
    MeterPtr noOffsets(NewMeter());
    noOffsets->imageCount = 2;
    EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), noOffsets.get(), 0)), nullptr);
}

TEST_F(MeterFileTest, MarginsAreStoredLeftRightTopBottom) {
    const std::wstring path = PathOf(L"margins.mlm");
    MeterPtr meter(NewMeter());
    const int16_t margins[4] = {1, 2, 3, 4}; // left, top, right, bottom
    memcpy(meter->textMargins, margins, sizeof(margins));
    Save(path, meter.get(), {});

    const FileBytes bytes = ReadBytes(path);
    // After the magic number and five two-byte fields.
    ASSERT_GT(bytes.size(), 23u);
    // 4 bytes of magic number and five fields of 2 put the margins' tag at byte 14; the tag and
    // four values of 2 bytes end before byte 23.
    const FileBytes field(bytes.begin() + 14, bytes.begin() + 23);
    const FileBytes expected = {0x16, 0x01, 0x00, 0x03, 0x00, 0x02, 0x00, 0x04, 0x00};
    EXPECT_EQ(field, expected);

    MeterPtr read(ReadMeter(path.c_str()));
    ASSERT_NE(read, nullptr);
    // The swap made when writing must be undone when reading; a swap on one side only would pass
    // one half of this test and fail the other.
    for (int i = 0; i < 4; i++) EXPECT_EQ(read->textMargins[i], margins[i]) << i;
}

TEST_F(MeterFileTest, MissingAndOversizedPicturesAreEmptyRecords) {
    const std::wstring path = PathOf(L"gaps.mlm");
    MeterPtr meter(NewMeter());
    DibPtr first = MakePicture(2, 2, 32, 1);
    // Width and height have one byte each in a record, so 256 would be stored as 0. Such a picture
    // is written as an empty record instead, which keeps the indexes of the pictures after it.
    DibPtr wide = MakePicture(256, 1, 32, 2);
    DibPtr tall = MakePicture(1, 256, 32, 3);
    DibPtr last = MakePicture(3, 3, 24, 4);
    Save(path, meter.get(), {first.get(), nullptr, wide.get(), tall.get(), last.get()});

    const FileBytes bytes = ReadBytes(path);
    MeterPtr m(ReadMeter(path.c_str()));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->imageCount, 5);
    // A 2 x 2 picture of 32 bits takes 7 + 16 bytes; each empty record one.
    for (int i = 1; i <= 3; i++) {
        SCOPED_TRACE(i);
        // For i = 1, 2 and 3 this gives 23, 24 and 25 bytes after the first record: its 7 + 16
        // bytes, then one byte for each empty record in between.
        EXPECT_EQ(m->imageOffsets[i], m->imageOffsets[0] + 23 + (i - 1));
        ASSERT_LT(m->imageOffsets[i], bytes.size());
        EXPECT_EQ(bytes[m->imageOffsets[i]], 0);
        EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), m.get(), i)), nullptr);
    }
    EXPECT_EQ(m->imageOffsets[4], m->imageOffsets[3] + 1);
    DibPtr readFirst(ReadMeterImage(path.c_str(), m.get(), 0));
    ExpectSamePicture(first.get(), readFirst.get());
    // The last picture keeps index 4 and its pixels although three empty records stand before it.
    DibPtr readLast(ReadMeterImage(path.c_str(), m.get(), 4));
    ExpectSamePicture(last.get(), readLast.get());
}

// A meter file that WriteMeter did not just write is extended where it
// stands: its pictures, offsets, count and magic number follow its end.
TEST_F(MeterFileTest, PicturesForAFileNotJustWrittenAreAppendedToIt) {
    const std::wstring path = PathOf(L"append.mlm");
    // The file holds the design section alone, without a tail. ReadMeter would refuse it, but its
    // beginning is enough for it to be extended.
    ASSERT_TRUE(WriteBytes(path, kSmallMeterHeader));
    DibPtr picture = SmallPicture();
    DIB* pictures[] = {picture.get(), nullptr};
    EXPECT_TRUE(WriteMeterImages(path.c_str(), pictures, 2));
    // The offsets come out as in the hand-built file because they start from the length the file
    // already had, 0x36.
    EXPECT_EQ(ReadBytes(path), SmallMeterFile());
    EXPECT_FALSE(FileIsThere(PendingPathFor(path.c_str())));

    // A second call appends again; the new table, at the end, is the one read.
    const FileBytes once = ReadBytes(path);
    DibPtr other = MakePicture(3, 3, 32, 5);
    DIB* more[] = {other.get()};
    EXPECT_TRUE(WriteMeterImages(path.c_str(), more, 1));
    const FileBytes twice = ReadBytes(path);
    ASSERT_GT(twice.size(), once.size());
    // The earlier pictures and their old table remain in the file as unused bytes; appending does
    // not rewrite them.
    EXPECT_EQ(FileBytes(twice.begin(), twice.begin() + (ptrdiff_t)once.size()), once);
    MeterPtr m(ReadMeter(path.c_str()));
    ASSERT_NE(m, nullptr);
    // The count is that of the last call alone, not 2 + 1: pictures added earlier can no longer be
    // reached through the new table.
    ASSERT_EQ(m->imageCount, 1);
    EXPECT_EQ(m->imageOffsets[0], 83u) << "the length of the file before";
    DibPtr read(ReadMeterImage(path.c_str(), m.get(), 0));
    ExpectSamePicture(other.get(), read.get());

    // Neither a pending design nor a meter file: nothing is made.
    const std::wstring none = PathOf(L"none.mlm");
    // Appending needs a file to start from; a failed call must not leave an empty one at either
    // path.
    EXPECT_FALSE(WriteMeterImages(none.c_str(), pictures, 2));
    EXPECT_FALSE(FileIsThere(none));
    EXPECT_FALSE(FileIsThere(PendingPathFor(none.c_str())));
}

// A pending file that no WriteMeter of this process wrote is what an
// interrupted save left: it is neither completed nor put in place.
TEST_F(MeterFileTest, APendingFileLeftByAnEarlierSaveIsNotCompleted) {
    const std::wstring path = PathOf(L"left.mlm");
    ASSERT_TRUE(WriteBytes(path, kSmallMeterHeader));
    // Kind 1 here against kind 2 in the header at the path, so the bytes at the end tell which of
    // the two designs was used.
    MeterPtr stale(NewMeter());
    stale->kind = 1;
    const std::wstring elsewhere = PathOf(L"elsewhere.mlm");
    ASSERT_TRUE(WriteMeter(elsewhere.c_str(), stale.get()));
    // The moved file is a complete and proper design, so its content gives no reason to refuse it.
    // Only the fact that the last WriteMeter was for another path tells it apart from a design
    // ready to be completed.
    ASSERT_TRUE(MoveFileW(PendingPathFor(elsewhere.c_str()).c_str(), PendingPathFor(path.c_str()).c_str()));

    DibPtr picture = SmallPicture();
    DIB* pictures[] = {picture.get(), nullptr};
    EXPECT_TRUE(WriteMeterImages(path.c_str(), pictures, 2));
    // The pictures went to the file standing at the path, and the left-over pending file gave way
    // to the working copy.
    EXPECT_EQ(ReadBytes(path), SmallMeterFile());
    EXPECT_FALSE(FileIsThere(PendingPathFor(path.c_str())));
}

// WriteMeter for one path, then pictures for another: the design waits for
// its own pictures, and the other file is extended where it stands.
TEST_F(MeterFileTest, TheDesignWaitsForThePicturesOfItsOwnPath) {
    const std::wstring designed = PathOf(L"designed.mlm"), standing = PathOf(L"standing.mlm");
    ASSERT_TRUE(WriteBytes(standing, kSmallMeterHeader));
    MeterPtr meter = SmallMeter();
    ASSERT_TRUE(WriteMeter(designed.c_str(), meter.get()));
    DibPtr picture = SmallPicture();
    DIB* pictures[] = {picture.get(), nullptr};
    // This call comes between the two halves of the other save. It must neither use up the waiting
    // design nor make the module forget which path it belongs to.
    EXPECT_TRUE(WriteMeterImages(standing.c_str(), pictures, 2));
    EXPECT_EQ(ReadBytes(standing), SmallMeterFile());
    // The waiting design can still be completed, which shows that the call above left it alone.
    EXPECT_TRUE(WriteMeterImages(designed.c_str(), pictures, 2));
    EXPECT_EQ(ReadBytes(designed), SmallMeterFile());
}

TEST_F(MeterFileTest, PicturesAreNotAppendedToWhatIsNoMeter) {
    const FileBytes text = {'h', 'e', 'l', 'l', 'o'};
    DibPtr picture = SmallPicture();
    DIB* pictures[] = {picture.get()};

    // A file that is no meter where the meter should be.
    const std::wstring standing = PathOf(L"text.mlm");
    // Five bytes without the magic number at their start. The file must stay exactly as it is,
    // since it may be something else entirely.
    ASSERT_TRUE(WriteBytes(standing, text));
    EXPECT_FALSE(WriteMeterImages(standing.c_str(), pictures, 1));
    EXPECT_EQ(ReadBytes(standing), text);
    EXPECT_FALSE(FileIsThere(PendingPathFor(standing.c_str())));

    // The pending design overwritten between the two calls.
    const std::wstring path = PathOf(L"design.mlm");
    MeterPtr meter(NewMeter());
    ASSERT_TRUE(WriteMeter(path.c_str(), meter.get()));
    // WriteMeter succeeded for this very path, so remembering the path is not enough: the second
    // call has to look at the start of the pending file again.
    ASSERT_TRUE(WriteBytes(PendingPathFor(path.c_str()), text));
    EXPECT_FALSE(WriteMeterImages(path.c_str(), pictures, 1));
    EXPECT_FALSE(FileIsThere(path));
    // A pending file that cannot be completed is removed, not left for the next save.
    EXPECT_FALSE(FileIsThere(PendingPathFor(path.c_str())));
}

TEST_F(MeterFileTest, MoreThan255PicturesSaveNothing) {
    const std::wstring path = PathOf(L"many.mlm");
    MeterPtr meter(NewMeter());
    std::vector<DIB*> pictures(256, nullptr);
    // Save calls WriteMeter first, so a pending design already exists when the pictures are
    // refused. The refusal has to remove it too.
    EXPECT_FALSE(Save(path, meter.get(), pictures));
    EXPECT_FALSE(FileIsThere(path));
    EXPECT_FALSE(FileIsThere(PendingPathFor(path.c_str())));

    // 255 is the most the count byte holds.
    pictures.resize(255);
    EXPECT_TRUE(Save(path, meter.get(), pictures));
    MeterPtr read(ReadMeter(path.c_str()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->imageCount, 255);
}

// ---------------------------------------------------------------- damaged files

FileBytes Patched(FileBytes bytes, size_t at, std::initializer_list<uint8_t> values) {
    // at() throws when the position is outside the vector, so a wrong position in a test fails
    // loudly instead of writing elsewhere. The vector came in by value, so the caller's bytes do
    // not change.
    for (uint8_t v : values) bytes.at(at++) = v;
    return bytes;
}

FileBytes Cut(FileBytes bytes, size_t size) {
    // resize would add zeros if the size were larger than the vector; callers pass a size up to
    // the present one.
    bytes.resize(size);
    return bytes;
}

// The same four bytes open and close the file, so a file of just these four must not pass as
// having both ends.
const FileBytes kMagic = {0x72, 0x19, 0x12, 0x19};

// Used to build files with no design section, where only the two ends and the records between them
// matter.
FileBytes Join(std::initializer_list<FileBytes> parts) {
    FileBytes all;
    for (const FileBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(MeterFileTest, FilesThatAreNoMeterGiveNone) {
    const FileBytes valid = SmallMeterFile();
    const struct {
        const char* name;
        FileBytes bytes;
    } cases[] = {
        {"empty", {}},
        {"only the magic number", kMagic},
        {"the magic number twice, no count", Join({kMagic, kMagic})},
        {"wrong first magic number", Patched(valid, 0, {0x73})},
        {"closing magic number missing", Cut(valid, valid.size() - 4)},
        {"closing magic number damaged", Patched(valid, valid.size() - 1, {0x18})},
        {"count larger than the file", Join({kMagic, {0xFF}, kMagic})},
        // 83 bytes hold the magic numbers, the count and at most 18 offsets.
        {"count of 19 in 83 bytes", Patched(valid, valid.size() - 5, {19})},
    };
    for (const auto& c : cases) {
        const std::wstring path = PathOf(L"damaged.mlm");
        // Each case overwrites the same path, so the cases must not depend on one another's bytes.
        ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.name;
        EXPECT_EQ(MeterPtr(ReadMeter(path.c_str())), nullptr) << c.name;
    }
    EXPECT_EQ(MeterPtr(ReadMeter(PathOf(L"missing.mlm").c_str())), nullptr);
    EXPECT_EQ(MeterPtr(ReadMeter(nullptr)), nullptr);
    EXPECT_EQ(MeterPtr(ReadMeter(folder_.path().c_str())), nullptr) << "a folder";
}

TEST_F(MeterFileTest, EveryTruncationOfAMeterFileGivesNone) {
    const FileBytes valid = SmallMeterFile();
    const std::wstring path = PathOf(L"cut.mlm");
    // The loop stops one byte short of the whole file, which is valid. A cut before the end leaves
    // other bytes where the closing magic number should be; a cut at 4 leaves one magic number
    // that must not serve for both ends.
    for (size_t size = 0; size < valid.size(); size++) {
        ASSERT_TRUE(WriteBytes(path, Cut(valid, size)));
        EXPECT_EQ(MeterPtr(ReadMeter(path.c_str())), nullptr) << size;
    }
}

TEST_F(MeterFileTest, TheCountDecidesHowMuchOfTheEndIsTheTable) {
    // 18 offsets fit in the 83 bytes: they are read from bytes 6 on, and none
    // of them lies in the two bytes before that.
    const std::wstring path = PathOf(L"count.mlm");
    const FileBytes valid = SmallMeterFile();
    ASSERT_EQ(valid.size(), 83u);
    // The count byte is at 83 - 5 = 78, and 18 offsets of 4 bytes reach back to 78 - 72 = 6. The
    // table now covers most of the design section.
    ASSERT_TRUE(WriteBytes(path, Patched(valid, valid.size() - 5, {18})));
    MeterPtr m(ReadMeter(path.c_str()));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->imageCount, 18);
    for (int32_t i = 0; i < 18; i++) {
        // A usable offset must lie after the opening magic number and before the table, so only 4
        // and 5 would do here. The rest become 0: even the true offsets 0x36 and 0x45, now entries
        // 16 and 17, lie past the table's start at 6.
        EXPECT_EQ(m->imageOffsets[i], 0u) << i;
        EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), m.get(), i)), nullptr) << i;
    }
    // The design is read forwards from the start of the file, independently of where the table is
    // taken to begin.
    EXPECT_EQ(m->kind, 2) << "the design is still read";
}

TEST_F(MeterFileTest, MagicNumbersAroundAnEmptyTailGiveAZeroMeter) {
    const std::wstring path = PathOf(L"bare.mlm");
    // Nine bytes, the shortest file accepted: two magic numbers and a count of 0. The missing
    // section is no reason to refuse it.
    ASSERT_TRUE(WriteBytes(path, Join({kMagic, {0x00}, kMagic})));
    MeterPtr m(ReadMeter(path.c_str()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->imageCount, 0);
    EXPECT_EQ(m->imageOffsets, nullptr);
    // Null, not empty: no string field was met in the file, unlike in the zero meter, where a
    // field of length 0 was stored.
    EXPECT_EQ(m->fontName, nullptr);
    EXPECT_EQ(m->path, nullptr);
    EXPECT_EQ(m->kind, 0);
    EXPECT_EQ(m->width, 0);
}

// A damaged design section gives what was read before the damage; the
// pictures, found from the end of the file, are still there.
TEST_F(MeterFileTest, DamagedSectionsKeepWhatWasReadBeforeTheDamage) {
    const FileBytes valid = SmallMeterFile();
    // 4 bytes of magic number, 10 of short fields, 9 of margins, 5 of font size and 2 of font
    // style come before it.
    const size_t fontNameAt = 30; // the tag-12 field
    ASSERT_EQ(valid[fontNameAt], 0x0C);
    const struct {
        const char* name;
        FileBytes bytes;
        bool designRead; // the fields before the font name
    } cases[] = {
        {"string longer than the file", Patched(valid, fontNameAt + 1, {0xFF, 0xFF}), true},
        {"invalid tag 23", Patched(valid, fontNameAt, {23}), true},
        {"invalid tag 33", Patched(valid, fontNameAt, {33}), true},
        {"section of another code", Patched(valid, 5, {0xCB}), false},
        {"no section start", Patched(valid, 4, {0x05}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = PathOf(L"section.mlm");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        MeterPtr m(ReadMeter(path.c_str()));
        // Only damage at the two ends of the file makes ReadMeter return nothing; damage in the
        // section still gives a meter.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->flags, c.designRead ? 0x12 : 0);
        EXPECT_EQ(m->kind, c.designRead ? 2 : 0);
        EXPECT_EQ(m->fontStyle, c.designRead ? 1 : 0);
        EXPECT_EQ(m->textMargins[1], c.designRead ? 2 : 0);
        EXPECT_EQ(m->fontName, nullptr);
        // Text colour and path follow the font name in the file. Reading stops at the damage and
        // does not look for the next good field, so they keep their zero values.
        EXPECT_EQ(m->textColor, 0u);
        EXPECT_EQ(m->path, nullptr);
        // The count and the table are found from the end of the file, so none of these patches
        // touches them.
        ASSERT_EQ(m->imageCount, 2);
        DibPtr picture(ReadMeterImage(path.c_str(), m.get(), 0));
        DibPtr expected = SmallPicture();
        ExpectSamePicture(expected.get(), picture.get());
    }
}

TEST_F(MeterFileTest, PicturesAtBadOffsetsOrWithBadRecordsGiveNone) {
    const FileBytes valid = SmallMeterFile();
    // 83 - 5 for the count and magic number - 8 for two offsets gives 70, where the first offset
    // is stored. Patching four bytes there redirects picture 0 and leaves picture 1 alone.
    const size_t table = valid.size() - 5 - 8;
    // From here +0 is the bit count, +1 the width, +2 the height and +3 the lowest byte of the
    // size. With width 3 the row takes 12 bytes against a stated 8; with 20 bits a pixel the size
    // still agrees, so the bit count has to be checked by itself.
    const size_t record = 0x36;
    const struct {
        const char* name;
        FileBytes bytes;
    } cases[] = {
        {"offset inside the magic number", Patched(valid, table, {0x02, 0x00, 0x00, 0x00})},
        {"offset at the table", Patched(valid, table, {(uint8_t)table, 0x00, 0x00, 0x00})},
        {"offset at the count", Patched(valid, table, {(uint8_t)(table + 8), 0x00, 0x00, 0x00})},
        {"offset past the end", Patched(valid, table, {0x00, 0x00, 0x01, 0x00})},
        {"offset beyond 2 GiB", Patched(valid, table, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"size disagrees with the picture", Patched(valid, record + 3, {0x0C})},
        {"width disagrees with the size", Patched(valid, record + 1, {0x03})},
        {"zero width", Patched(valid, record + 1, {0x00})},
        {"zero height", Patched(valid, record + 2, {0x00})},
        {"no such bit count", Patched(valid, record, {20})}, // 2 pixels of 20 bits: 8 bytes a row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = PathOf(L"pictures.mlm");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        MeterPtr m(ReadMeter(path.c_str()));
        ASSERT_NE(m, nullptr);
        // A bad picture is found only when it is read: the meter itself is accepted and keeps its
        // count.
        ASSERT_EQ(m->imageCount, 2);
        EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), m.get(), 0)), nullptr);
    }
}

// A record whose stated size is right for its header but whose pixels would
// come partly from the offset table.
TEST_F(MeterFileTest, ARecordRunningIntoTheOffsetTableGivesNone) {
    const std::wstring path = PathOf(L"overlap.mlm");
    // The record starts at 4 and its pixels at 11. Four pixel bytes would end at 15, but the table
    // begins at 13.
    const FileBytes bytes = Join({kMagic,
                              {0x20, 0x01, 0x01, 0x04, 0x00, 0x00, 0x00, 0xAA, 0xBB}, // 2 of 4 pixel bytes
                              {0x04, 0x00, 0x00, 0x00, 0x01},
                              kMagic});
    ASSERT_TRUE(WriteBytes(path, bytes));
    MeterPtr m(ReadMeter(path.c_str()));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->imageCount, 1);
    EXPECT_EQ(DibPtr(ReadMeterImage(path.c_str(), m.get(), 0)), nullptr);

    // With all four bytes before the table it is a picture.
    const FileBytes whole = Join({kMagic,
                              {0x20, 0x01, 0x01, 0x04, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD},
                              {0x04, 0x00, 0x00, 0x00, 0x01},
                              kMagic});
    ASSERT_TRUE(WriteBytes(path, whole));
    // reset releases the meter of the first file before the pointer is used for the second.
    m.reset(ReadMeter(path.c_str()));
    ASSERT_NE(m, nullptr);
    DibPtr picture(ReadMeterImage(path.c_str(), m.get(), 0));
    ASSERT_NE(picture, nullptr);
    // The lowest byte of the value is the first pixel byte in the file, so the pixels were copied
    // in file order.
    EXPECT_EQ(U32At(Snapshot(picture.get()), 0), 0xDDCCBBAAu);
}

// ---------------------------------------------------------------- failed saves

class MeterSaveTest : public MeterFileTest {
  protected:
    void SetUp() override {
        MeterFileTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the set-up would go on with no folder.
        if (HasFatalFailure()) return;
        path_ = PathOf(L"kept.mlm");
        pending_ = PendingPathFor(path_.c_str());
        MeterPtr old = SmallMeter();
        oldPicture_ = SmallPicture();
        Save(path_, old.get(), {oldPicture_.get()});
        // Kept as the measure for ExpectOldMeter. If it were empty, a lost file could pass for an
        // unchanged one, hence the assertion after it.
        before_ = ReadBytes(path_);
        ASSERT_FALSE(before_.empty());
        newMeter_.reset(NewMeter());
        // Kind, font name and picture count all differ from the old meter, so a half-finished
        // replacement can be told from either.
        newMeter_->kind = 1;
        newMeter_->fontName = _wcsdup(L"Other");
        newPicture_ = MakePicture(8, 8, 32, 9);
    }

    // The same picture is passed twice to give a count of 2, where the old file and AppendNew give
    // 1.
    bool SaveNew() { return Save(path_, newMeter_.get(), {newPicture_.get(), newPicture_.get()}); }

    // Pictures added to the meter file where it stands, without WriteMeter.
    bool AppendNew() {
        // With no pending design waiting for path_, WriteMeterImages takes the route that copies
        // the standing file and extends the copy.
        DIB* pictures[] = {newPicture_.get()};
        return WriteMeterImages(path_.c_str(), pictures, 1);
    }

    // The old file is there byte for byte and reads as the old meter.
    void ExpectOldMeter() {
        EXPECT_EQ(ReadBytes(path_), before_);
        // Reading the file again also shows that no handle left open by the failed save blocks it.
        MeterPtr m(ReadMeter(path_.c_str()));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->kind, 2);
        EXPECT_STREQ(m->fontName, L"Ab");
        ASSERT_EQ(m->imageCount, 1);
        DibPtr picture(ReadMeterImage(path_.c_str(), m.get(), 0));
        ExpectSamePicture(oldPicture_.get(), picture.get());
    }

    // The next save, with nothing in the way, succeeds.
    void ExpectNextSaveWorks() {
        // Called at the end of a test, after the obstacle is gone. It shows that a failed save
        // leaves nothing behind, on disk or in memory, that spoils the next one.
        EXPECT_TRUE(SaveNew());
        MeterPtr m(ReadMeter(path_.c_str()));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->kind, 1);
        EXPECT_EQ(m->imageCount, 2);
        EXPECT_FALSE(FileIsThere(pending_));
    }

    // path_ is the meter file every test tries to replace; pending_ is the name its new content is
    // built under, and most obstacles are put at one of the two.
    std::wstring path_, pending_;
    FileBytes before_;
    DibPtr oldPicture_, newPicture_;
    MeterPtr newMeter_;
};

TEST_F(MeterSaveTest, AFolderWhereThePendingFileGoes) {
    // A folder of that name keeps a file from being created there, so WriteMeter already fails.
    ASSERT_TRUE(CreateDirectoryW(pending_.c_str(), nullptr));
    EXPECT_FALSE(SaveNew());
    // Save still makes its second call after the failed first one. The unchanged bytes show that
    // this call did not append the new pictures to the old design instead.
    ExpectOldMeter();
    // Extending the standing file builds its copy under the same pending name, so the folder stops
    // this route as well.
    EXPECT_FALSE(AppendNew());
    ExpectOldMeter();
    ASSERT_TRUE(RemoveDirectoryW(pending_.c_str()));
    ExpectNextSaveWorks();
}

TEST_F(MeterSaveTest, ThePendingFileHeldOpenBeforeTheSave) {
    // A share mode of 0 refuses every other open, for deleting too, while the handle exists.
    // CREATE_NEW also makes sure that the set-up left no pending file.
    HANDLE holder = CreateFileW(pending_.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SaveNew());
    EXPECT_FALSE(AppendNew());
    // The empty file stays on disk after this, since it could not be deleted while held. The next
    // save has to overwrite it.
    CloseHandle(holder);
    ExpectOldMeter();
    ExpectNextSaveWorks();
}

TEST_F(MeterSaveTest, ThePendingFileHeldOpenBetweenTheCalls) {
    // The first half must succeed here, so that the failure falls between a finished design and
    // its pictures.
    EXPECT_TRUE(WriteMeter(path_.c_str(), newMeter_.get()));
    HANDLE holder = CreateFileW(pending_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    DIB* pictures[] = {newPicture_.get()};
    // The design is waiting but cannot be opened. The call must report failure and not fall back
    // to appending to the old meter file.
    EXPECT_FALSE(WriteMeterImages(path_.c_str(), pictures, 1));
    CloseHandle(holder);
    ExpectOldMeter();
    ExpectNextSaveWorks();
}

TEST_F(MeterSaveTest, TheMeterFileHeldOpenWithoutSharing) {
    // Nothing stands in the way of the pending file, so the save fails only at its last step, when
    // the old file should be replaced.
    HANDLE holder = CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SaveNew());
    EXPECT_FALSE(FileIsThere(pending_)) << "the pending file is discarded";
    // This fails sooner than the save does: the standing file cannot even be opened for the copy.
    EXPECT_FALSE(AppendNew());
    EXPECT_FALSE(FileIsThere(pending_)) << "the copy is discarded";
    // Must come before ExpectOldMeter, whose own reads the holder would refuse.
    CloseHandle(holder);
    ExpectOldMeter();
    ExpectNextSaveWorks();
}

// Appending to the meter file where it stands happens on a copy, put in
// place only when complete.
TEST_F(MeterSaveTest, TheMeterFileHeldOpenForReadingWhileItIsExtended) {
    // Readers share reading, as the plug-in's do: the copy can be made, but
    // the file cannot be replaced while they hold it.
    HANDLE holder = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The failure comes after the copy has been made and extended, so it tests the clean-up of a
    // complete copy that could not be put in place.
    EXPECT_FALSE(AppendNew());
    CloseHandle(holder);
    EXPECT_FALSE(FileIsThere(pending_));
    ExpectOldMeter();

    // The same call with the reader gone, which shows that the open handle alone caused the
    // failure.
    EXPECT_TRUE(AppendNew());
    MeterPtr m(ReadMeter(path_.c_str()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 2) << "the design stays";
    ASSERT_EQ(m->imageCount, 1);
    // The new record begins at the old end of the file; the old picture, table and count stay in
    // front of it.
    EXPECT_EQ(m->imageOffsets[0], before_.size());
    DibPtr picture(ReadMeterImage(path_.c_str(), m.get(), 0));
    ExpectSamePicture(newPicture_.get(), picture.get());
}

TEST_F(MeterSaveTest, AFolderInPlaceOfTheMeterFile) {
    ASSERT_TRUE(DeleteFileW(path_.c_str()));
    ASSERT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));
    // The pending file can be written, but a folder cannot be replaced by a file, so the last step
    // fails.
    EXPECT_FALSE(SaveNew());
    EXPECT_FALSE(AppendNew());
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit among them, so a missing path
    // would look like a folder without the first comparison.
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(FileIsThere(pending_));
    // RemoveDirectoryW works on empty folders only, so this also shows that nothing was put
    // inside.
    ASSERT_TRUE(RemoveDirectoryW(path_.c_str()));
    // There is no old meter file any more, so this save creates the file instead of replacing one.
    ExpectNextSaveWorks();
}

// ---------------------------------------------------------------- robustness

bool WellFormedMeter(const Meter* m) {
    // A table and a count above zero go together: either one without the other is malformed.
    if ((m->imageOffsets != nullptr) != (m->imageCount > 0)) return false;
    for (const wchar_t* text : {m->fontName, m->path}) {
        // A stored string gives its length in bytes in two bytes (4 for "Ab"), so at most 32767
        // characters fit. wcslen also needs the terminator to be there and would run past the text
        // without it.
        if (text && wcslen(text) > 32768) return false;
    }
    return true;
}

bool WellFormedPicture(const DIB* p) {
    // The limits of the one-byte width and height in a record, without 0, which marks no picture.
    if (p->width < 1 || p->width > 255 || p->height < 1 || p->height > 255) return false;
    if (!p->bits || !p->info) return false;
    // The bitmap header must agree with the DIB's own fields, because drawing code goes by the
    // header. A positive biHeight means rows stored from the bottom up.
    const BITMAPINFOHEADER& h = p->info->bmiHeader;
    return h.biWidth == p->width && h.biHeight == p->height && h.biBitCount >= 1 && h.biBitCount <= 32;
}

// Counts what was really read, so the test can tell a robust reader from one that refuses
// everything.
struct ReadCounts {
    int meters = 0;
    int pictures = 0;
};

// Reads the file as a meter and every picture it names, and the pictures of
// `earlier` (a meter read before the file changed); checks what comes back.
void ReadEverything(const std::wstring& path, const Meter* earlier, const char* what, size_t index,
                    ReadCounts* counts) {
    MeterPtr m(ReadMeter(path.c_str()));
    if (m) {
        // A null meter is a proper answer to a damaged file; only a meter that is returned has to
        // be well formed.
        counts->meters++;
        if (!WellFormedMeter(m.get())) ADD_FAILURE() << what << " " << index << ": malformed meter";
    }
    // The cast gives both entries one type, which the braced list needs. `earlier` brings a table
    // that no longer matches the file, as when a file changes between ReadMeter and
    // ReadMeterImage.
    for (const Meter* meter : {(const Meter*)m.get(), earlier}) {
        if (!meter) continue;
        // Runs from -1 to imageCount inclusive, one index past each end, so the range check is
        // tried on each file as well.
        for (int32_t i = -1; i <= meter->imageCount; i++) {
            DibPtr picture(ReadMeterImage(path.c_str(), meter, i));
            if (!picture) continue;
            counts->pictures++;
            if (!WellFormedPicture(picture.get())) ADD_FAILURE() << what << " " << index << ": malformed picture " << i;
        }
    }
}

TEST_F(MeterFileTest, TruncatedAndMutatedFilesReadSafely) {
    MeterPtr meter = SmallMeter();
    std::vector<DibPtr> pictures;
    pictures.push_back(MakePicture(3, 2, 32, 11));
    pictures.push_back(MakePicture(2, 2, 24, 12));
    // A missing picture gives the file an empty record too, so the edits can also fall on that
    // kind of record.
    pictures.push_back(nullptr);
    pictures.push_back(MakePicture(1, 1, 32, 13));
    const std::wstring source = PathOf(L"source.mlm");
    Save(source, meter.get(), Raw(pictures));
    const FileBytes valid = ReadBytes(source);
    ASSERT_FALSE(valid.empty());
    // Read while the file was whole, so its offsets are good ones and reach the records even when
    // a mutant's own table is ruined.
    MeterPtr earlier(ReadMeter(source.c_str()));
    ASSERT_NE(earlier, nullptr);

    const std::wstring path = PathOf(L"mutant.mlm");
    ReadCounts counts;
    // Includes the full size, so the last round reads the undamaged file.
    for (size_t size = 0; size <= valid.size(); size++) {
        ASSERT_TRUE(RewriteBytes(path, Cut(valid, size)));
        ReadEverything(path, earlier.get(), "truncated at", size, &counts);
    }

    // A fixed seed gives the same mutants on each run, so the number in a failure message leads
    // back to the same bytes.
    Lcg random(20240611);
    const size_t kMutants = 2000;
    for (size_t n = 0; n < kMutants; n++) {
        FileBytes bytes = valid;
        // One to four edits, so that some files have a single fault and others have faults that
        // act together.
        const uint32_t edits = 1 + random.Next() % 4;
        for (uint32_t e = 0; e < edits; e++) {
            // Half the edits go to the tail, where a byte decides the most.
            const size_t tail = 24;
            // The tail of 24 bytes holds the magic number (4), the count (1), four offsets (16)
            // and the last 3 bytes of the last record.
            const size_t at = random.Next() % 2 ? random.Next() % bytes.size()
                                                : bytes.size() - 1 - random.Next() % tail;
            switch (random.Next() % 3) {
            // A flipped bit gives a value close to the right one, while 0 and 255 below try the
            // ends of a byte's range.
            case 0: bytes[at] ^= (uint8_t)(1u << (random.Next() % 8)); break;
            case 1: bytes[at] = 0; break;
            default: bytes[at] = 255; break;
            }
        }
        // About one mutant in eight is also cut, to any length from 0 to one byte less than the
        // whole.
        if (random.Next() % 8 == 0) bytes.resize(random.Next() % bytes.size());
        ASSERT_TRUE(RewriteBytes(path, bytes));
        ReadEverything(path, earlier.get(), "mutant", n, &counts);
        // One broken rule would probably fail for many mutants; the first is enough to find it.
        if (HasFailure()) break;
    }
    // The cases reached the reading of designs and pictures, not just the checks of the ends.
    EXPECT_GT(counts.meters, 500);
    // The pictures read through `earlier` count here as well, so this can be reached even by files
    // whose own meter was refused.
    EXPECT_GT(counts.pictures, 500);
}

// ---------------------------------------------------------------- the library

TEST_F(MeterFileTest, TheEditorSavesAndReadsThroughTheLibrarysExports) {
    // The tests above call the functions directly. This one looks them up by name at run time, so
    // it also depends on the names and signatures the DLL exports.
    HMODULE library = LoadLibraryW(L"qopLauncherTd.dll");
    ASSERT_NE(library, nullptr) << "error " << GetLastError();
    auto get = [library](const char* name) { return reinterpret_cast<void*>(GetProcAddress(library, name)); };
    auto newMeter = reinterpret_cast<Meter* (*)()>(get("NewMeter"));
    auto freeMeter = reinterpret_cast<void (*)(Meter*)>(get("FreeMeter"));
    auto readMeter = reinterpret_cast<Meter* (*)(const wchar_t*)>(get("ReadMeter"));
    auto readImage = reinterpret_cast<DIB* (*)(const wchar_t*, const Meter*, int32_t)>(get("ReadMeterImage"));
    // BOOL, not bool: the cast must state the exported return type, since nothing checks it
    // against the library.
    auto writeMeter = reinterpret_cast<BOOL (*)(const wchar_t*, const Meter*)>(get("WriteMeter"));
    auto writeImages = reinterpret_cast<BOOL (*)(const wchar_t*, DIB* const*, int32_t)>(get("WriteMeterImages"));
    auto freeDib = reinterpret_cast<void (*)(DIB*)>(get("FreeDIB"));
    // GetProcAddress returns null for a name it does not find, so all seven are checked before the
    // first call through any of them.
    ASSERT_TRUE(newMeter && freeMeter && readMeter && readImage && writeMeter && writeImages && freeDib);

    const std::wstring path = PathOf(L"library.mlm");
    // Plain pointers, not MeterPtr: its deleter calls the FreeMeter this program was built with,
    // while memory from the library has to go back through the library's own freeMeter.
    Meter* meter = newMeter();
    meter->kind = 3;
    // This picture is made by the test's own code and is only read by the library, so a DibPtr may
    // own it.
    DibPtr picture = SmallPicture();
    DIB* pictures[] = {picture.get()};
    EXPECT_TRUE(writeMeter(path.c_str(), meter));
    EXPECT_TRUE(writeImages(path.c_str(), pictures, 1));
    // Freed before the file is read, so what comes back can only come from the file.
    freeMeter(meter);

    Meter* read = readMeter(path.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->kind, 3);
    DIB* readPicture = readImage(path.c_str(), read, 0);
    ExpectSamePicture(picture.get(), readPicture);
    // The picture is released with the library's freeDib for the same reason as the meter.
    freeDib(readPicture);
    freeMeter(read);
    // Comes last: the function pointers taken above are no longer valid after it.
    FreeLibrary(library);
}

} // namespace
