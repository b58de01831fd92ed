/*
 * Feeds short action texts to the parsers and compares the results with tables of expected fields,
 * then starts real programs through ShellOpen. Output variables hold a marker before a call, 99
 * for numbers and the address 1 for strings, so a value the parser left alone can be told from one
 * it wrote. Strings that come back belong to the test, which compares and frees them, mostly
 * through Take. The parsers return 1 for a text with content and 0 for an empty or null one.
 */
#include "Actions.h"

#include <gtest/gtest.h>

#include "ActionText.h"

#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Null becomes "<null>", so a string that was cleared differs from one that was parsed as empty.
// The parsers' strings must come from malloc, because they are released with free; setting the
// pointer to null prevents a second release.
std::wstring Take(wchar_t*& text) {
    std::wstring result = text ? text : L"<null>";
    free(text);
    text = nullptr;
    return result;
}

// NextField needs writable text, hence the terminated copy in a buffer. It moves rest forward with
// each call, and its fields are copied into strings because they would not outlive the buffer.
std::vector<std::wstring> SplitAll(const std::wstring& text, wchar_t separator) {
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.push_back(0);
    std::vector<std::wstring> fields;
    wchar_t* rest = buffer.data();
    // A bound, so that a fault cannot loop for ever.
    for (int i = 0; i < 100; i++) {
        wchar_t* field = NextField(&rest, separator);
        if (!field) break;
        fields.push_back(field);
    }
    EXPECT_EQ(rest, nullptr) << "the text is used up when no field is left";
    return fields;
}

TEST(NextField, SplitsFieldsInPlace) {
    using Fields = std::vector<std::wstring>;
    const struct {
        const wchar_t* text;
        Fields fields;
    } cases[] = {
        {L"a<2>", {L"a"}},                     // a separator at the end opens no empty field
        {L"<2><2>b", {L"", L"", L"b"}},        // two separators in a row give an empty field
        {L"a<2>b<2>c", {L"a", L"b", L"c"}},
        {L"abc", {L"abc"}},
        {L"", {}},
        {L"a<1>b<2>c", {L"a<1>b", L"c"}},      // only the given separator splits
    };
    for (const auto& c : cases) {
        Fields expected;
        // Expected fields go through the same call as the text, so that a separator kept inside a
        // field, as in the last case, compares equal.
        for (const std::wstring& f : c.fields) expected.push_back(A(f.c_str()));
        EXPECT_EQ(SplitAll(A(c.text), L'\x0002'), expected) << c.text;
    }
}

// Both a null text and a null address of the text are accepted and end the split at once.
TEST(NextField, NoTextGivesNoField) {
    wchar_t* rest = nullptr;
    EXPECT_EQ(NextField(&rest, L'\x0001'), nullptr);
    EXPECT_EQ(NextField(nullptr, L'\x0001'), nullptr);
}

struct FileAction {
    int result;
    std::wstring path, parameters;
    int wait, delay;
    bool operator==(const FileAction& o) const {
        return result == o.result && path == o.path && parameters == o.parameters && wait == o.wait &&
               delay == o.delay;
    }
};

// Lets the test framework print a readable value when a comparison fails. Characters are narrowed
// one by one, which suits the plain ASCII texts used here.
std::ostream& operator<<(std::ostream& out, const FileAction& a) {
    std::string path(a.path.begin(), a.path.end()), parameters(a.parameters.begin(), a.parameters.end());
    return out << "{" << a.result << ", '" << path << "', '" << parameters << "', " << a.wait << ", " << a.delay
               << "}";
}

// Gathers the five results into one value to compare. Since the strings start as address 1, Take
// would read from that address if the parser failed to set them.
FileAction ParseFile(const std::wstring& text) {
    wchar_t* path = (wchar_t*)1;
    wchar_t* parameters = (wchar_t*)1;
    uint8_t wait = 99;
    int32_t delay = 99;
    FileAction action;
    action.result = ParseFileAction(text.c_str(), &path, &parameters, &wait, &delay);
    action.path = Take(path);
    action.parameters = Take(parameters);
    action.wait = wait;
    action.delay = delay;
    return action;
}

