/*
 * Tests the text form of actions from single fields up to whole lists: NextField cuts fields, the
 * three Parse functions read one kind's text each, ReadAction and ComposeActionText turn a text
 * into an Action and back, and SplitActionList and JoinActionList handle several in a row. Most
 * tests run over a table of texts and expected fields. Outputs are filled with marker values
 * before a call, so a test can tell "set to zero" from "left alone". ShellOpen is tested with real
 * processes. Strings the parsers hand out belong to the caller, and Take copies and frees them.
 */
#include "Actions.h"
#include "ActionFormat.h"

#include <gtest/gtest.h>

#include "ActionText.h"
#include "Mutations.h"

#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Frees the parser's string and clears the caller's pointer, so that it cannot be freed twice. A
// null pointer comes back as "<null>", which keeps it apart from an empty string in the
// comparisons.
std::wstring Take(wchar_t*& text) {
    std::wstring result = text ? text : L"<null>";
    free(text);
    text = nullptr;
    return result;
}

// NextField writes into the text it cuts, so it gets a writable copy that ends in a null
// character. The fields are copied out before that buffer goes.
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
    // This also fails when the bound of 100 stopped the loop, because text is then still left.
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
        for (const std::wstring& f : c.fields) expected.push_back(A(f.c_str()));
        EXPECT_EQ(SplitAll(A(c.text), L'\x0002'), expected) << c.text;
    }
}

// Both levels may be null: the text that `rest` points to, and the pointer to it.
TEST(NextField, NoTextGivesNoField) {
    wchar_t* rest = nullptr;
    EXPECT_EQ(NextField(&rest, L'\x0001'), nullptr);
    EXPECT_EQ(NextField(nullptr, L'\x0001'), nullptr);
}

// Gathers the outputs of one ParseFileAction call, so that a single comparison checks them all and
// a failure prints them together.
struct FileAction {
    int result;
    std::wstring path, parameters;
    int wait, delay;
    bool operator==(const FileAction& o) const {
        return result == o.result && path == o.path && parameters == o.parameters && wait == o.wait &&
               delay == o.delay;
    }
};

// Each wide character is cut to one byte, which is enough for the ASCII texts of these tests.
std::ostream& operator<<(std::ostream& out, const FileAction& a) {
    std::string path(a.path.begin(), a.path.end()), parameters(a.parameters.begin(), a.parameters.end());
    return out << "{" << a.result << ", '" << path << "', '" << parameters << "', " << a.wait << ", " << a.delay
               << "}";
}

FileAction ParseFile(const std::wstring& text) {
    // Address 1 is neither null nor a string. A parser that left a pointer unset would make Take
    // read it and crash, so every call through here also checks that both pointers are written.
    wchar_t* path = (wchar_t*)1;
    wchar_t* parameters = (wchar_t*)1;
    // No case expects 99 from a text it parses, so a 99 afterwards means that the parser did not
    // write the number.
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

// The character 1 is both the kind at the start and the separator between fields, so only its
// place tells them apart. In "<1>a<1>b<1>1<1>5" the first is the kind, then come path a,
// parameters b, wait 1 and delay 5. A missing string field reads as empty, not null, and the
// separator 2 after an action ends its last number.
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
        // Only the paths hold a control character in the table, in the case that keeps "<3>", so
        // the expected parameters need no conversion.
        expected.path = A(expected.path.c_str());
        EXPECT_EQ(ParseFile(A(c.text)), expected) << c.text;
    }
}

TEST(ParseFileAction, NoTextReturnsZeroAndClearsTheStrings) {
    // With no text the strings become null, while wait and delay keep their 99: a caller must look
    // at the result before it uses the numbers.
    EXPECT_EQ(ParseFile(L""), (FileAction{0, L"<null>", L"<null>", 99, 99}));
    wchar_t* path = (wchar_t*)1;
    wchar_t* parameters = (wchar_t*)1;
    // The places for wait and delay may be null.
    EXPECT_EQ(ParseFileAction(nullptr, &path, &parameters, nullptr, nullptr), 0);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(parameters, nullptr);
}

