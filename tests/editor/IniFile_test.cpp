// The INI reader-writer: byte form, line rules, look-up, the writer's
// insertions, modes and saving.
#include "IniFile.h"
#include "IniFixtures.h"
#include "IniText.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::wstring>;

// One row of the decoder's table; the name appears in the failure message, since raw bytes would
// tell little.
struct DecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    Lines lines;
};

// CR LF counts as one end, while CR or LF alone and the pair LF CR count singly: "a\r\n\n\rb" has
// three ends and gives "a", two empty lines and "b". An end at the very end of the file opens no
// further line, so "a\r\nb\r\n" gives two. One leading mark is taken off; a second is text. NUL
// and unpaired surrogates pass through unchanged.
TEST(IniText, DecodesLineEndsMarksAndOddLengths) {
    const DecodeCase cases[] = {
        {"empty", {}, {}},
        {"mark only", {0xFF, 0xFE}, {}},
        {"CR LF", Utf16Bytes(L"a\r\nb\r\n"), {L"a", L"b"}},
        {"lone CR", Utf16Bytes(L"a\rb\r"), {L"a", L"b"}},
        {"lone LF", Utf16Bytes(L"a\nb"), {L"a", L"b"}},
        {"mixed, blank lines kept", Utf16Bytes(L"a\r\n\n\rb"), {L"a", L"", L"", L"b"}},
        {"LF CR is two ends", Utf16Bytes(L"a\n\rb"), {L"a", L"", L"b"}},
        {"no mark", Utf16Bytes(L"[S]\r\nk=v", false), {L"[S]", L"k=v"}},
        {"mark only once", Utf16Bytes(L"\xFEFFx", true), {L"\xFEFFx"}},
        {"odd last byte dropped", {0xFF, 0xFE, 'a', 0, 'b'}, {L"a"}},
        {"one byte", {0x41}, {}},
        {"NUL and lone surrogate kept", Utf16Bytes(std::wstring(L"a\0\xD800z", 4)), {std::wstring(L"a\0\xD800z", 4)}},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(DecodeIniLines(c.bytes.data(), c.bytes.size()), c.lines) << c.name;
    }
}

TEST(IniText, EncodesMarkAndCrLfAfterEveryLine) {
    // Without lines the mark is still written, so the result is two bytes and not an empty file.
    EXPECT_EQ(EncodeIniLines({}), (std::vector<uint8_t>{0xFF, 0xFE}));
    // An empty line becomes a bare CR LF, and the last line gets its end too. U+0416 shows the
    // byte order: 0x16 before 0x04.
    EXPECT_EQ(EncodeIniLines({L"[A]", L"", L"k=\x0416"}),
              (std::vector<uint8_t>{0xFF, 0xFE, '[', 0, 'A', 0, ']', 0, 13, 0, 10, 0, 13, 0, 10, 0, 'k', 0, '=', 0,
                                    0x16, 0x04, 13, 0, 10, 0}));
}

