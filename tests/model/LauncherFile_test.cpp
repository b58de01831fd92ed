/*
 * Checks that launchers survive being written and read, that their three files have the exact
 * bytes expected, and that damaged files or blocked saves do no harm. WriteParams turns a Params
 * into a ".pld" with records, a ".ppi" with tab pictures and a ".pii" with item icons, and
 * ReadLauncherFile builds a new Params from them. Fixtures derived from LauncherFile share a
 * temporary folder and the SetInToday state, which decides whether icons load in full or on
 * demand. On demand, the reader keeps picture headers and takes pixels from a private "_ii" copy
 * through LoadDeferredIcon.
 */
#include "Bytes.h"
#include "FileStream.h"
#include "HostProcess.h"
#include "ImageRecord.h"
#include "LauncherFile.h"
#include "SampleLauncher.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <map>
#include <random>
#include <string.h>

namespace {

// Makes null and empty strings compare equal, because a null string is written as an empty one and
// reads back that way.
std::wstring Text(const wchar_t* s) {
    return s ? s : L"";
}

// A failed ASSERT leaves only this function, so the caller goes on with its next comparison. Two
// null pictures count as the same.
void ExpectSamePicture(const DIB* a, const DIB* b, const char* what) {
    ASSERT_EQ(a == nullptr, b == nullptr) << what;
    if (!a) return;
    ASSERT_EQ(a->width, b->width) << what;
    ASSERT_EQ(a->height, b->height) << what;
    ASSERT_EQ(DIBBitCount(a), DIBBitCount(b)) << what;
    // A picture with only its header fails here, before memcmp would follow a null pointer.
    ASSERT_TRUE(a->bits && b->bits) << what;
    EXPECT_EQ(memcmp(a->bits, b->bits, (size_t)ScanLineSize(a) * a->height), 0) << what;
}

// Everything the file keeps. Null strings come back empty; meter items come
// back without a picture.
void ExpectSameLauncher(const Params* a, const Params* b) {
    EXPECT_EQ(a->indentLeft, b->indentLeft);
    EXPECT_EQ(a->indentTop, b->indentTop);
    EXPECT_EQ(a->indentRight, b->indentRight);
    EXPECT_EQ(a->indentBottom, b->indentBottom);
    EXPECT_EQ(a->tabFontSize, b->tabFontSize);
    EXPECT_EQ(Text(a->tabFontName), Text(b->tabFontName));
    // The fill is a structure of four one-byte parts, so its bytes are compared directly.
    EXPECT_EQ(memcmp(&a->tabFillActive, &b->tabFillActive, 4), 0);
    EXPECT_EQ(memcmp(&a->tabFillInactive, &b->tabFillInactive, 4), 0);
    EXPECT_EQ(a->tabFrameColor, b->tabFrameColor);
    EXPECT_EQ(a->tabTextColor, b->tabTextColor);
    EXPECT_EQ(a->tabTextColorActive, b->tabTextColorActive);
    EXPECT_EQ(a->tabFlags, b->tabFlags);
    EXPECT_EQ(a->tabThemeColors, b->tabThemeColors);
    EXPECT_EQ(a->tabWidth, b->tabWidth);
    EXPECT_EQ(a->tabHeight, b->tabHeight);
    EXPECT_EQ(a->tabIconWidth, b->tabIconWidth);
    EXPECT_EQ(a->tabIconHeight, b->tabIconHeight);
    EXPECT_EQ(a->tabCornerRadius, b->tabCornerRadius);
    EXPECT_EQ(a->tabFrameWidth, b->tabFrameWidth);
    EXPECT_EQ(a->tabFontStyle, b->tabFontStyle);
    EXPECT_EQ(a->itemFontSize, b->itemFontSize);
    EXPECT_EQ(Text(a->itemFontName), Text(b->itemFontName));
    EXPECT_EQ(memcmp(&a->itemFill, &b->itemFill, 4), 0);
    EXPECT_EQ(memcmp(&a->itemFillPressed, &b->itemFillPressed, 4), 0);
    EXPECT_EQ(a->itemFrameColor, b->itemFrameColor);
    EXPECT_EQ(a->itemTextColor, b->itemTextColor);
    EXPECT_EQ(a->itemTextColorPressed, b->itemTextColorPressed);
    EXPECT_EQ(a->itemFlags, b->itemFlags);
    EXPECT_EQ(a->itemThemeColors, b->itemThemeColors);
    EXPECT_EQ(a->itemFrameWidth, b->itemFrameWidth);
    EXPECT_EQ(a->itemCornerRadius, b->itemCornerRadius);
    EXPECT_EQ(a->itemFontStyle, b->itemFontStyle);
    // This must be an ASSERT: the loop below indexes both launchers by the count of the first.
    ASSERT_EQ(a->tabCount, b->tabCount);
    for (int t = 0; t < a->tabCount; t++) {
        const Tab* ta = a->tabs[t];
        const Tab* tb = b->tabs[t];
        EXPECT_EQ(ta->flags, tb->flags) << "tab " << t;
        EXPECT_EQ(Text(ta->caption), Text(tb->caption)) << "tab " << t;
        ExpectSamePicture(ta->image, tb->image, "tab picture");
        ASSERT_EQ(ta->itemCount, tb->itemCount) << "tab " << t;
        for (int i = 0; i < ta->itemCount; i++) {
            const Item* ia = ta->items[i];
            const Item* ib = tb->items[i];
            EXPECT_EQ(ia->flags, ib->flags);
            EXPECT_EQ(ia->width, ib->width);
            EXPECT_EQ(ia->height, ib->height);
            for (int o = 0; o < 2; o++) {
                EXPECT_EQ(ia->x[o], ib->x[o]);
                EXPECT_EQ(ia->y[o], ib->y[o]);
                // The reader stores the position from the file in fileX as well as in x, so both
                // must equal the x that was written.
                EXPECT_EQ(ia->x[o], ib->fileX[o]);
            }
            EXPECT_EQ(Text(ia->caption), Text(ib->caption));
            EXPECT_EQ(Text(ia->action), Text(ib->action));
            // Bit 1 of the flags marks a meter item. Its picture is never stored, so the copy read
            // back must have none.
            ExpectSamePicture((ia->flags & 1) ? nullptr : ia->icon, ib->icon, "item icon");
        }
    }
}

class LauncherFile : public ::testing::Test {
  protected:
    // False stands for running in the editor, where icons load in full whatever the item flags ask
    // for. The state outlives the test, so TearDown sets it back to true for those that follow.
    void SetUp() override { SetInToday(false); }
    void TearDown() override { SetInToday(true); }