// The text goes in as a constant, though cutting fields with NextField changes the text it works
// on. A second action follows the first here, and a cut made in the caller's own text would lose
// it.
TEST(ParseFileAction, LeavesTheCallersTextUnchanged) {
    const std::wstring original = A(L"<1>a<1>b<1>1<1>5<2><1>c<1><1>0<1>0<2>");
    std::wstring text = original;
    wchar_t *path, *parameters;
    // Here a text is parsed with no places for wait and delay. The two strings are still handed
    // out and must be freed.
    ParseFileAction(text.c_str(), &path, &parameters, nullptr, nullptr);
    free(path);
    free(parameters);
    EXPECT_EQ(text, original);
}

// The text counts built-in actions from 1 and the index from 0: "<3>4" gives 3. A kind with no
// number reads as 0 and so gives -1. The parser still returns 1 for -1 or 11, so the range is for
// the caller to check. In the second case the delay ends at the separator 2, and the action after
// it is not read.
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
    // Set again, so that the call with a null text has to clear the pointer itself.
    message = (wchar_t*)1;
    EXPECT_EQ(ParseInternalAction(nullptr, &index, &message, &delay), 0);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(index, 99);
    EXPECT_EQ(delay, 99);
}

// The name stands before the file, and the applet's number is taken as it is, without the shift by
// one of the built-in actions. As with files, only a 1 means wait, so the 2 in the last case gives
// 0.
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
        // "<5>Clock" has no file field, and Take shows that it comes back as an empty string: a
        // null one would read "<null>".
        EXPECT_EQ(Take(file), c.file) << c.text;
        EXPECT_EQ(applet, c.applet) << c.text;
        EXPECT_EQ(wait, c.wait) << c.text;
        EXPECT_EQ(delay, c.delay) << c.text;
    }
}

TEST(ParseCPLAction, NoTextReturnsZero) {
    wchar_t* name = (wchar_t*)1;
    wchar_t* file = (wchar_t*)1;
    EXPECT_EQ(ParseCPLAction(L"", &name, &file, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(ParseCPLAction(nullptr, &name, &file, nullptr, nullptr, nullptr), 0);
}

TEST(ShellOpen, StartsAProgramWithItsParameters) {
    // The exit code 7 can only come from the parameters, so it shows that they reached the
    // program. The handle is the caller's to close.
    HANDLE process = ShellOpen(L"cmd.exe", L"/c exit 7");
    ASSERT_NE(process, nullptr);
    // An ASSERT, because the exit code means nothing while the process still runs.
    ASSERT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    EXPECT_EQ(code, 7u);
}

TEST(ShellOpen, AFileThatCannotBeStartedGivesNoHandle) {
    EXPECT_EQ(ShellOpen(L"C:\\no such folder\\no such program.exe", L""), nullptr);
}

// ------------------------------------------------------- the action format

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow += c < 0x20 ? "<" + std::to_string((int)c) + ">" : std::string(1, (char)c);
    return narrow;
}

}  // namespace

// Beside the type, where the test framework's printing finds it.
std::ostream& operator<<(std::ostream& out, const Action& a) {
    return out << "{kind " << a.kind << ", '" << Narrow(a.target) << "', '" << Narrow(a.parameters) << "', '"
               << Narrow(a.name) << "', " << a.number << ", wait " << a.wait << ", delay " << a.delay << "}";
}