// The two line rules are tested apart from the reader that uses them. Neither excludes the other:
// "[a=b]" is a header here, and the reader's table shows the same form giving a value too.
TEST(IniText, SectionHeadersAndValueLines) {
    struct HeaderCase {
        const wchar_t* line;
        bool header;
        const wchar_t* name;
    } headers[] = {
        {L"[Paths]", true, L"Paths"}, {L"  [ Paths ]\t", true, L"Paths"}, {L"[x]", true, L"x"},
        {L"[ ]", true, L""},          {L"[]", false, L""},                {L"[Paths", false, L""},
        {L"Paths]", false, L""},      {L"[a=b]", true, L"a=b"},           {L"; [x]", false, L""},
    };
    for (const HeaderCase& c : headers) {
        // A value no row expects, so a header whose name was not stored is noticed. "[ ]" must
        // overwrite it with an empty name, while "[]" is no header at all.
        std::wstring name = L"unchanged";
        EXPECT_EQ(ParseSectionHeader(c.line, &name), c.header) << c.line;
        if (c.header) {
            EXPECT_EQ(name, c.name) << c.line;
        }
    }

    // The line is split at its first "=", so "k=a=b" gives "a=b". Blanks around key and text go,
    // but blanks inside quotes stay. Quotes are removed only as a pair around the whole text: a
    // single quote and "\"a\" b" are kept as they stand. An empty key is allowed, a line without
    // "=" is no value line.
    struct ValueCase {
        const wchar_t* line;
        bool value;
        const wchar_t* key;
        const wchar_t* text;
    } values[] = {
        {L"k=v", true, L"k", L"v"},
        {L"  Key \t=  some value  ", true, L"Key", L"some value"},
        {L"k=a=b", true, L"k", L"a=b"},
        {L"k=\"  quoted  \"", true, L"k", L"  quoted  "},
        {L"k=\"", true, L"k", L"\""},
        {L"k=\"\"", true, L"k", L""},
        {L"k=\"a\" b", true, L"k", L"\"a\" b"},
        {L"=v", true, L"", L"v"},
        {L"k=", true, L"k", L""},
        {L"; comment", false, L"", L""},
        {L"", false, L"", L""},
    };
    for (const ValueCase& c : values) {
        std::wstring key, text;
        EXPECT_EQ(ParseValueLine(c.line, &key, &text), c.value) << c.line;
        // For a line that is no value line the outputs are left unchecked, so callers should go by
        // the result and not by the strings.
        if (c.value) {
            EXPECT_EQ(key, c.key) << c.line;
            EXPECT_EQ(text, c.text) << c.line;
        }
    }
}

// At most one sign, then digits up to the first other character: "12ab" gives 12, "--1" and " 12"
// give 0. Numbers out of range stop at the limit, so 2147483648 becomes 2147483647. The lowest
// value is written as -2147483647 - 1 because 2147483648 itself does not fit a 32-bit int.
TEST(IniFile, ParseIntTakesSignAndLeadingDigits) {
    struct {
        const wchar_t* text;
        int32_t number;
    } cases[] = {
        {L"", 0},           {L"0", 0},
        {L"12", 12},        {L"-7", -7},
        {L"+5", 5},         {L"12ab", 12},
        {L"ab12", 0},       {L"abc", 0},
        {L"-", 0},          {L"--1", 0},
        {L"+-1", 0},        {L" 12", 0},
        {L"007", 7},        {L"3.9", 3},
        {L"2147483647", 2147483647},
        {L"2147483648", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"-99999999999999999999", -2147483647 - 1},
        {L"\x0663", 0}, // an Arabic-Indic digit is no decimal digit here
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.number) << c.text;
}

// One row of the reader's table: a whole file, the place asked for, and the answer, with "dflt"
// standing for nothing found.
struct ReadCase {
    const char* name;
    const wchar_t* file;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* expected; // default "dflt"
};