    std::wstring Pld(const wchar_t* name = L"launcher") const { return folder.File(std::wstring(name) + L".pld"); }
    // Replaces the last three characters, so the path must end in an extension of that length:
    // "launcher.pld" with "_ii" gives "launcher._ii".
    static std::wstring With(const std::wstring& pld, const wchar_t* extension) {
        return pld.substr(0, pld.size() - 3) + extension;
    }
    TempFolder folder;
};

TEST_F(LauncherFile, RoundTripKeepsEverythingAndWritesTheSameBytesAgain) {
    Params* original = SampleLauncher();
    const std::wstring first = Pld(L"first"), second = Pld(L"second");
    WriteParams(first.c_str(), original);
    Params* read = ReadLauncherFile(first.c_str());
    ExpectSameLauncher(original, read);
    // Writing what was read must give the same bytes again, which also catches a field that the
    // comparison above does not look at.
    WriteParams(second.c_str(), read);
    for (const wchar_t* extension : {L"pld", L"ppi", L"pii"}) {
        const std::vector<uint8_t> a = ReadBytes(With(first, extension)), b = ReadBytes(With(second, extension));
        // Without this, two empty results would pass as equal.
        EXPECT_FALSE(a.empty()) << extension;
        EXPECT_EQ(a, b) << extension;
    }
    EXPECT_FALSE(FileIsThere(first + L".new")) << "no pending file is left behind";
    FreeParams(&original);
    FreeParams(&read);
}

TEST_F(LauncherFile, WritesTheFormatByteForByte) {
    Params* p = NewParams();
    // The four indents differ, so that a swapped pair shows in the bytes.
    p->indentLeft = 1;
    p->indentRight = 2;
    p->indentTop = 3;
    p->indentBottom = 4;
    p->tabFillActive = {0x11, 0x22, 0x33, 0x44};
    p->tabFrameColor = 0x80000006;
    SetStr(&p->itemFontName, L"Ab");
    Tab* tab = NewTab();
    tab->flags = 0; // caption left null
    InsertTab(p, 0, tab);
    Item* item = NewItem();
    item->x[0] = -3;
    item->y[0] = 0x0102;
    item->x[1] = 7;
    item->width = 40;
    item->height = 30;
    SetStr(&item->caption, L"C");
    AddItem(p, 0, item);
    Item* meter = NewItem();
    meter->flags = 1;
    meter->icon = PatternPicture(2, 2, 9); // never stored for a meter item
    AddItem(p, 0, meter);
    // The item is already in the list, and setting the icon through this pointer still reaches the
    // file: the list holds the item itself, not a copy.
    item->icon = PatternPicture(1, 2, 7);

    const std::wstring pld = Pld();
    WriteParams(pld.c_str(), p);

    Bytes expected;
    expected.u8(0x72).u8(0x19).u8(0x12).u8(0x09);
    // Tag 0 with a code opens a section and tag 255 with the same code closes it; 201 holds the
    // tab settings. Values not set above, such as width 33 and height 34, are the defaults of
    // NewParams, so a changed default fails this test too.
    expected.tag8(0, 201).tag8(1, 5).tag8(3, 0x3F).tag8(8, 1).tag8(24, 4).tag8(5, 33).tag8(6, 34).tag8(26, 32)
        .tag8(27, 32).u8(10).f32(9.0f).tag8(11, 1);
    expected.u8(22).u16(1).u16(2).u16(3).u16(4); // left, right, top, bottom
    expected.u8(21).u8(0x11).u8(0x22).u8(0x33).u8(0x44); // blue, green, red, transparency
    expected.u8(15).u8(0).u8(0).u8(0).u8(0xB3).tag32(14, 0x80000006).tag32(13, 0).tag32(16, 0).text(12, L"")
        .tag8(255, 201);
    // Section 203 holds the tab count under tag 17, then one section 206 for each tab. The null
    // caption is written as an empty text. Section 204 after it holds the item settings.
    expected.tag8(0, 203).tag8(17, 1).tag8(0, 206).tag8(2, 0).text(19, L"").tag8(255, 206).tag8(255, 203);
    expected.tag8(0, 204).tag8(4, 0x39).tag8(9, 0).tag8(8, 0).tag8(24, 3).u8(10).f32(7.0f).tag8(11, 0)
        .text(12, L"Ab").tag32(13, 0).tag32(16, 0).u8(21).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xB3)
        .u8(15).u8(0).u8(0).u8(0).u8(0xFF).tag32(14, 0).tag8(255, 204);
    // Section 205 holds one section 208 for each tab, and that holds the item count and a section
    // 207 for each item.
    expected.tag8(0, 205).tag8(0, 208).tag8(17, 2);
    // Tags 28 to 31 are x[0], y[0], x[1] and y[1] as 16-bit values. So -3 becomes 0xFFFD, and the
    // y[1] never set keeps the unset mark 0x8000.
    expected.tag8(0, 207).tag8(9, 0).tag8(5, 40).tag8(6, 30).tag16(28, 0xFFFD).tag16(29, 0x0102).tag16(30, 7)
        .tag16(31, 0x8000).text(19, L"C").text(25, L"").tag8(255, 207);
    expected.tag8(0, 207).tag8(9, 1).tag8(5, 0).tag8(6, 0).tag16(28, 0x8000).tag16(29, 0x8000).tag16(30, 0x8000)
        .tag16(31, 0x8000).text(19, L"").text(25, L"").tag8(255, 207);
    expected.tag8(255, 208).tag8(255, 205);
    EXPECT_EQ(ReadBytes(pld), expected.data);

    EXPECT_EQ(ReadBytes(With(pld, L"ppi")), std::vector<uint8_t>{0}) << "a tab without picture: the byte 0";
    Bytes icons;
    // A record is the bit count, width and height in one byte each, the pixel size in four bytes
    // and then the pixels. Here 1 x 2 pixels of 4 bytes make 8. The final 0 is the meter item,
    // whose picture is left out.
    icons.u8(32).u8(1).u8(2).u32(8).raw(std::vector<uint8_t>(item->icon->bits, item->icon->bits + 8)).u8(0);
    EXPECT_EQ(ReadBytes(With(pld, L"pii")), icons.data);
    FreeParams(&p);
}

TEST_F(LauncherFile, ImageRecordsFollowTabsAndItemsInOrder) {
    // Two tabs with 1 and 2 items, the last a meter item.
    Params* p = NewParams();
    InsertTab(p, 0, NewTab());
    InsertTab(p, 1, NewTab());
    p->tabs[1]->image = PatternPicture(16, 16, 1);
    AddItem(p, 0, SampleItem(0, 0, L"a", nullptr, PatternPicture(16, 16, 2)));
    AddItem(p, 1, SampleItem(0, 0, L"b", nullptr, nullptr));
    Item* meter = SampleItem(0, 0, L"m.mlm", nullptr, PatternPicture(4, 4, 3));
    meter->flags = 1;
    AddItem(p, 1, meter);
    const std::wstring pld = Pld();
    WriteParams(pld.c_str(), p);

    const std::vector<uint8_t> ppi = ReadBytes(With(pld, L"ppi"));
    // The first tab has no picture and takes 1 byte. The second takes 7 bytes of header and 16 x
    // 16 x 4 = 1024 bytes of pixels.
    ASSERT_EQ(ppi.size(), 1u + 7u + 1024u);
    EXPECT_EQ(ppi[0], 0);
    // The last four bytes are the size with its lowest byte first: 1024 is 0x400, so 0, 4, 0, 0.
    EXPECT_EQ(std::vector<uint8_t>(ppi.begin() + 1, ppi.begin() + 8), (std::vector<uint8_t>{32, 16, 16, 0, 4, 0, 0}));

    const std::vector<uint8_t> pii = ReadBytes(With(pld, L"pii"));
    // One full record for "a", then one byte each for "b", which has no icon, and for the meter,
    // whose 4 x 4 picture is not stored. Every item has a record, since the reader matches records
    // to items by order alone.
    ASSERT_EQ(pii.size(), 7u + 1024u + 1u + 1u);
    EXPECT_EQ(pii[1], 16);
    EXPECT_EQ(pii[2], 16);
    EXPECT_EQ(pii[3] | pii[4] << 8 | pii[5] << 16 | pii[6] << 24, 1024);
    // 7 + 1024 = 1031 is where the record of "b" starts.
    EXPECT_EQ(pii[1031], 0);
    EXPECT_EQ(pii[1032], 0);
    FreeParams(&p);
}

