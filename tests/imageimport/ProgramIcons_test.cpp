/*
 * Checks the icon readers for PE files against pictures whose pixels are known in advance. Input
 * comes from a resource library beside the test program, or from images that a builder lays out in
 * memory as a tree of icon groups and icon images. A reader fills an IconList, and the tests
 * compare its names, sizes, depths and resource numbers, then sample pixels through ExpectPattern.
 * The damage tests start from a valid image, change a field, cut the end or mutate bytes, and
 * require that the return value and the list agree.
 */
#include "IconReaders.h"

#include "Mutations.h"
#include "PeImageBuilder.h"
#include "ReaderFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace readertest;

namespace {

// The resource-only library the build makes from IconGroups.rc, beside the
// test program.
std::wstring IconGroupsLibrary() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // Cuts after the last separator and keeps it, so the library name can be appended directly.
    // With no separator, npos + 1 wraps to 0 and the bare file name remains.
    folder.resize(folder.find_last_of(L"\\/") + 1);
    return folder + L"imageimport_icon_groups.dll";
}

// The fixture pattern at a few telling points: the corners of the
// quarters, the transparent black pixel (0, 0) and an opaque one.
void ExpectPattern(const TIconRec& record, int size) {
    // The points below are computed from size, so a wrong width ends the check here. ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(size, ShapeOf(record.colour.get()).width);
    // For size 16 these are (1,1), (15,0), (8,7), (0,15), (7,8), (15,15), (8,8) and (0,0): points
    // on both sides of the middle lines, where a picture that is flipped or shifted by one would
    // show.
    const int points[][2] = {{1, 1},
                             {size - 1, 0},
                             {size / 2, size / 2 - 1},
                             {0, size - 1},
                             {size / 2 - 1, size / 2},
                             {size - 1, size - 1},
                             {size / 2, size / 2},
                             {0, 0}};
    for (const auto& p : points)
        EXPECT_EQ(Ref(PatternColour(size, p[0], p[1])), PixelOf(record.colour.get(), p[0], p[1]))
            << size << " at " << p[0] << "," << p[1];
    // White in the mask means transparent, black opaque. The neighbour (1, 0) must already be
    // black, so a mask that spreads the hole by one pixel fails.
    EXPECT_EQ(Ref(kWhite), PixelOf(record.mask.get(), 0, 0));
    EXPECT_EQ(Ref(kBlack), PixelOf(record.mask.get(), 1, 0));
    EXPECT_EQ(Ref(kBlack), PixelOf(record.mask.get(), size - 1, size - 1));
}

// One row per image, in the order the readers must return them. A group with a numeric id appears
// as its decimal text, and number is the icon's resource number, which the readers report in
// imageOffset.
struct Expected {
    const wchar_t* group;
    int size;
    uint16_t bits;
    uint32_t number;
};
// What IconGroups.rc holds: named groups come first in a resource tree.
const Expected kLibraryIcons[] = {
    {L"TOOLBOX", 32, 4, 1}, {L"10", 16, 32, 2}, {L"10", 32, 8, 3},  {L"10", 48, 4, 4},
    {L"20", 48, 4, 5},      {L"20", 64, 4, 6},  {L"30", 16, 24, 7}, {L"30", 24, 4, 8},
};

TEST(ProgramIcons, ReadsEveryGroupOfALibrary) {
    IconList list;
    std::vector<std::wstring> seen;
    int calls = 0;
    // Runs inside ReadProgramIcons, once for the whole list and not once per group. At that moment
    // names are filled in but no picture is decoded, hence the empty colour handles.
    list.SetLoaded([&](IconList& loaded) {
        calls++;
        for (size_t i = 0; i < loaded.Count(); i++) {
            seen.push_back(loaded[i].name);
            EXPECT_FALSE(loaded[i].colour);
        }
    });
    ASSERT_TRUE(ReadProgramIcons(IconGroupsLibrary().c_str(), list));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(8u, seen.size());
    ASSERT_EQ(8u, list.Count());
    for (size_t i = 0; i < 8; i++) {
        const Expected& e = kLibraryIcons[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.group, list[i].name);
        EXPECT_EQ(e.size, list[i].width);
        EXPECT_EQ(e.size, list[i].height);
        EXPECT_EQ(e.bits, list[i].bitCount);
        EXPECT_EQ(e.number, list[i].imageOffset);
        EXPECT_EQ((Shape{e.size, e.size, e.bits, true}), ShapeOf(list[i].colour.get()));
        EXPECT_EQ((Shape{e.size, e.size, 1, true}), ShapeOf(list[i].mask.get()));
        ExpectPattern(list[i], e.size);
    }
    // The 32-bit image keeps its alpha: 0 at the transparent pixel.
    EXPECT_EQ(0u, Raw32(list[1].colour.get(), 0, 0) >> 24);
    // Row 1 of the table is the only 32-bit image. The top byte of the raw pixel is its alpha, so
    // (5, 5) must be fully opaque.
    EXPECT_EQ(255u, Raw32(list[1].colour.get(), 5, 5) >> 24);
}