// The first match decides for keys and for sections alike: with [A] twice, a key that stands only
// in the second is not found. A key present with no text gives the empty string, not the default.
// Names are compared without regard to letter case, Cyrillic included, and with outer blanks
// removed on both sides. A header containing "=" also reads as a value line of its own section,
// except at index 0.
TEST(IniFile, ReadsValuesOfTheSection) {
    const ReadCase cases[] = {
        {"plain", L"[Editor]\r\nGridW=8\r\n", L"Editor", L"GridW", L"8"},
        {"letter case and blanks", L"  [ eDITOR ] \r\n  gridw   =  8  \r\n", L"Editor", L"GridW", L"8"},
        {"section name trimmed by the reader", L"[Editor]\r\nGridW=8\r\n", L" Editor ", L" GridW ", L"8"},
        {"quotes removed", L"[P]\r\nImage=\"C:\\My Pictures\\\"\r\n", L"P", L"Image", L"C:\\My Pictures\\"},
        {"absent key", L"[Editor]\r\nGridH=8\r\n", L"Editor", L"GridW", L"dflt"},
        {"absent section", L"[Paths]\r\nGridW=8\r\n", L"Editor", L"GridW", L"dflt"},
        {"key of another section", L"[A]\r\n[B]\r\nk=1\r\n", L"A", L"k", L"dflt"},
        {"first of two keys", L"[A]\r\nk=1\r\nk=2\r\n", L"A", L"k", L"1"},
        {"first of two sections", L"[A]\r\n[A]\r\nk=2\r\n", L"A", L"k", L"dflt"},
        {"empty value", L"[A]\r\nk=\r\n", L"A", L"k", L""},
        {"comments ignored", L"[A]\r\n; k=1\r\n# k=2\r\nk=3\r\n", L"A", L"k", L"3"},
        {"lines before any section", L"k=1\r\n[A]\r\n", L"A", L"k", L"dflt"},
        {"lone CR and LF", L"[A]\rx=0\nk=5", L"A", L"k", L"5"},
        {"the header's own line at index 0 never gives a value", L"[a=b]\r\n", L"a=b", L"[a", L"dflt"},
        {"the header's own line after index 0", L"\r\n[a=b]\r\n", L"a=b", L"[a", L"b]"},
        {"Cyrillic names in other case", L"[\x0420\x0430\x0437\x043D\x043E\x0435]\r\n\x041A\x043B\x044E\x0447=1\r\n",
         L"\x0440\x0430\x0437\x043D\x043E\x0435", L"\x043A\x043B\x044E\x0447", L"1"},
    };
    TempFolder folder;
    const std::wstring path = folder.File(L"read.ini");
    for (const ReadCase& c : cases) {
        WriteUtf16(path, c.file);
        // A new reader for each row, made after the file was written, because an existing one
        // keeps the lines it has loaded.
        TUNI_IniFile ini(path);
        ini.SetSection(c.section);
        EXPECT_EQ(ini.ValueString(c.key, L"dflt"), c.expected) << c.name;
    }
}

TEST(IniFile, NumbersAndBooleansThroughText) {
    TempFolder folder;
    const std::wstring path = folder.File(L"numbers.ini");
    WriteUtf16(path, L"[N]\r\nletters=abc\r\nneg=-12x\r\nyes=7\r\nno=0\r\nword=true\r\n");
    TUNI_IniFile ini(path);
    ini.SetSection(L"N");
    // The default stands for an absent key, not for a bad number: "abc" is there and counts as 0,
    // not 99.
    EXPECT_EQ(ini.ValueInteger(L"letters", 99), 0);
    EXPECT_EQ(ini.ValueInteger(L"neg", 99), -12);
    EXPECT_EQ(ini.ValueInteger(L"absent", 99), 99);
    EXPECT_TRUE(ini.ValueBoolean(L"yes", false));
    EXPECT_FALSE(ini.ValueBoolean(L"no", true));
    // Booleans go through the number, where non-zero is true. The word "true" has no digits, so it
    // gives 0 and thus false, even against a default of true.
    EXPECT_FALSE(ini.ValueBoolean(L"word", true));
    EXPECT_TRUE(ini.ValueBoolean(L"absent", true));
    EXPECT_FALSE(ini.ValueBoolean(L"absent", false));
}

// One row of the writer's table. An empty `before` means that no file exists, and `after` lists
// the lines without their ends.
struct WriteCase {
    const char* name;
    const wchar_t* before;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    Lines after;
};