// Hand-made launcher files: sections as the reader sees them.
class LauncherFileReading : public LauncherFile {
  protected:
    // Each call overwrites the same fixture file. The caller owns the launcher it gets and must
    // free it.
    Params* Read(const Bytes& pld) {
        const std::wstring path = Pld(L"fixture");
        EXPECT_TRUE(WriteBytes(path, pld.data));
        return ReadLauncherFile(path.c_str());
    }
    static Bytes Magic() { return Bytes().u8(0x72).u8(0x19).u8(0x12).u8(0x09); }
    // Writes a whole tab section with captions "tab0", "tab1" and so on, and returns the same
    // Bytes so that a test can chain the next section.
    static Bytes& Tabs(Bytes& b, int count) {
        b.tag8(0, 203).tag8(17, count);
        for (int i = 0; i < count; i++) b.tag8(0, 206).tag8(2, 1).text(19, L"tab" + std::to_wstring(i)).tag8(255, 206);
        return b.tag8(255, 203);
    }
    // Only x[0] is given; the other positions stay as a new item has them.
    static Bytes& SimpleItem(Bytes& b, int x) { return b.tag8(0, 207).tag16(28, x).tag8(255, 207); }
    // The reader must never return a launcher without tabs, so the defaults to compare with get
    // one new tab.
    static void ExpectDefaults(const Params* p) {
        Params* defaults = NewParams();
        InsertTab(defaults, 0, NewTab());
        ExpectSameLauncher(defaults, p);
        FreeParams(&defaults);
    }
};

TEST_F(LauncherFileReading, MissingWrongOrEmptyFilesGiveDefaultsAndOneEmptyTab) {
    Params* missing = ReadLauncherFile(Pld(L"absent").c_str());
    ExpectDefaults(missing);
    FreeParams(&missing);
    // The second case differs from a launcher file's start only in its fourth byte, 0x19 for 0x09,
    // and even the section opened after it must not be read.
    const Bytes cases[] = {
        Magic(),                                                   // only the magic number
        Bytes().u8(0x72).u8(0x19).u8(0x12).u8(0x19).tag8(0, 201), // the meter file's magic
        Bytes().u8(0x72).u8(0x19),                                 // cut inside the magic
        Bytes(),
    };
    for (const Bytes& bytes : cases) {
        Params* p = Read(bytes);
        ExpectDefaults(p);
        EXPECT_EQ(p->tabs[0]->flags, 1);
        FreeParams(&p);
    }
    // A null path is treated like a file that is not there.
    Params* none = ReadLauncherFile(nullptr);
    ExpectDefaults(none);
    FreeParams(&none);
}

TEST_F(LauncherFileReading, IndentsAreStoredLeftRightTopBottom) {
    Bytes b = Magic();
    // The right indent comes before the top one in the file, so a reader that took them in the
    // order left, top, right, bottom would swap 2 and 3.
    b.tag8(0, 201).u8(22).u16(1).u16(2).u16(3).u16(4).tag8(255, 201);
    Params* p = Read(b);
    EXPECT_EQ(p->indentLeft, 1);
    EXPECT_EQ(p->indentRight, 2);
    EXPECT_EQ(p->indentTop, 3);
    EXPECT_EQ(p->indentBottom, 4);
    FreeParams(&p);
}

TEST_F(LauncherFileReading, ItemPositionsSetXWithFileXAndYAlone) {
    Bytes b = Magic();
    Tabs(b, 1).tag8(0, 205).tag8(0, 208).tag8(17, 2);
    b.tag8(0, 207).tag16(28, 11).tag16(29, 12).tag16(30, 13).tag16(31, 14).tag8(255, 207);
    // This item has only the two y fields. Its x values must stay unset, and fileX stays 0 because
    // only an x field sets it.
    b.tag8(0, 207).tag16(29, 0xFFFF).tag16(31, 5).tag8(255, 207);
    b.tag8(255, 208).tag8(255, 205);
    Params* p = Read(b);
    ASSERT_EQ(p->tabs[0]->itemCount, 2);
    const Item* a = p->tabs[0]->items[0];
    EXPECT_EQ(a->x[0], 11);
    EXPECT_EQ(a->fileX[0], 11);
    EXPECT_EQ(a->y[0], 12);
    EXPECT_EQ(a->x[1], 13);
    EXPECT_EQ(a->fileX[1], 13);
    EXPECT_EQ(a->y[1], 14);
    const Item* c = p->tabs[0]->items[1];
    EXPECT_EQ(c->x[0], POSITION_UNSET);
    EXPECT_EQ(c->x[1], POSITION_UNSET);
    EXPECT_EQ(c->fileX[0], 0);
    EXPECT_EQ(c->fileX[1], 0);
    // 0xFFFF is read as a signed 16-bit value, which gives -1.
    EXPECT_EQ(c->y[0], -1);
    EXPECT_EQ(c->y[1], 5);
    FreeParams(&p);
}

TEST_F(LauncherFileReading, ATabCountOfZeroGivesOneEmptyTab) {
    Bytes b = Magic();
    Tabs(b, 0);
    Params* p = Read(b);
    ASSERT_EQ(p->tabCount, 1);
    // A caption from a file is never null, not even an empty one, so null shows that the reader
    // made this tab itself.
    EXPECT_EQ(p->tabs[0]->caption, nullptr);
    FreeParams(&p);
}

TEST_F(LauncherFileReading, AnItemWithoutItsOpeningFieldStopsReadingAndKeepsWhatWasRead) {
    Bytes b = Magic();
    Tabs(b, 2).tag8(0, 205).tag8(0, 208).tag8(17, 3);
    SimpleItem(b, 1);
    // The section opens with the code of a tab, 206, where the item code 207 is due.
    b.tag8(0, 206).tag16(28, 2).tag8(255, 207); // not an item
    b.tag8(255, 208).tag8(255, 205);
    b.tag8(0, 201).tag8(5, 99).tag8(255, 201); // after the damage: never read
    Params* p = Read(b);
    ASSERT_EQ(p->tabCount, 2);
    ASSERT_EQ(p->tabs[0]->itemCount, 3) << "the list keeps its count";
    EXPECT_EQ(p->tabs[0]->items[0]->x[0], 1);
    // The second item exists because the list was made with its full count of 3, but its x field
    // came after the damage and was not taken.
    EXPECT_EQ(p->tabs[0]->items[1]->x[0], POSITION_UNSET);
    // 33 is the default, so the section with 99 was not reached.
    EXPECT_EQ(p->tabWidth, 33);
    FreeParams(&p);
}