namespace {

// Compares field by field. A field added to Action must be added here, in Make and in the printing
// above, or the tests will not notice when it is lost.
bool Same(const Action& a, const Action& b) {
    return a.kind == b.kind && a.target == b.target && a.parameters == b.parameters && a.name == b.name &&
           a.number == b.number && a.wait == b.wait && a.delay == b.delay;
}

// Sets each field that Same compares, including those the kind does not use, so that tests can
// fill these on purpose.
Action Make(ActionKind kind, const wchar_t* target, const wchar_t* parameters, const wchar_t* name, int32_t number,
            bool wait, int32_t delay) {
    Action a;
    a.kind = kind;
    a.target = target;
    a.parameters = parameters;
    a.name = name;
    a.number = number;
    a.wait = wait;
    a.delay = delay;
    return a;
}

// Each kind's text and the fields it holds, written out by hand from the
// format: kind character, then the kind's fields in order.
const struct KindCase {
    // The table is used for reading and for composing, so each text must be written out in full,
    // with wait and delay present even when they are 0. A built-in action keeps its message in
    // `parameters`, and its number in the text is one above the index: "<3>8" is 7.
    const wchar_t* text;
    Action action;
} kKindCases[] = {
    {L"<1>\\Windows\\calc.exe<1><1>0<1>0",
     Make(kActionExecFile, L"\\Windows\\calc.exe", L"", L"", 0, false, 0)},
    {L"<1>a.exe<1>-x y<1>1<1>5", Make(kActionExecFile, L"a.exe", L"-x y", L"", 0, true, 5)},
    {L"<3>1<1><1>0", Make(kActionBuiltin, L"", L"", L"", 0, false, 0)},
    {L"<3>4<1>Sure?<1>3", Make(kActionBuiltin, L"", L"Sure?", L"", 3, false, 3)},
    {L"<3>8<1>Hello<1>2", Make(kActionBuiltin, L"", L"Hello", L"", 7, false, 2)},
    {L"<4>\\Windows\\Start Menu\\Word.lnk<1><1>1<1>0",
     Make(kActionStartMenu, L"\\Windows\\Start Menu\\Word.lnk", L"", L"", 0, true, 0)},
    {L"<5>Sound<1>cplmain.cpl<1>3<1>1<1>0", Make(kActionControlPanel, L"cplmain.cpl", L"", L"Sound", 3, true, 0)},
    {L"<5>Owner<1>\\Storage Card\\x.cpl<1>0<1>0<1>4",
     Make(kActionControlPanel, L"\\Storage Card\\x.cpl", L"", L"Owner", 0, false, 4)},
};

TEST(ActionFormat, EachKindStartsWithItsOwnCharacter) {
    const struct {
        int kind;
        wchar_t code;
    } cases[] = {{kActionExecFile, 1}, {kActionBuiltin, 3}, {kActionStartMenu, 4}, {kActionControlPanel, 5},
                 {-1, 0},              {4, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ActionKindCode(c.kind), c.code) << c.kind;
        // Code 0 means that there is no such kind, as for -1 and 4, and there is no text to read
        // back.
        if (!c.code) continue;
        const wchar_t text[2] = {c.code, 0};
        ActionKind kind = kActionExecFile;
        EXPECT_TRUE(ActionKindOf(text, &kind)) << c.kind;
        EXPECT_EQ(kind, c.kind);
    }
    // No text, and the characters that start no kind.
    for (const wchar_t* text : {L"", L"\x0002" L"a", L"\x0006" L"a", L"a"}) {
        // The literals above are split after the escape because L"\x0002a" would be read as the
        // single character 0x2A, an asterisk.
        ActionKind kind = kActionControlPanel;
        EXPECT_FALSE(ActionKindOf(text, &kind)) << Narrow(text);
        EXPECT_EQ(kind, kActionControlPanel) << "left as it was";
    }
    // A null text is refused before the place for the kind is needed, so that may be null too.
    EXPECT_FALSE(ActionKindOf(nullptr, nullptr));
}

TEST(ActionFormat, ReadsEachKindsFields) {
    for (const KindCase& c : kKindCases) {
        Action read;
        // An ASSERT, since the fields mean nothing when the text was refused.
        ASSERT_TRUE(ReadAction(A(c.text), &read)) << Narrow(A(c.text));
        EXPECT_TRUE(Same(read, c.action)) << Narrow(A(c.text)) << " gave " << read << ", not " << c.action;
    }
}

TEST(ActionFormat, ComposesEachKindsFieldsInOrder) {
    for (const KindCase& c : kKindCases)
        EXPECT_EQ(Narrow(ComposeActionText(c.action)), Narrow(A(c.text))) << c.action;
}

// An Action may carry values in fields its kind has no use for, and these must not shift the
// others in the text. The first case holds a name and the number 7, yet only path, parameters,
// wait and delay come out.
TEST(ActionFormat, FieldsOfOtherKindsAreNotWritten) {
    const struct {
        Action action;
        const wchar_t* text;
    } cases[] = {
        // A program has no name or number; a Start Menu entry writes its parameters as the program does.
        {Make(kActionExecFile, L"a", L"p", L"name", 7, false, 1), L"<1>a<1>p<1>0<1>1"},
        // A built-in action has no target, name or wait.
        {Make(kActionBuiltin, L"file", L"text", L"name", 2, true, 9), L"<3>3<1>text<1>9"},
        // An applet has no parameters.
        {Make(kActionControlPanel, L"c.cpl", L"p", L"N", 1, false, 0), L"<5>N<1>c.cpl<1>1<1>0<1>0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(ComposeActionText(c.action)), Narrow(A(c.text))) << c.action;
}

// An empty text stands for "no action", so callers have to check for it. Both edges are tried: -1
// and 8 lie just outside the indexes 0 to 7.
TEST(ActionFormat, NoActionForABuiltInIndexOutsideTheEightOrNoKind) {
    for (int32_t index : {-1, 8, 100}) {
        EXPECT_EQ(ComposeActionText(Make(kActionBuiltin, L"", L"", L"", index, false, 0)), L"") << index;
    }
    Action none = Make(kActionExecFile, L"a", L"", L"", 0, false, 0);
    // The cast makes a kind one past the last, which no named constant gives.
    none.kind = static_cast<ActionKind>(4);
    EXPECT_EQ(ComposeActionText(none), L"");
}

// Holds only for fields that the kind writes, so no case here sets any other. The delays include a
// negative one and the largest 32-bit number, and the first case has spaces and quotes, which need
// no escaping because the separators are control characters.
TEST(ActionFormat, WhatIsComposedReadsBackTheSame) {
    const Action actions[] = {
        Make(kActionExecFile, L"\\Program Files\\x y.exe", L"/a \"b c\"", L"", 0, true, 0),
        Make(kActionExecFile, L"", L"", L"", 0, false, -3),
        Make(kActionStartMenu, L"s.lnk", L"", L"", 0, false, 60),
        Make(kActionBuiltin, L"", L"", L"", 0, false, 0),
        Make(kActionBuiltin, L"", L"To reboot?", L"", 3, false, 1),
        Make(kActionBuiltin, L"", L"", L"", 6, false, 2147483647),
        Make(kActionControlPanel, L"a.cpl", L"", L"Power", 12, true, 0),
    };
    for (const Action& action : actions) {
        Action read;
        ASSERT_TRUE(ReadAction(ComposeActionText(action), &read)) << action;
        EXPECT_TRUE(Same(read, action)) << action << " read back as " << read;
    }
}

TEST(ActionFormat, TextsOfNoKindAreNoAction) {
    // Every field has a value that stands out, so a refused text that changed even one of them is
    // noticed.
    const Action before = Make(kActionControlPanel, L"keep", L"keep", L"keep", 5, true, 5);
    // ReadAction is stricter than ParseFileAction: "a.exe<1><1>0<1>0" has no kind character and is
    // refused here, while the parser takes such a text as a file.
    for (const wchar_t* text : {L"", L"<2>", L"<6>a<1>b", L"a.exe<1><1>0<1>0", L"<0>"}) {
        Action action = before;
        EXPECT_FALSE(ReadAction(A(text), &action)) << Narrow(A(text));
        EXPECT_TRUE(Same(action, before)) << "left as it was: " << action;
    }
    EXPECT_FALSE(ReadAction(static_cast<const wchar_t*>(nullptr), nullptr));
}

TEST(ActionFormat, BuiltInActionsAndTheTwoThatTakeAText) {
    // Runs two steps past both ends of the range, so a wrong comparison at 0 or at 7 shows.
    for (int32_t index = -2; index < 10; ++index) {
        EXPECT_EQ(IsBuiltinAction(index), index >= 0 && index <= 7) << index;
        // The restart question and the message.
        EXPECT_EQ(BuiltinActionTakesText(index), index == 3 || index == 7) << index;
    }
}

TEST(ActionFormat, DamagedTextsReadWithoutACrash) {
    // Every kind's text, damaged: what reads is an action of one of the
    // four kinds, and composing it again gives a text that reads the same.
    Mutator mutator(2024);
    // Counts the texts that were accepted out of 4000 (500 rounds of eight cases). Without it the
    // test would also pass if ReadAction refused everything.
    int read = 0;
    for (int round = 0; round < 500; ++round) {
        for (const KindCase& c : kKindCases) {
            const std::wstring valid = A(c.text);
            std::vector<uint8_t> bytes;
            // No character is lost, as the texts of the table hold only codes that fit in a byte.
            for (wchar_t ch : valid) bytes.push_back(static_cast<uint8_t>(ch));
            bytes = mutator.Mutant(bytes, 4);
            std::wstring damaged;
            // A zero would end the string early for code that reads it up to the null character,
            // so it becomes a field separator and the rest of the damage is still read.
            for (uint8_t b : bytes) damaged += b ? static_cast<wchar_t>(b) : L'\x0001';
            Action action;
            // A refusal is a valid answer to a damaged text.
            if (!ReadAction(damaged, &action)) continue;
            ++read;
            ASSERT_GE(action.kind, 0);
            ASSERT_LT(action.kind, kActionKindCount);
            const std::wstring again = ComposeActionText(action);
            // A damaged number can give an index outside 0 to 7. Such an action reads but has no
            // text, so there is nothing to read back.
            if (action.kind == kActionBuiltin && !IsBuiltinAction(action.number)) {
                EXPECT_EQ(again, L"");
                continue;
            }
            Action reread;
            ASSERT_TRUE(ReadAction(again, &reread)) << Narrow(damaged);
            // The actions are compared and not the texts, because composing writes every field and
            // may spell a damaged text differently.
            EXPECT_TRUE(Same(reread, action)) << Narrow(damaged);
        }
    }
    EXPECT_GT(read, 0) << "some damaged texts still start with a kind";
}

// The separator 2 ends an action and does not stand between two, so "a<2><2>" holds two actions,
// "a" and an empty one. Joining puts one after each action, the last included: "<1>a" comes back
// as "<1>a<2>", which splits into the same list.
TEST(ActionList, CutAtEachSeparatorAndJoinedWithOneAfterEach) {
    using Texts = std::vector<std::wstring>;
    const struct {
        const wchar_t* list;
        Texts actions;
        const wchar_t* joined;  // the list written back
    } cases[] = {
        {L"", {}, L""},
        {L"<1>a<2>", {L"<1>a"}, L"<1>a<2>"},
        {L"<1>a<2><3>1<1><1>0<2>", {L"<1>a", L"<3>1<1><1>0"}, L"<1>a<2><3>1<1><1>0<2>"},
        {L"<1>a", {L"<1>a"}, L"<1>a<2>"},                 // the last action without its separator
        {L"<2><2>b", {L"", L"", L"b"}, L"<2><2>b<2>"},   // two in a row give an empty action
        {L"a<2><2>", {L"a", L""}, L"a<2><2>"},
    };
    for (const auto& c : cases) {
        Texts expected;
        for (const std::wstring& action : c.actions) expected.push_back(A(action));
        const Texts actions = SplitActionList(A(c.list).c_str());
        EXPECT_EQ(actions, expected) << Narrow(A(c.list));
        EXPECT_EQ(Narrow(JoinActionList(actions)), Narrow(A(c.joined))) << Narrow(A(c.list));
    }
    // A null list is treated as one without actions.
    EXPECT_TRUE(SplitActionList(nullptr).empty());
}

} // namespace