// The callback chooses; only the chosen images are decoded.
TEST(ProgramIcons, DecodesWhatTheCallbackKeeps) {
    IconList list;
    list.SetLoaded([](IconList& loaded) {
        // Goes from the end down, because deleting an entry moves the later ones and an upward
        // walk would skip some. Testing before decrementing lets the unsigned index stop after 0.
        // Rows 3 and 4 of the table, both 48 pixels wide, remain.
        for (size_t i = loaded.Count(); i-- > 0;)
            if (loaded[i].width != 48) loaded.Delete(i);
    });
    ASSERT_TRUE(ReadProgramIcons(IconGroupsLibrary().c_str(), list));
    ASSERT_EQ(2u, list.Count());
    EXPECT_EQ(L"10", list[0].name);
    EXPECT_EQ(L"20", list[1].name);
    ExpectPattern(list[0], 48);
    ExpectPattern(list[1], 48);
}

// Loaded by the system as a data file, the same library gives its icon
// resources 1 to 8 as bare images, without groups.
TEST(DataFileIcons, FindsTheIconResources) {
    IconList list;
    ASSERT_TRUE(ReadDataFileIcons(IconGroupsLibrary().c_str(), list));
    ASSERT_EQ(8u, list.Count());
    // The same table serves without groups because its icon numbers run from 1 to 8 in row order.
    // Names must be empty, since only groups carry them.
    for (size_t i = 0; i < 8; i++) {
        const Expected& e = kLibraryIcons[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(list[i].name.empty());
        EXPECT_EQ(e.number, list[i].imageOffset);
        EXPECT_EQ(e.size, list[i].width);
        EXPECT_EQ(e.bits, list[i].bitCount);
        ExpectPattern(list[i], e.size);
    }
}

TEST(DataFileIcons, FindsNothingInOtherFiles) {
    TempFolder folder;
    // The write is asserted so that the first read fails on the content of the file and not on its
    // absence.
    ASSERT_TRUE(WriteBytes(folder.File(L"text.dll"), {'h', 'e', 'l', 'l', 'o'}));
    IconList list;
    EXPECT_FALSE(ReadDataFileIcons(folder.File(L"text.dll").c_str(), list));
    EXPECT_FALSE(ReadDataFileIcons(folder.File(L"missing.dll").c_str(), list));
    EXPECT_TRUE(list.Empty());
}

// The order given here differs from the order read. Images are numbered as listed, so group 7 has
// icons 1 and 2 and MAIN has icon 3, yet MAIN is read first because it is named.
IconProgram TwoGroups() {
    return IconProgram({
        {ResourceTreeBuilder::Id(7), {PatternImage(16, 8), PatternImage(32, 24)}},
        {ResourceTreeBuilder::Name(L"MAIN"), {PatternImage(24, 4)}},
    });
}

// Images built here, in PE32 and PE32+ form: the reader finds the same.
TEST(ProgramIcons, ReadsThirtyTwoAndSixtyFourBitImages) {
    for (bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "PE32+" : "PE32");
        IconProgram program = TwoGroups();
        const auto bytes = program.Image(plus);
        IconList list;
        ASSERT_TRUE(ReadProgramIconsFromMemory(bytes.data(), bytes.size(), list));
        ASSERT_EQ(3u, list.Count());
        EXPECT_EQ(L"MAIN", list[0].name);
        EXPECT_EQ(L"7", list[1].name);
        EXPECT_EQ(L"7", list[2].name);
        EXPECT_EQ(3u, list[0].imageOffset);
        ExpectPattern(list[0], 24);
        ExpectPattern(list[1], 16);
        ExpectPattern(list[2], 32);
    }
}

TEST(ProgramIcons, ReadsFromAFileAndAppends) {
    TempFolder folder;
    IconProgram program = TwoGroups();
    ASSERT_TRUE(WriteBytes(folder.File(L"two.exe"), program.Image(false)));
    IconList list;
    // An entry already in the list must stay in front: one kept plus three read makes four.
    list.Add().name = L"kept";
    ASSERT_TRUE(ReadProgramIcons(folder.File(L"two.exe").c_str(), list));
    ASSERT_EQ(4u, list.Count());
    EXPECT_EQ(L"kept", list[0].name);
    EXPECT_EQ(L"MAIN", list[1].name);
    EXPECT_FALSE(ReadProgramIcons(folder.File(L"missing.exe").c_str(), list));
}