TEST(ParseFileAction, Fields) {
    const struct {
        const wchar_t* text;
        FileAction expected;
    } cases[] = {
        {L"<1>a<1>b<1>1<1>5", {1, L"a", L"b", 1, 5}},
        {L"a<1>b<1>1<1>5", {1, L"a", L"b", 1, 5}},              // no kind character
        {L"<4>s.lnk<1><1>0<1>0", {1, L"s.lnk", L"", 0, 0}},      // Start-menu shortcut
        {L"<1>a<1>b<1>2<1>5", {1, L"a", L"b", 0, 5}},            // only 1 means wait
        {L"<1>a", {1, L"a", L"", 0, 0}},                         // missing fields
        {L"<1>\\Windows\\calc.exe<1><1>0<1>0<2>", {1, L"\\Windows\\calc.exe", L"", 0, 0}},
        {L"<1>a<1>-x -y<1> 1<1>  -3", {1, L"a", L"-x -y", 1, -3}}, // white space and sign
        {L"<1>a<1>b<1>1x<1>7s", {1, L"a", L"b", 1, 7}},          // numbers end at a non-digit
        {L"<1>a<1>b<1>yes<1>soon", {1, L"a", L"b", 0, 0}},       // no digits give 0
        {L"<3>a<1>b<1>1<1>5", {1, L"<3>a", L"b", 1, 5}},         // another kind's character is kept
    };
    for (const auto& c : cases) {
        FileAction expected = c.expected;
        // Only the path needs this call: it is the one expected string that can hold a kept kind
        // character, as in the <3>a case.
        expected.path = A(expected.path.c_str());
        EXPECT_EQ(ParseFile(A(c.text)), expected) << c.text;
    }
}

TEST(ParseFileAction, NoTextReturnsZeroAndClearsTheStrings) {
    // With no text the strings are cleared, yet wait and delay are not written, so their 99
    // survives.
    EXPECT_EQ(ParseFile(L""), (FileAction{0, L"<null>", L"<null>", 99, 99}));
    wchar_t* path = (wchar_t*)1;
    wchar_t* parameters = (wchar_t*)1;
    EXPECT_EQ(ParseFileAction(nullptr, &path, &parameters, nullptr, nullptr), 0);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(parameters, nullptr);
}

TEST(ParseFileAction, LeavesTheCallersTextUnchanged) {
    // The text contains both separators and a second action, so a terminator written over any of
    // them would show in the comparison. Wait and delay are passed as null, which is allowed with
    // a real text too.
    const std::wstring original = A(L"<1>a<1>b<1>1<1>5<2><1>c<1><1>0<1>0<2>");
    std::wstring text = original;
    wchar_t *path, *parameters;
    ParseFileAction(text.c_str(), &path, &parameters, nullptr, nullptr);
    free(path);
    free(parameters);
    EXPECT_EQ(text, original);
}

// The index is the number in the text less one: 4 gives 3, and a text without digits counts as 0
// and gives -1. Values out of range are passed on unclamped, so 12 gives 11, and the call still
// returns 1.
TEST(ParseInternalAction, Fields) {
    const struct {
        const wchar_t* text;
        int index;
        const wchar_t* message;
        int delay;
    } cases[] = {
        {L"<3>1<1><1>0", 0, L"", 0},                                     // power off
        {L"<3>4<1><1>0<2><1>\\Windows\\a.exe<1>-x<1>1<1>2<2>", 3, L"", 0}, // reset, then more actions
        {L"<3>8<1>Hello there<1>3", 7, L"Hello there", 3},
        {L"4<1>Reboot now?<1>0", 3, L"Reboot now?", 0},                  // no kind character
        {L"<3>", -1, L"", 0},
        {L"<3>0<1>x<1>1", -1, L"x", 1},                                  // outside 0..7: the runner skips it
        {L"<3>12<1><1>-1", 11, L"", -1},
    };
    for (const auto& c : cases) {
        int32_t index = 99, delay = 99;
        wchar_t* message = (wchar_t*)1;
        // The converted text is a temporary that is gone after this statement. The message is read
        // later, so it must be a copy of its own.
        EXPECT_EQ(ParseInternalAction(A(c.text).c_str(), &index, &message, &delay), 1) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        EXPECT_EQ(Take(message), c.message) << c.text;
        EXPECT_EQ(delay, c.delay) << c.text;
    }
}