TEST_F(LauncherFileReading, AnItemListBeyondTheLastTabStopsReading) {
    Bytes b = Magic();
    Tabs(b, 1).tag8(0, 205);
    b.tag8(0, 208).tag8(17, 1);
    SimpleItem(b, 1).tag8(255, 208);
    // There is one tab, so this second list has none to belong to.
    b.tag8(0, 208).tag8(17, 1);
    SimpleItem(b, 2).tag8(255, 208);
    b.tag8(255, 205);
    b.tag8(0, 201).tag8(5, 99).tag8(255, 201);
    Params* p = Read(b);
    ASSERT_EQ(p->tabCount, 1);
    ASSERT_EQ(p->tabs[0]->itemCount, 1);
    EXPECT_EQ(p->tabs[0]->items[0]->x[0], 1);
    // The width of 99 after the surplus list must not arrive: the reader stops there and does not
    // look for the next section.
    EXPECT_EQ(p->tabWidth, 33);
    FreeParams(&p);
}

TEST_F(LauncherFileReading, UnexpectedValidFieldsAreSkippedAndInvalidTagsStop) {
    Bytes b = Magic();
    // Tags 17, 32 and 7 do not belong to this section but are valid, so the reader knows how many
    // bytes to pass over and still finds the width 50 behind them. Tag 16 does belong here and
    // sets the active text colour.
    b.tag8(0, 201).tag8(17, 3).tag32(16, 0x123456).text(32, L"meter only").u8(7).u16(5).tag8(5, 50)
        .tag8(255, 201);
    b.tag8(0, 204).u8(23).tag8(9, 2).tag8(255, 204); // tag 23 is invalid
    b.tag8(0, 201).tag8(6, 60).tag8(255, 201);
    Params* p = Read(b);
    EXPECT_EQ(p->tabWidth, 50);
    EXPECT_EQ(p->tabTextColorActive, 0x123456u);
    // The 3 under tag 17 counts as a tab count only inside section 203, so there is still just the
    // one default tab.
    EXPECT_EQ(p->tabCount, 1);
    // The length of a field with an invalid tag is unknown, so nothing after it can be trusted to
    // line up. The flags 2 and the height 60 are both left unread.
    EXPECT_EQ(p->itemFlags, 0);
    EXPECT_EQ(p->tabHeight, 34);
    FreeParams(&p);
}

TEST_F(LauncherFileReading, AnUnknownSectionCodeStopsReading) {
    Bytes b = Magic();
    // Section 202 is well formed but its code is not one the reader knows. The width before it
    // counts, and the height after it stays at the default 34.
    b.tag8(0, 201).tag8(5, 50).tag8(255, 201).tag8(0, 202).tag8(255, 202).tag8(0, 201).tag8(6, 60).tag8(255, 201);
    Params* p = Read(b);
    EXPECT_EQ(p->tabWidth, 50);
    EXPECT_EQ(p->tabHeight, 34);
    FreeParams(&p);
}

TEST_F(LauncherFileReading, StringsOfOddLengthAndEmptyStrings) {
    Bytes b = Magic();
    // The length counts bytes, not characters. Three bytes are one whole character and half of the
    // next, whose upper byte must be taken as zero: the result is "AB".
    b.tag8(0, 201).u8(12).u16(3).u8('A').u8(0).u8('B').tag8(255, 201);
    b.tag8(0, 204).text(12, L"").tag8(255, 204);
    Params* p = Read(b);
    ASSERT_NE(p->tabFontName, nullptr);
    EXPECT_EQ(std::wstring(p->tabFontName), std::wstring(L"A") + (wchar_t)'B');
    // An empty text must give an empty string and not null.
    ASSERT_NE(p->itemFontName, nullptr);
    EXPECT_STREQ(p->itemFontName, L"");
    FreeParams(&p);
}

// The captions and the action are never set here, so they go into the writer as null.
TEST_F(LauncherFile, NullCaptionsReadBackEmpty) {
    Params* p = NewParams();
    InsertTab(p, 0, NewTab());
    AddItem(p, 0, NewItem());
    const std::wstring pld = Pld();
    WriteParams(pld.c_str(), p);
    Params* read = ReadLauncherFile(pld.c_str());
    ASSERT_NE(read->tabs[0]->caption, nullptr);
    EXPECT_STREQ(read->tabs[0]->caption, L"");
    ASSERT_NE(read->tabs[0]->items[0]->caption, nullptr);
    EXPECT_STREQ(read->tabs[0]->items[0]->caption, L"");
    ASSERT_NE(read->tabs[0]->items[0]->action, nullptr);
    EXPECT_STREQ(read->tabs[0]->items[0]->action, L"");
    FreeParams(&p);
    FreeParams(&read);
}

TEST_F(LauncherFile, AStringLongerThanAFieldHoldsIsCut) {
    Params* p = NewParams();
    InsertTab(p, 0, NewTab());
    const std::wstring longText(40000, L'x');
    // The tail "END" would show if the writer kept the end of the text instead of its start.
    SetStr(&p->tabs[0]->caption, (longText + L"END").c_str());
    const std::wstring pld = Pld();
    WriteParams(pld.c_str(), p);
    Params* read = ReadLauncherFile(pld.c_str());
    // A field's length is a 16-bit count of bytes, at most 65535. 32767 characters take 65534
    // bytes, and one more would not fit.
    EXPECT_EQ(Text(read->tabs[0]->caption), std::wstring(32767, L'x'));
    FreeParams(&p);
    FreeParams(&read);
}

TEST_F(LauncherFile, MissingPictureFilesLeaveTabsAndItemsWithoutPictures) {
    Params* original = SampleLauncher();
    const std::wstring pld = Pld();
    WriteParams(pld.c_str(), original);
    DeleteFileW(With(pld, L"ppi").c_str());
    DeleteFileW(With(pld, L"pii").c_str());
    Params* read = ReadLauncherFile(pld.c_str());
    // The item lists live in the ".pld", so they must be complete even when both picture files are
    // gone.
    ASSERT_EQ(read->tabCount, original->tabCount);
    for (int t = 0; t < read->tabCount; t++) {
        EXPECT_EQ(read->tabs[t]->image, nullptr);
        ASSERT_EQ(read->tabs[t]->itemCount, original->tabs[t]->itemCount);
        for (int i = 0; i < read->tabs[t]->itemCount; i++) EXPECT_EQ(read->tabs[t]->items[i]->icon, nullptr);
    }
    FreeParams(&original);
    FreeParams(&read);
}