// Damage confined to one group or one image costs only that group or image.
TEST(ProgramIcons, SkipsDamagedGroupsAndImages) {
    {
        SCOPED_TRACE("a group shorter than its count");
        IconProgram broken({
            {ResourceTreeBuilder::Id(7), {PatternImage(16, 8), PatternImage(32, 24)}},
        });
        // A group starts with three 16-bit values: reserved, type 1 for icons, and the entry
        // count. Two entries of 14 bytes should follow.
        Bytes shortGroup;
        shortGroup.u16(0).u16(1).u16(2); // two entries claimed, none there
        // Adds the name level and then the language level below the group type, before the image
        // is laid out. Being named, SHORT comes ahead of group 7, so the reader has to carry on
        // past the damage.
        broken.tree.AddData(broken.tree.AddDirectory(broken.groupType, ResourceTreeBuilder::Name(L"SHORT")),
                            ResourceTreeBuilder::Id(0), shortGroup.data);
        const auto image = broken.Image(false);
        IconList list;
        ASSERT_TRUE(ReadProgramIconsFromMemory(image.data(), image.size(), list));
        ASSERT_EQ(2u, list.Count());
        EXPECT_EQ(L"7", list[0].name);
    }
    {
        SCOPED_TRACE("an entry naming a missing icon");
        IconProgram program({{ResourceTreeBuilder::Id(1), {PatternImage(16, 4)}}});
        Bytes group;
        group.u16(0).u16(1).u16(2);
        // The last value of an entry is the icon number. This one is 1, the image group 1 already
        // uses, so two groups share a picture. The stated byte size is 0, and the image must still
        // be read.
        group.u8(16).u8(16).u8(16).u8(0).u16(1).u16(4).u32(0).u16(1);
        // Icon 99 does not exist, so this entry alone must drop out.
        group.u8(48).u8(48).u8(0).u8(0).u16(1).u16(32).u32(0).u16(99);
        program.tree.AddData(program.tree.AddDirectory(program.groupType, ResourceTreeBuilder::Id(2)),
                             ResourceTreeBuilder::Id(0), group.data);
        const auto image = program.Image(true);
        IconList list;
        ASSERT_TRUE(ReadProgramIconsFromMemory(image.data(), image.size(), list));
        ASSERT_EQ(2u, list.Count()); // group 1, and group 2's first image
        EXPECT_EQ(L"1", list[0].name);
        EXPECT_EQ(L"2", list[1].name);
        EXPECT_EQ(1u, list[1].imageOffset);
        ExpectPattern(list[1], 16);
    }
}

// Copies bytes because the offset need not be aligned. The caller must keep at + 4 within the
// vector; nothing here checks it.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    memcpy(&bytes[at], &value, 4);
}
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    memcpy(&bytes[at], &value, 2);
}