// In write mode the calls that otherwise read put their second argument into the lines instead. A
// new key goes directly before the next header, thus behind blank lines that close its section:
// "x=1", "", "z=3", "[B]". A replaced line is rebuilt whole, so "  GRIDW = 1 ; old" becomes
// "GridW=8" and loses its indent and the text after the value. Other lines keep their text and
// order.
TEST(IniFile, WriterReplacesOrInsertsLines) {
    const WriteCase cases[] = {
        {"new file", L"", L"Paths", L"Image", L"C:\\", {L"[Paths]", L"Image=C:\\"}},
        {"missing section appended",
         L"; top\r\n[A]\r\nx=1\r\n",
         L"B",
         L"k",
         L"v",
         {L"; top", L"[A]", L"x=1", L"[B]", L"k=v"}},
        {"missing key after the section's last line",
         L"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
         L"A",
         L"z",
         L"3",
         {L"[A]", L"x=1", L"", L"z=3", L"[B]", L"y=2"}},
        {"missing key in the last section",
         L"[A]\r\nx=1\r\n",
         L"A",
         L"z",
         L"3",
         {L"[A]", L"x=1", L"z=3"}},
        {"key replaced as the caller spells it",
         L"[a]\r\n  GRIDW = 1 ; old\r\nnext=2\r\n",
         L"A",
         L"GridW",
         L"8",
         {L"[a]", L"GridW=8", L"next=2"}},
        {"value written without quotes",
         L"[A]\r\nk=\"old\"\r\n",
         L"A",
         L"k",
         L"new",
         {L"[A]", L"k=new"}},
        {"section spelled as the caller set it",
         L"",
         L" Sp ace ",
         L"k",
         L"",
         {L"[ Sp ace ]", L"k="}},
        {"comments and foreign keys stay",
         L"# c\r\n[A]\r\nforeign=1\r\n; note\r\nk=0\r\n",
         L"A",
         L"k",
         L"5",
         {L"# c", L"[A]", L"foreign=1", L"; note", L"k=5"}},
    };
    TempFolder folder;
    const std::wstring path = folder.File(L"write.ini");
    for (const WriteCase& c : cases) {
        // The rows share one path, so the result of the row before must be gone.
        DeleteFileW(path.c_str());
        if (*c.before) WriteUtf16(path, c.before);
        {
            // Lives in a block of its own, because the file is compared after the writer has been
            // destroyed and has saved.
            TUNI_IniFile ini(path);
            ini.SetMode(IniMode::Write);
            ini.SetSection(c.section);
            EXPECT_EQ(ini.ValueString(c.key, c.value), L"") << c.name;
            EXPECT_EQ(ini.Lines(), c.after) << c.name;
        }
        // Saved when the writer goes: mark, lines, CR LF after each.
        std::wstring expected = L"\xFEFF";
        // For the first row this builds the mark, then "[Paths]" and "Image=C:\", each followed by
        // CR LF.
        for (const std::wstring& line : c.after) expected += line + L"\r\n";
        EXPECT_EQ(ReadUtf16(path), expected) << c.name;
    }
}

TEST(IniFile, WriterReturnsNothingAndNumbersAsDecimalText) {
    // Declared before the writer and so destroyed after it: the save at the writer's end still
    // finds its folder.
    TempFolder folder;
    const std::wstring path = folder.File(L"w.ini");
    TUNI_IniFile ini(path);
    ini.SetMode(IniMode::Write);
    ini.SetSection(L"E");
    // The result says nothing about the number written: -42 goes into the line, 0 comes back.
    // Booleans likewise give false and are stored as 1 or 0.
    EXPECT_EQ(ini.ValueInteger(L"n", -42), 0);
    EXPECT_FALSE(ini.ValueBoolean(L"b", true));
    EXPECT_FALSE(ini.ValueBoolean(L"c", false));
    // The keys stand in the order of the calls, as each new one goes to the end of the section.
    EXPECT_EQ(ini.Lines(), (Lines{L"[E]", L"n=-42", L"b=1", L"c=0"}));
}

TEST(IniFile, ModesReloadAndSave) {
    TempFolder folder;
    const std::wstring path = folder.File(L"modes.ini");
    WriteUtf16(path, L"[A]\r\nk=1\r\n");
    TUNI_IniFile ini(path);
    ini.SetSection(L"A");
    EXPECT_EQ(ini.Mode(), IniMode::Read);

    // Read to write starts from what the file holds now.
    WriteUtf16(path, L"[A]\r\nk=2\r\nother=x\r\n");
    ini.SetMode(IniMode::Write);
    // The lines loaded earlier are dropped, so changes made to the file meanwhile, such as the key
    // "other", are not lost when the writer saves.
    EXPECT_EQ(ini.Lines(), (Lines{L"[A]", L"k=2", L"other=x"}));
    // Changes the lines in memory; the file gets them at the next switch of mode.
    ini.ValueString(L"k", L"3");

    // Write to read saves.
    ini.SetMode(IniMode::Read);
    EXPECT_EQ(ReadUtf16(path), L"\xFEFF[A]\r\nk=3\r\nother=x\r\n");
    EXPECT_EQ(ini.ValueString(L"k", L"dflt"), L"3");

    // The same mode again changes nothing.
    WriteUtf16(path, L"[A]\r\nk=4\r\n");
    ini.SetMode(IniMode::Read);
    // Still 3 although the file now says 4: setting the mode already in force does not reload, and
    // reading goes by the lines in memory.
    EXPECT_EQ(ini.ValueString(L"k", L"dflt"), L"3");
}