TEST_F(LauncherFile, AShortPictureFileGivesNoPictureFromTheFirstIncompleteRecordOn) {
    Params* original = SampleLauncher();
    const std::wstring pld = Pld();
    WriteParams(pld.c_str(), original);
    // Cut the ".pii" inside its second record.
    std::vector<uint8_t> pii = ReadBytes(With(pld, L"pii"));
    // 7 header bytes and 32 x 32 pixels of 4 bytes make 4103. The cut leaves 20 bytes of the
    // second record, its header and 13 bytes of pixels.
    const size_t firstRecord = 7 + 32 * 32 * 4;
    pii.resize(firstRecord + 20);
    WriteBytes(With(pld, L"pii"), pii);
    Params* read = ReadLauncherFile(pld.c_str());
    ExpectSamePicture(original->tabs[0]->items[0]->icon, read->tabs[0]->items[0]->icon, "first icon");
    EXPECT_EQ(read->tabs[0]->items[1]->icon, nullptr);
    // Records have no marks to find them by, so after an incomplete one the later icons are lost
    // too, even those of other tabs.
    EXPECT_EQ(read->tabs[2]->items[0]->icon, nullptr);
    FreeParams(&original);
    FreeParams(&read);
}

TEST_F(LauncherFile, ARecordWhoseSizeDisagreesWithItsHeaderGivesNoPicture) {
    const std::wstring path = folder.File(L"records");
    Bytes b;
    // The header promises 2 x 2 x 4 = 16 bytes but the size says 15. The reader must step over the
    // 15 bytes given, or the good record after it would be read from the wrong place.
    b.u8(32).u8(2).u8(2).u32(15).raw(std::vector<uint8_t>(15, 7)); // should be 16
    b.u8(32).u8(1).u8(1).u32(4).u32(0xAABBCCDD);                     // a good one after it
    b.u8(32).u8(0).u8(3).u32(0);                                    // no width
    b.u8(32).u8(200).u8(200).u32(0xFFFFFFF0);                       // absurd size
    WriteBytes(path, b.data);
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    FileReader reader(file.get());
    EXPECT_EQ(ReadImageRecord(reader, nullptr), nullptr);
    DIB* good = ReadImageRecord(reader, nullptr);
    ASSERT_NE(good, nullptr);
    // The size and pixels are stored with the lowest byte first, so the four bytes are put
    // together in that order.
    EXPECT_EQ(good->bits[0] | good->bits[1] << 8 | good->bits[2] << 16 | (uint32_t)good->bits[3] << 24, 0xAABBCCDDu);
    FreeDIB(good);
    EXPECT_EQ(ReadImageRecord(reader, nullptr), nullptr);
    // The record without width is refused, but its zero bytes of pixels are skipped without
    // trouble, so the reader itself is still fine.
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(ReadImageRecord(reader, nullptr), nullptr);
    EXPECT_FALSE(reader.ok()) << "skipping past the end fails the reader";
}

TEST_F(LauncherFile, PicturesTooLargeForARecordAreWrittenEmpty) {
    const std::wstring path = folder.File(L"large");
    {
        // The file is opened without sharing, so the inner block must end and close it before
        // ReadBytes can open it.
        FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        FileWriter writer(file.get());
        // Width and height have one byte each in a record, so 255 is the limit. 256 and 300 cannot
        // be stored, and the third picture has no pixels to store.
        DIB* wide = NewDIB(256, 1, 32);
        DIB* tall = NewDIB(1, 300, 32);
        DIB* headerOnly = NewDIBHeader(4, 4, 32);
        WriteImageRecord(writer, wide);
        WriteImageRecord(writer, tall);
        WriteImageRecord(writer, headerOnly);
        WriteImageRecord(writer, nullptr);
        FreeDIB(wide);
        FreeDIB(tall);
        FreeDIB(headerOnly);
    }
    // Each of the four pictures still takes its one byte 0, which keeps later records in step with
    // their items.
    EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(4, 0));
}

// Icons read on demand through the plug-in's private copy.
class IconsOnDemand : public LauncherFile {
  protected:
    // Does not call the base SetUp, which would select the editor. Icons are deferred only when
    // SetInToday is true and bit 0x10 of the item flags is set as well.
    void SetUp() override {
        SetInToday(true);
        original = SampleLauncher();
        original->itemFlags |= 0x10;
        pld = Pld();
        WriteParams(pld.c_str(), original);
    }
    void TearDown() override {
        FreeParams(&original);
        SetInToday(true);
    }
    Params* original = nullptr;
    std::wstring pld;
};

TEST_F(IconsOnDemand, HeadersAreReadWithOffsetsIntoThePrivateCopy) {
    Params* read = ReadLauncherFile(pld.c_str());
    ASSERT_NE(read->iconFile, nullptr);
    EXPECT_TRUE(read->itemFlags & 0x10);
    EXPECT_EQ(ReadBytes(With(pld, L"_ii")), ReadBytes(With(pld, L"pii")));
    Item* first = read->tabs[0]->items[0];
    ASSERT_NE(first->icon, nullptr);
    EXPECT_EQ(first->icon->bits, nullptr) << "only the header is kept";
    EXPECT_EQ(first->icon->width, 32);
    // The offset points behind the bit count, width and height, at the size field of the first
    // record. A real offset is therefore at least 3, and 0 can mean that there is none.
    EXPECT_EQ(first->iconOffset, 3u);

    // The editor may now rewrite the ".pii": pixels still come from the copy.
    WriteBytes(With(pld, L"pii"), std::vector<uint8_t>{0});
    for (int t = 0; t < read->tabCount; t++) {
        for (int i = 0; i < read->tabs[t]->itemCount; i++) {
            Item* item = read->tabs[t]->items[i];
            const Item* expected = original->tabs[t]->items[i];
            // Items without an icon have no header to fill, and meter items are among them.
            if (item->icon) LoadDeferredIcon(read->iconFile, item);
            ExpectSamePicture((expected->flags & 1) ? nullptr : expected->icon, item->icon, "deferred icon");
        }
    }
    // Released and loaded again, as the view does around each drawing.
    ReleaseDIBStorage(first->icon);
    LoadDeferredIcon(read->iconFile, first);
    ExpectSamePicture(original->tabs[0]->items[0]->icon, first->icon, "reloaded icon");
    FreeParams(&read);
}

TEST_F(IconsOnDemand, ADeferredIconThatCannotBeReadBackIsDropped) {
    Params* read = ReadLauncherFile(pld.c_str());
    ASSERT_NE(read->iconFile, nullptr);
    Item* first = read->tabs[0]->items[0];
    Item* second = read->tabs[0]->items[1];
    // Offset 0 never belongs to a deferred icon, so it must be refused instead of read as a record
    // at the start of the file.
    first->iconOffset = 0;
    LoadDeferredIcon(read->iconFile, first);
    EXPECT_EQ(first->icon, nullptr);
    second->iconOffset = 100000000; // beyond the end
    LoadDeferredIcon(read->iconFile, second);
    // The icon is dropped altogether, so no header without pixels is left for drawing code to use.
    EXPECT_EQ(second->icon, nullptr);
    FreeParams(&read);
}