// Damage to the headers or to the tree itself: nothing is read.
TEST(ProgramIcons, RefusesDamagedFiles) {
    IconProgram program = TwoGroups();
    const auto valid = program.Image(false);
    // Offsets inside the tree count from its root, which lies at the start of the section's data,
    // so adding this gives file positions.
    const size_t tree = kSectionFileOffset;
    const size_t groups = tree + program.tree.DirectoryOffset(program.groupType);
    const size_t icons = tree + program.tree.DirectoryOffset(program.iconType);
    // groupDirectories follows the order in TwoGroups, so index 1 is MAIN although the tree sorts
    // it first.
    const size_t mainGroup = tree + program.tree.DirectoryOffset(program.groupDirectories[1]);
    const size_t section = SectionHeaderOffset(false);
    // Works on a fresh copy, so each case has exactly one change and its refusal can be traced to
    // that field.
    auto patch32 = [&](size_t at, uint32_t value) {
        auto bytes = valid;
        Put32(bytes, at, value);
        return bytes;
    };
    auto patch16 = [&](size_t at, uint16_t value) {
        auto bytes = valid;
        Put16(bytes, at, value);
        return bytes;
    };
    // The root's first entry is the group type (id 14); its offset field:
    const size_t rootGroupsField = tree + 16 + 4;
    // The group type's first entry (MAIN, named) leads to its language table.
    const size_t mainField = groups + 16 + 4;

    // A tree directory has a 16-byte header, with the count of numeric entries at 14, then 8-byte
    // entries: name or id, then offset. The first entry's offset field is therefore at 20 and the
    // second's at 28. The top bit of an offset marks a subdirectory, and in the name field a
    // string. In the PE32 optional header, 92 holds the number of data directories and 96 + 2 * 8
    // = 112 the resource directory's address. Values such as 0xFFFFFFF0 catch 32-bit sums that
    // wrap: adding 24 gives 8.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"no MZ", patch16(0, 0x5A4E)},
        {"PE header past the end", patch32(0x3C, 0xFFFFFFF0)},
        {"no PE signature", patch32(kPeHeader, 0x00004551)},
        {"unknown optional header", patch16(kOptionalHeader, 0x107)},
        {"two data directories", patch32(kOptionalHeader + 92, 2)},
        {"optional header too short for the resources", patch16(kPeHeader + 20, 100)},
        {"no resource directory", patch32(kOptionalHeader + 96 + 16, 0)},
        {"resources outside every section", patch32(kOptionalHeader + 96 + 16, 0x90000)},
        {"no sections", patch16(kPeHeader + 6, 0)},
        {"too many sections", patch16(kPeHeader + 6, 200)},
        {"section table cut", Truncated(valid, section + 20)},
        {"section data past the file", patch32(section + 20, 0x7FFFFFF0)},
        {"section shrunk to nothing", patch32(section + 8, 8)},
        {"cut inside the tree", Truncated(valid, tree + 40)},
        {"root entry count past the section", patch16(tree + 14, 0x7FFF)},
        {"no icon groups", patch32(tree + 16, 15)},
        {"types pointing at the root", patch32(rootGroupsField, 0x80000000u)},
        {"a group pointing back at its type", patch32(mainField, 0x80000000u | (uint32_t)(groups - tree))},
        {"a group pointing into the type table",
         patch32(mainField, 0x80000000u | (uint32_t)(groups - tree + 8))},
        {"two groups sharing one table", patch32(mainField + 8, 0x80000000u | (uint32_t)(mainGroup - tree))},
        {"a name past the section", patch32(groups + 16, 0x80000000u | 0x7FFFFF00u)},
        {"the icon type pointing at the group type",
         patch32(tree + 16 + 8 + 4, 0x80000000u | (uint32_t)(groups - tree))},
        {"icons overlapping their type table",
         patch32(icons + 16 + 4, 0x80000000u | (uint32_t)(icons - tree + 4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconList list;
        EXPECT_FALSE(ReadProgramIconsFromMemory(c.bytes.data(), c.bytes.size(), list));
        EXPECT_TRUE(list.Empty());
    }
}

// Names longer than any real one are damage.
TEST(ProgramIcons, RefusesOverlongNames) {
    IconProgram program({{ResourceTreeBuilder::Name(std::wstring(1025, L'A')), {PatternImage(16, 4)}}});
    const auto bytes = program.Image(false);
    IconList list;
    EXPECT_FALSE(ReadProgramIconsFromMemory(bytes.data(), bytes.size(), list));
    // The pair fixes the limit: 1024 characters pass, 1025 do not. The list is reused, so anything
    // left by the refused read would show up as list[0].
    IconProgram fine({{ResourceTreeBuilder::Name(std::wstring(1024, L'A')), {PatternImage(16, 4)}}});
    const auto fineBytes = fine.Image(false);
    ASSERT_TRUE(ReadProgramIconsFromMemory(fineBytes.data(), fineBytes.size(), list));
    EXPECT_EQ(1024u, list[0].name.size());
}

TEST(ProgramIcons, DamagedCopiesFailCleanly) {
    IconProgram program = TwoGroups();
    const auto built = program.Image(false);
    // Most damage goes to the headers and the tables of the tree.
    const size_t head = kSectionFileOffset + program.tree.TablesEnd() + 64;
    const auto library = ReadBytes(IconGroupsLibrary());
    ASSERT_FALSE(library.empty());
    // The seed is fixed and one generator serves the whole loop, so a failing index is reproduced
    // by running from the start.
    Mutator mutator(4242);
    int read = 0, failed = 0;
    for (int i = 0; i < 3000; i++) {
        // Every third mutant comes from the library, 1000 of the 3000; the others come from the
        // built image.
        const bool fromLibrary = i % 3 == 2;
        const auto bytes = fromLibrary ? mutator.Mutant(library, 1024) : mutator.Mutant(built, head);
        IconList list;
        const bool ok = ReadProgramIconsFromMemory(bytes.data(), bytes.size(), list);
        ok ? read++ : failed++;
        // Success with an empty list and failure with entries left behind are both wrong.
        ASSERT_EQ(ok, !list.Empty()) << i;
        ExpectWellFormed(list, i);
    }
    // A reader that refused everything would pass the check in the loop, so both outcomes must
    // occur often.
    EXPECT_GT(read, 100);
    EXPECT_GT(failed, 100);
}

} // namespace