TEST(ParseInternalAction, NoTextReturnsZero) {
    int32_t index = 99, delay = 99;
    wchar_t* message = (wchar_t*)1;
    EXPECT_EQ(ParseInternalAction(L"", &index, &message, &delay), 0);
    EXPECT_EQ(message, nullptr);
    // The marker is set again because the first call cleared it; otherwise the null call could
    // pass without doing anything.
    message = (wchar_t*)1;
    EXPECT_EQ(ParseInternalAction(nullptr, &index, &message, &delay), 0);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(index, 99);
    EXPECT_EQ(delay, 99);
}

// The kind character <5> may be absent, fields that are missing become empty or 0, and a wait of 2
// gives 0, as for file actions.
TEST(ParseCPLAction, Fields) {
    const struct {
        const wchar_t* text;
        const wchar_t* name;
        const wchar_t* file;
        int applet, wait, delay;
    } cases[] = {
        {L"<5>Sound<1>cplmain.cpl<1>3<1>1<1>0", L"Sound", L"cplmain.cpl", 3, 1, 0},
        {L"Sound<1>cplmain.cpl<1>3<1>1<1>0", L"Sound", L"cplmain.cpl", 3, 1, 0},
        {L"<5>Owner<1>\\Storage Card\\x.cpl<1>0<1>0<1>4", L"Owner", L"\\Storage Card\\x.cpl", 0, 0, 4},
        {L"<5>Clock", L"Clock", L"", 0, 0, 0},
        {L"<5>A<1>b.cpl<1>2<1>2<1>1", L"A", L"b.cpl", 2, 0, 1},
    };
    for (const auto& c : cases) {
        wchar_t* name = (wchar_t*)1;
        wchar_t* file = (wchar_t*)1;
        int32_t applet = 99, delay = 99;
        uint8_t wait = 99;
        EXPECT_EQ(ParseCPLAction(A(c.text).c_str(), &name, &file, &applet, &wait, &delay), 1) << c.text;
        EXPECT_EQ(Take(name), c.name) << c.text;
        EXPECT_EQ(Take(file), c.file) << c.text;
        EXPECT_EQ(applet, c.applet) << c.text;
        EXPECT_EQ(wait, c.wait) << c.text;
        EXPECT_EQ(delay, c.delay) << c.text;
    }
}

TEST(ParseCPLAction, NoTextReturnsZero) {
    wchar_t* name = (wchar_t*)1;
    wchar_t* file = (wchar_t*)1;
    // The three number outputs may be null when there is no text.
    EXPECT_EQ(ParseCPLAction(L"", &name, &file, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(ParseCPLAction(nullptr, &name, &file, nullptr, nullptr, nullptr), 0);
}

TEST(ShellOpen, StartsAProgramWithItsParameters) {
    // The caller owns the returned process handle and has to close it.
    HANDLE process = ShellOpen(L"cmd.exe", L"/c exit 7");
    ASSERT_NE(process, nullptr);
    ASSERT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    // The exit code is read only after the wait has succeeded; for a process still running,
    // Windows would report STILL_ACTIVE instead of 7.
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    EXPECT_EQ(code, 7u);
}

TEST(ShellOpen, AFileThatCannotBeStartedGivesNoHandle) {
    EXPECT_EQ(ShellOpen(L"C:\\no such folder\\no such program.exe", L""), nullptr);
}

} // namespace
