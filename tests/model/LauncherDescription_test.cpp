// The text description the default launchers are made from: the shipped
// file reads whole, a broken line is skipped and named while the rest stays,
// and damaged or oversized text never costs more than the limits allow.
#include "LauncherDescription.h"

#include "Mutations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length is passed along with the bytes, so the parser is given the text's exact size and
// needs no terminator.
LauncherDescription Parse(const std::string& text) {
    return ParseLauncherDescription(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Gives an empty vector when the file cannot be opened or read, which the caller asserts against.
// The path is relative, so the tests must run from the folder that holds "launcher".
std::vector<uint8_t> ShippedDescription() {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(L"launcher\\default.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), (DWORD)bytes.size(), &read, nullptr)) read = 0;
    // Cuts the buffer to what was really read, which is nothing after a failed read.
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

TEST(LauncherDescription, TheShippedDescriptionReadsWhole) {
    LauncherDescription description;
    ASSERT_TRUE(ReadLauncherDescription(L"launcher\\default.txt", &description));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(description.complaints.empty()) << description.complaints.front().c_str();
    ASSERT_EQ(description.tabs.size(), 4u);
    const struct {
        const wchar_t* caption;
        bool hidden;
        size_t items;
    } expected[] = {{L"Programs", false, 7}, {L"System", false, 2}, {L"Meters", false, 4}, {L"Hidden", true, 1}};
    // The count of four was asserted above, so indexing both lists up to 4 stays in range.
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(description.tabs[i].caption, expected[i].caption);
        EXPECT_EQ(description.tabs[i].hidden, expected[i].hidden) << i;
        EXPECT_EQ(description.tabs[i].items.size(), expected[i].items) << i;
    }
    const DescribedItem& notepad = description.tabs[0].items[0];
    EXPECT_FALSE(notepad.meter);
    EXPECT_EQ(notepad.program, L"notepad.exe");
    EXPECT_EQ(notepad.top, RGB(0x5A, 0xAA, 0xFA));
    EXPECT_EQ(notepad.bottom, RGB(0x14, 0x50, 0xB4));
    EXPECT_TRUE(description.tabs[0].items[4].meter);
    // A meter's file name is kept in the caption.
    EXPECT_EQ(description.tabs[0].items[4].caption, L"Battery.mlm");
}

TEST(LauncherDescription, EachBrokenLineIsSkippedAndNamedTheRestStays) {
    // 261 characters is one more than a field may have, while 1100 bytes puts the whole line over
    // the limit of 1024.
    const std::string longField(261, 'x');
    const std::string longLine(1100, 'y');
    const struct {
        const char* why;
        std::string line;
    } cases[] = {
        {"unknown statement", "button A|B"},
        {"tab without colour", "tab A|B"},
        {"tab colour of five digits", "tab A|B|#12345"},
        {"tab colour not hexadecimal", "tab A|B|#GG0000"},
        {"tab with a last field other than hidden", "tab A|B|#102030|secret"},
        {"shortcut with four fields", "shortcut A|B|c.exe|#102030"},
        {"shortcut without program", "shortcut A|B||#102030|#102030"},
        {"meter in a folder", "meter Led-32\\Battery.mlm"},
        {"meter without name", "meter"},
        {"look without value", "look tabFlags"},
        {"field over 260 characters", "shortcut " + longField + "|B|c.exe|#102030|#102030"},
        {"line over 1024 bytes", "tab " + longLine + "|B|#102030"},
    };
    for (const auto& c : cases) {
        // The broken line stands second, between a good tab and a good shortcut. The shortcut must
        // still land in "First", which also shows that a broken tab line opens no tab of its own.
        const LauncherDescription description =
            Parse("tab First|F|#102030\n" + c.line + "\nshortcut Kept|K|kept.exe|#000000|#FFFFFF\n");
        ASSERT_EQ(description.complaints.size(), 1u) << c.why;
        // rfind with position 0 can match only at the start, so this checks that the complaint
        // begins with the right line number.
        EXPECT_EQ(description.complaints[0].rfind(L"line 2: ", 0), 0u) << c.why;
        ASSERT_EQ(description.tabs.size(), 1u) << c.why;
        ASSERT_EQ(description.tabs[0].items.size(), 1u) << c.why;
        EXPECT_EQ(description.tabs[0].items[0].program, L"kept.exe") << c.why;
    }
    // Before any tab a shortcut has nowhere to go.
    const LauncherDescription orphan = Parse("meter Battery.mlm\r\n# a comment\r\n\r\ntab T|T|#000000\r\n");
    // Only the meter is complained about: the comment, the blank line and the CR LF line ends are
    // all accepted.
    ASSERT_EQ(orphan.complaints.size(), 1u);
    EXPECT_EQ(orphan.complaints[0].rfind(L"line 1: ", 0), 0u);
    EXPECT_EQ(orphan.tabs.size(), 1u);
}

TEST(LauncherDescription, CountsStopAtWhatALauncherFileHolds) {
    std::string text;
    for (int i = 0; i < 300; i++) text += "tab T" + std::to_string(i) + "|T|#000000\n";
    for (int i = 0; i < 300; i++) text += "meter M" + std::to_string(i) + ".mlm\n";
    const LauncherDescription description = Parse(text);
    // A launcher file keeps its tab and item counts in one byte each, hence 255.
    EXPECT_EQ(description.tabs.size(), 255u);
    // The meters follow the tabs in the text, so they all go to the last tab that was kept.
    EXPECT_EQ(description.tabs.back().items.size(), 255u);
    // 300 - 255 = 45 tabs and as many meters are over the limit, and each gets a complaint.
    EXPECT_EQ(description.complaints.size(), 45u + 45u);
}

TEST(LauncherDescription, AFileOverTheSizeLimitIsRefused) {
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    // With 0 as its number, GetTempFileNameW creates the file as well as naming it; the
    // CREATE_ALWAYS below then opens it emptied.
    ASSERT_NE(GetTempFileNameW(folder, L"dsc", 0, path), 0u);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string line = "tab T|T|#000000\n";
    // Each line is 16 valid bytes, so the text ends at most 16 bytes over the limit and only its
    // size can be the reason for refusing it.
    std::string text;
    while (text.size() <= kMaxDescriptionBytes) text += line;
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
    CloseHandle(file);
    LauncherDescription description;
    EXPECT_FALSE(ReadLauncherDescription(path, &description));
    // A refused file must leave the description empty rather than filled with its first tabs.
    EXPECT_TRUE(description.tabs.empty());
    DeleteFileW(path);
}

TEST(LauncherDescription, DamagedCopiesOfTheShippedFileReadWithinTheLimits) {
    const std::vector<uint8_t> valid = ShippedDescription();
    ASSERT_FALSE(valid.empty());
    // The fixed seed makes the rounds repeatable, so the round number in a failure message is
    // enough to find the same damage again.
    Mutator mutator(2024);
    for (int round = 0; round < 2000; round++) {
        const std::vector<uint8_t> bytes = mutator.Mutant(valid, valid.size());
        const LauncherDescription description = ParseLauncherDescription(bytes.data(), bytes.size());
        // Every line either adds something or is named, never more.
        size_t lines = 1;
        // The count starts at 1 for the text after the last line feed; each comparison then adds 1
        // or 0.
        for (uint8_t b : bytes) lines += b == '\n';
        size_t items = 0;
        for (const DescribedTab& tab : description.tabs) items += tab.items.size();
        ASSERT_LE(description.looks.size() + description.tabs.size() + items + description.complaints.size(), lines)
            << "round " << round;
    }
}

} // namespace