TEST(IniFile, ReaderNeverWrites) {
    TempFolder folder;
    const std::wstring missing = folder.File(L"missing.ini");
    {
        TUNI_IniFile ini(missing);
        ini.SetSection(L"A");
        EXPECT_EQ(ini.ValueString(L"k", L"d"), L"d");
    }
    // Checked after the reader is gone, since that is the moment at which a writer would save.
    EXPECT_FALSE(FileIsThere(missing));

    // A file without a mark stays without one when only read.
    const std::wstring plain = folder.File(L"plain.ini");
    // The text also lacks its last line end, so a file written back would differ in two places, by
    // the mark and by the CR LF.
    WriteUtf16(plain, L"[A]\r\nk=1", false);
    { TUNI_IniFile ini(plain); }
    EXPECT_EQ(ReadBytes(plain), Utf16Bytes(L"[A]\r\nk=1", false));
}

TEST(IniFile, FailedSaveKeepsThePreviousFileSilently) {
    TempFolder folder;
    const std::wstring path = folder.File(L"held.ini");
    WriteUtf16(path, L"[A]\r\nk=1\r\n");
    // Another program holds the file without sharing it.
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        // The share mode of 0 makes other opens of the file fail while the handle lives, so the
        // writer can neither read nor replace it.
        TUNI_IniFile ini(path);
        ini.SetMode(IniMode::Write);
        ini.SetSection(L"A");
        ini.ValueString(L"k", L"2");
        EXPECT_FALSE(ini.Save());
    }
    // Closed after the writer is gone, so that a save attempted at its end meets the held file
    // too.
    CloseHandle(held);
    EXPECT_EQ(ReadUtf16(path), L"\xFEFF[A]\r\nk=1\r\n");
    // Nothing is left beside it.
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(folder.File(L"*").c_str(), &entry);
    int files = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Folders are skipped, which leaves out the entries "." and "..".
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files++;
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    // The one file is held.ini; a temporary file left by the failed save would make it two.
    EXPECT_EQ(files, 1);

    // A folder that does not exist: nothing written, nothing reported.
    TUNI_IniFile nowhere(folder.File(L"no\\such\\folder\\x.ini"));
    nowhere.SetMode(IniMode::Write);
    nowhere.SetSection(L"A");
    nowhere.ValueString(L"k", L"1");
    EXPECT_FALSE(nowhere.Save());
}

TEST(IniFile, TooLargeFileReadsAsEmpty) {
    TempFolder folder;
    const std::wstring path = folder.File(L"large.ini");
    std::wstring text = L"[A]\r\nk=1\r\n";
    // Padding up to the limit still reads; one unit more does not.
    const size_t units = kMaxIniFileBytes / 2 - 1; // the mark takes one unit
    // The blanks follow the last CR LF and form a line of their own, so they add size without
    // touching the value of k.
    text.append(units - text.size(), L' ');
    WriteUtf16(path, text);
    {
        TUNI_IniFile ini(path);
        ini.SetSection(L"A");
        EXPECT_EQ(ini.ValueString(L"k", L"d"), L"1");
    }
    // Two bytes more put the file over the limit, while its content is otherwise the same, so the
    // size alone explains the different result.
    text.push_back(L' ');
    WriteUtf16(path, text);
    TUNI_IniFile ini(path);
    ini.SetSection(L"A");
    EXPECT_EQ(ini.ValueString(L"k", L"d"), L"d");
    // A file over the limit is refused whole, not cut at the limit: k stands at its very start and
    // would have survived a cut.
    EXPECT_TRUE(ini.Lines().empty());
}

} // namespace