TEST_F(IconsOnDemand, WithoutAPictureFileIconsLoadFullyAndTheFlagIsCleared) {
    DeleteFileW(With(pld, L"pii").c_str());
    Params* read = ReadLauncherFile(pld.c_str());
    EXPECT_EQ(read->iconFile, nullptr);
    // The flag must go when there is no copy to read from, so that it agrees with the null
    // iconFile.
    EXPECT_FALSE(read->itemFlags & 0x10);
    EXPECT_EQ(read->tabs[0]->items[0]->icon, nullptr);
    FreeParams(&read);
}

TEST_F(IconsOnDemand, WhenTheOldCopyCannotBeReplacedIconsLoadFully) {
    // The old copy is held open without sharing, so it cannot be deleted.
    WriteBytes(With(pld, L"_ii"), std::vector<uint8_t>{1, 2, 3});
    // Sharing mode 0 makes any other open or delete of the copy fail until this handle is closed
    // at the end of the test.
    FileHandle held(CreateFileW(With(pld, L"_ii").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    Params* read = ReadLauncherFile(pld.c_str());
    EXPECT_EQ(read->iconFile, nullptr);
    EXPECT_FALSE(read->itemFlags & 0x10);
    // The three bytes in the old copy must not be used; the pixels come straight from the ".pii".
    ExpectSamePicture(original->tabs[0]->items[0]->icon, read->tabs[0]->items[0]->icon, "fully loaded icon");
    FreeParams(&read);
}

TEST_F(IconsOnDemand, TheEditorAlwaysLoadsEveryIcon) {
    SetInToday(false);
    Params* read = ReadLauncherFile(pld.c_str());
    EXPECT_EQ(read->iconFile, nullptr);
    EXPECT_TRUE(read->itemFlags & 0x10) << "the setting itself is kept";
    // In the editor no private copy is made at all.
    EXPECT_FALSE(FileIsThere(With(pld, L"_ii")));
    ExpectSamePicture(original->tabs[0]->items[0]->icon, read->tabs[0]->items[0]->icon, "icon");
    FreeParams(&read);
}

// A copy left by an earlier load, whatever it holds, is brought up to the
// bytes of the ".pii" before icons are read from it.
TEST_F(IconsOnDemand, AnOldCopyIsBroughtUpToDate) {
    // A first icon large enough that the ".pii" takes several reads.
    DIB* large = NewDIB(200, 200, 32);
    ASSERT_NE(large->bits, nullptr);
    // i * 7 alone repeats every 256 bytes. Adding i / 251 shifts the pattern along the way, so a
    // block copied to the wrong place would not match.
    for (size_t i = 0; i < (size_t)ScanLineSize(large) * 200; i++) large->bits[i] = (uint8_t)(i * 7 + i / 251);
    FreeDIB(original->tabs[0]->items[0]->icon);
    original->tabs[0]->items[0]->icon = large;
    ASSERT_TRUE(WriteParams(pld.c_str(), original));
    const std::vector<uint8_t> pii = ReadBytes(With(pld, L"pii"));
    // 200 x 200 x 4 is 160000 bytes of pixels, and the header comes on top.
    ASSERT_GT(pii.size(), 160000u);
    auto changedAt = [&pii](size_t at) {
        std::vector<uint8_t> bytes = pii;
        // Exclusive or with a value other than zero changes the byte whatever it was.
        bytes[at] ^= 0x5A;
        return bytes;
    };
    std::vector<uint8_t> longer = pii;
    // The extra bytes at the end must be cut off, not just left behind the correct ones.
    longer.insert(longer.end(), 70000, 0xEE);
    const struct {
        const char* name;
        std::vector<uint8_t> copy;
    } cases[] = {
        {"the same bytes", pii},
        {"empty", {}},
        {"cut short", std::vector<uint8_t>(pii.begin(), pii.begin() + 100000)},
        {"longer", longer},
        {"a byte changed near the start", changedAt(10)},
        {"a byte changed far into it", changedAt(150000)},
        {"the last byte changed", changedAt(pii.size() - 1)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(With(pld, L"_ii"), c.copy)) << c.name;
        Params* read = ReadLauncherFile(pld.c_str());
        ASSERT_NE(read->iconFile, nullptr) << c.name;
        EXPECT_TRUE(ReadBytes(With(pld, L"_ii")) == pii) << c.name;
        Item* first = read->tabs[0]->items[0];
        LoadDeferredIcon(read->iconFile, first);
        ExpectSamePicture(large, first->icon, c.name);
        // Frees the launcher, with its iconFile on the copy, before the next turn writes that copy
        // anew.
        FreeParams(&read);
    }
}

TEST_F(LauncherFile, AFailedSaveLeavesThePreviousFilesAsTheyWere) {
    Params* original = SampleLauncher();
    const std::wstring pld = Pld();
    WriteParams(pld.c_str(), original);
    std::vector<std::vector<uint8_t>> before;
    for (const wchar_t* extension : {L"pld", L"ppi", L"pii"}) before.push_back(ReadBytes(With(pld, extension)));

    Params* changed = SampleLauncher();
    SetStr(&changed->tabs[0]->caption, L"changed");
    // Each of the three files in turn cannot be written: a folder stands
    // where its pending file would go.
    for (const wchar_t* blocked : {L"pld", L"ppi", L"pii"}) {
        const std::wstring pending = With(pld, blocked) + L".new";
        ASSERT_TRUE(CreateDirectoryW(pending.c_str(), nullptr));
        EXPECT_FALSE(WriteParams(pld.c_str(), changed)) << "blocked " << blocked;
        // The folder is removed before the check for leftovers below, as it has the very name that
        // is looked for.
        RemoveDirectoryW(pending.c_str());
        int k = 0;
        for (const wchar_t* extension : {L"pld", L"ppi", L"pii"}) {
            // k walks through the saved bytes in step with the extensions, so both lists must keep
            // the same order.
            EXPECT_EQ(ReadBytes(With(pld, extension)), before[k++]) << "blocked " << blocked << ": " << extension;
            EXPECT_FALSE(FileIsThere(With(pld, extension) + L".new"));
        }
    }
    Params* read = ReadLauncherFile(pld.c_str());
    EXPECT_STREQ(read->tabs[0]->caption, L"Programs");
    FreeParams(&read);
    FreeParams(&original);
    FreeParams(&changed);
}

// What stands in the way of a save. A file held open without sharing is how
// the plug-in reads the ".pld"; a folder where a file should be cannot be
// replaced by a file.
enum class Obstacle { HeldOpen, FolderInPlace, FolderAtBackup };

// Gives the words for the trace message, so that a failure tells which obstacle and file it came
// from.
const char* NameOf(Obstacle obstacle) {
    switch (obstacle) {
    case Obstacle::HeldOpen: return "held open without sharing";
    case Obstacle::FolderInPlace: return "a folder in its place";
    case Obstacle::FolderAtBackup: return "a folder where its old file is set aside";
    }
    return "";
}

// A saved launcher, the bytes of its three files, and a changed launcher
// whose save is then blocked at one of the files.
class LauncherSave : public LauncherFile {
  protected:
    void SetUp() override {
        // Runs first because it selects the editor state, in which the launchers read back have
        // their icons in full.
        LauncherFile::SetUp();
        original_ = SampleLauncher();
        changed_ = SampleLauncher();
        SetStr(&changed_->tabs[0]->caption, L"changed");
        // The changed launcher's pictures differ too, so that every file changes.
        FreeDIB(changed_->tabs[0]->image);
        changed_->tabs[0]->image = PatternPicture(8, 8, 77);
        FreeDIB(changed_->tabs[0]->items[0]->icon);
        changed_->tabs[0]->items[0]->icon = PatternPicture(32, 32, 78);
        pld_ = Pld();
        ASSERT_TRUE(WriteParams(pld_.c_str(), original_));
        // before_ has the same order as kExtensions, and the tests use one index for both.
        for (const wchar_t* extension : kExtensions) before_.push_back(ReadBytes(With(pld_, extension)));
    }
    void TearDown() override {
        FreeParams(&original_);
        FreeParams(&changed_);
        LauncherFile::TearDown();
    }

    static bool IsFolder(const std::wstring& path) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them. Without the
        // first test a path that does not exist would pass for a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // Nothing beside the three files stays behind from a save.
    void ExpectNoLeftovers() {
        for (const wchar_t* extension : kExtensions) {
            const std::wstring file = With(pld_, extension);
            EXPECT_FALSE(FileIsThere(PendingPathFor(file.c_str()))) << "pending " << extension;
            EXPECT_FALSE(FileIsThere(PreviousPathFor(file.c_str()))) << "previous " << extension;
        }
    }

    static constexpr const wchar_t* kExtensions[3] = {L"pld", L"ppi", L"pii"};
    Params* original_ = nullptr;
    Params* changed_ = nullptr;
    std::wstring pld_;
    std::vector<std::vector<uint8_t>> before_;
};

TEST_F(LauncherSave, ASaveBlockedAtAnyOneFileChangesNoneOfTheThree) {
    // Three obstacles at three files make nine cases.
    for (Obstacle obstacle : {Obstacle::HeldOpen, Obstacle::FolderInPlace, Obstacle::FolderAtBackup}) {
        for (size_t blocked = 0; blocked < 3; blocked++) {
            SCOPED_TRACE(testing::Message() << "the " << kExtensions[blocked] << " " << NameOf(obstacle));
            // Each case starts from the saved launcher.
            for (size_t k = 0; k < 3; k++) ASSERT_TRUE(WriteBytes(With(pld_, kExtensions[k]), before_[k]));
            const std::wstring target = With(pld_, kExtensions[blocked]);
            const std::wstring backup = PreviousPathFor(target.c_str());
            FileHandle held;
            switch (obstacle) {
            case Obstacle::HeldOpen:
                // Sharing mode 0 keeps the file from being renamed, deleted or opened by the save
                // as long as held is open.
                held = FileHandle(CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
                ASSERT_TRUE(held);
                break;
            case Obstacle::FolderInPlace:
                ASSERT_TRUE(DeleteFileW(target.c_str()));
                ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
                break;
            // The old file stays in place here, but it cannot be set aside because a folder has
            // the name it would get.
            case Obstacle::FolderAtBackup: ASSERT_TRUE(CreateDirectoryW(backup.c_str(), nullptr)); break;
            }

            EXPECT_FALSE(WriteParams(pld_.c_str(), changed_)) << "the save reports that it failed";
            // Must be closed before the checks, which could not open the file while it is held
            // without sharing.
            held.Close();

            for (size_t k = 0; k < 3; k++) {
                const std::wstring file = With(pld_, kExtensions[k]);
                // Here the old file was deleted by the test itself, so the folder is what must
                // have survived; the other two files must have their old bytes.
                if (k == blocked && obstacle == Obstacle::FolderInPlace) {
                    EXPECT_TRUE(IsFolder(file)) << "the folder is still there";
                } else {
                    EXPECT_TRUE(ReadBytes(file) == before_[k]) << kExtensions[k] << " changed";
                }
            }
            if (obstacle == Obstacle::FolderAtBackup) {
                EXPECT_TRUE(IsFolder(backup));
                ASSERT_TRUE(RemoveDirectoryW(backup.c_str()));
            }
            if (obstacle == Obstacle::FolderInPlace) {
                ASSERT_TRUE(RemoveDirectoryW(target.c_str()));
                // Puts the old file back, so that the launcher read below is the complete
                // original.
                ASSERT_TRUE(WriteBytes(target, before_[blocked]));
            }
            // Comes after the folder at the backup name is removed, since it would otherwise be
            // looked for as a leftover.
            ExpectNoLeftovers();
            Params* read = ReadLauncherFile(pld_.c_str());
            ExpectSameLauncher(original_, read);
            FreeParams(&read);
        }
    }

    // With nothing in the way the same save goes through.
    EXPECT_TRUE(WriteParams(pld_.c_str(), changed_));
    ExpectNoLeftovers();
    Params* read = ReadLauncherFile(pld_.c_str());
    ExpectSameLauncher(changed_, read);
    FreeParams(&read);
}

TEST_F(LauncherSave, FilesLeftByAnInterruptedSaveDoNotStopTheNext) {
    // An earlier save stopped midway: pending files and set-aside old files
    // of all three are still there.
    for (const wchar_t* extension : kExtensions) {
        const std::wstring file = With(pld_, extension);
        // The contents are bytes of no valid file, so the next save must replace them and never
        // put them in place.
        ASSERT_TRUE(WriteBytes(PendingPathFor(file.c_str()), {1, 2, 3}));
        ASSERT_TRUE(WriteBytes(PreviousPathFor(file.c_str()), {4, 5}));
    }
    EXPECT_TRUE(WriteParams(pld_.c_str(), changed_));
    ExpectNoLeftovers();
    Params* read = ReadLauncherFile(pld_.c_str());
    ExpectSameLauncher(changed_, read);
    FreeParams(&read);
}

TEST_F(LauncherSave, AFirstSaveMakesAllThreeFilesOrNone) {
    // Without old files there is nothing to restore, so undoing a failed save means deleting what
    // it had already put in place.
    for (const wchar_t* extension : kExtensions) ASSERT_TRUE(DeleteFileW(With(pld_, extension).c_str()));

    // The picture files go in place before the launcher file: when that
    // fails, they are taken away again.
    ASSERT_TRUE(CreateDirectoryW(pld_.c_str(), nullptr));
    EXPECT_FALSE(WriteParams(pld_.c_str(), changed_));
    EXPECT_FALSE(FileIsThere(With(pld_, L"ppi")));
    EXPECT_FALSE(FileIsThere(With(pld_, L"pii")));
    ExpectNoLeftovers();
    ASSERT_TRUE(RemoveDirectoryW(pld_.c_str()));

    EXPECT_TRUE(WriteParams(pld_.c_str(), changed_));
    ExpectNoLeftovers();
    Params* read = ReadLauncherFile(pld_.c_str());
    ExpectSameLauncher(changed_, read);
    FreeParams(&read);

    // A missing path or launcher is reported as a failed save, not as a crash.
    EXPECT_FALSE(WriteParams(nullptr, changed_));
    EXPECT_FALSE(WriteParams(pld_.c_str(), nullptr));
}

TEST_F(LauncherSave, AFolderOfTheLauncherThatDoesNotExistFailsTheSave) {
    const std::wstring nowhere = folder.File(L"absent\\launcher.pld");
    EXPECT_FALSE(WriteParams(nowhere.c_str(), changed_));
    // The save must not create the folder to make room for its files.
    EXPECT_FALSE(FileIsThere(folder.File(L"absent")));
}

// Damaged files: every result is a well-formed launcher.
void ExpectWellFormed(const Params* p) {
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->tabCount, 1);
    ASSERT_NE(p->tabs, nullptr);
    for (int t = 0; t < p->tabCount; t++) {
        const Tab* tab = p->tabs[t];
        ASSERT_NE(tab, nullptr);
        // The list is null exactly when the count is 0, so code that sees a count may follow the
        // pointer.
        ASSERT_EQ(tab->items == nullptr, tab->itemCount == 0);
        // The length is thrown away; the walk itself is the test, as a string without its
        // terminator would be read past its end.
        if (tab->caption) (void)wcslen(tab->caption);
        if (tab->image) {
            ASSERT_NE(tab->image->bits, nullptr);
        }
        for (int i = 0; i < tab->itemCount; i++) {
            const Item* item = tab->items[i];
            ASSERT_NE(item, nullptr);
            if (item->caption) (void)wcslen(item->caption);
            if (item->action) (void)wcslen(item->action);
            if (item->icon) {
                ASSERT_GE(item->icon->width, 1);
                // A record has one byte for each dimension, so nothing outside 1 to 255 may come
                // out of it, however damaged it is.
                ASSERT_LE(item->icon->width, 255);
                ASSERT_GE(item->icon->height, 1);
                ASSERT_LE(item->icon->height, 255);
                // An icon has its pixels in memory or an offset to read them from later. One with
                // neither could not be drawn.
                ASSERT_TRUE(item->icon->bits != nullptr || item->iconOffset != 0);
            }
        }
    }
}

// Flips one bit, sets one byte to 0 or 255, or cuts the file at a random place, which may leave it
// empty.
void Mutate(std::vector<uint8_t>& bytes, std::mt19937& random) {
    // An earlier cut may have left nothing, and size() - 1 would then wrap round to a huge upper
    // bound.
    if (bytes.empty()) return;
    std::uniform_int_distribution<size_t> position(0, bytes.size() - 1);
    switch (random() % 4) {
    case 0: bytes[position(random)] ^= (uint8_t)(1u << (random() % 8)); break;
    case 1: bytes[position(random)] = 0; break;
    case 2: bytes[position(random)] = 255; break;
    case 3: bytes.resize(position(random)); break;
    }
}

// The damaged files of one round, written over those of the round before.
// Most rounds damage one or two of the three files, and each file write
// costs Wine many system calls: a file whose bytes are those already on
// disk is left as it is.
class FilesOnDisk {
  public:
    bool Put(const std::wstring& path, const std::vector<uint8_t>& bytes) {
        auto known = written_.find(path);
        // Compares with what was last written through this object, so nothing else may change
        // these files while it is in use.
        if (known != written_.end() && known->second == bytes) return true;
        if (!RewriteBytes(path, bytes)) return false;
        // Noted only after the write succeeded, so that a failed one is not taken as done the next
        // time.
        written_[path] = bytes;
        return true;
    }

  private:
    std::map<std::wstring, std::vector<uint8_t>> written_;
};

TEST_F(IconsOnDemand, DamagedFilesNeverBreakTheReader) {
    std::mt19937 random(20261215);
    const std::vector<uint8_t> goodPld = ReadBytes(pld), goodPpi = ReadBytes(With(pld, L"ppi")),
                               goodPii = ReadBytes(With(pld, L"pii"));
    FilesOnDisk onDisk;
    for (int round = 0; round < 3000; round++) {
        // Each round starts again from the good bytes, so damage does not pile up from round to
        // round.
        std::vector<uint8_t> damagedPld = goodPld, damagedPpi = goodPpi, damagedPii = goodPii;
        // One to four changes, each to a file chosen at random, so the same file may be hit more
        // than once.
        const int mutations = 1 + (int)(random() % 4);
        for (int m = 0; m < mutations; m++) {
            switch (random() % 3) {
            case 0: Mutate(damagedPld, random); break;
            case 1: Mutate(damagedPpi, random); break;
            case 2: Mutate(damagedPii, random); break;
            }
        }
        ASSERT_TRUE(onDisk.Put(pld, damagedPld));
        ASSERT_TRUE(onDisk.Put(With(pld, L"ppi"), damagedPpi));
        ASSERT_TRUE(onDisk.Put(With(pld, L"pii"), damagedPii));
        // Even rounds defer the icons and odd rounds load them in full, so both ways of reading
        // meet damaged files.
        SetInToday(round % 2 == 0);
        Params* read = ReadLauncherFile(pld.c_str());
        ExpectWellFormed(read);
        // Deferred icons come back from the copy or are dropped.
        for (int t = 0; t < read->tabCount && read->iconFile; t++) {
            for (int i = 0; i < read->tabs[t]->itemCount; i++) {
                Item* item = read->tabs[t]->items[i];
                LoadDeferredIcon(read->iconFile, item);
                if (item->icon) {
                    ASSERT_NE(item->icon->bits, nullptr);
                }
            }
        }
        FreeParams(&read);
        // An ASSERT inside ExpectWellFormed returns from that function only. This check ends the
        // test at the first bad round and names it.
        if (HasFatalFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

// The last 15 characters are compared without regard to case, so any folder may come before them,
// or none. A shorter path must be refused before its end is looked at, and null is refused too.
TEST(HostProcess, TheEditorIsKnownByTheEndOfItsPath) {
    const struct {
        const wchar_t* path;
        bool editor;
    } cases[] = {
        {L"\\Program Files\\qopLauncher\\qopLauncher.exe", true},
        {L"C:\\x\\QOPLAUNCHER.EXE", true},
        {L"QoPlAuNcHeR.eXe", true}, // exactly 15 characters
        {L"\\Windows\\shell32.exe", false},
        {L"\\Windows\\qopLauncher.exe.bak", false},
        {L"auncher.exe", false}, // shorter than 15 characters
        {L"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsEditorHostPath(c.path), c.editor) << (c.path ? c.path : L"null");
}

TEST(LauncherBasePathTest, LowDensityLaunchersLiveInQopLData) {
    wchar_t documents[MAX_PATH];
    // FALSE means the folder is not created, so the user running the test must already have a
    // documents folder.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE));
    wchar_t* path = LauncherBasePath();
    // The result is a path without an extension.
    EXPECT_EQ(std::wstring(path), std::wstring(documents) + L"\\qopLauncher\\qopLData\\qopLauncher");
    // The string belongs to the caller and comes from the C runtime's heap.
    free(path);
}

} // namespace
