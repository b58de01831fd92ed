/*
 * Checks how a list of marked actions becomes calls on an effects object, and how that list is cut
 * out of a command line. RunList gives a list and a RecordingEffects to RunActionList, then
 * returns the recorded lines for comparison, so nothing is really started or switched off. A test
 * that needs other answers sets them on the recorder before the run. The last test feeds random
 * and damaged lists and checks limits instead of exact calls.
 */
#include "ActionRunner.h"

#include "RecordingEffects.h"

#include <gtest/gtest.h>

#include "ActionText.h"

#include <random>
#include <string>
#include <vector>

namespace {

// The caller owns the recorder, so it can set answers first and look at openHandles afterwards.
// Calls add up when one recorder serves several runs.
std::vector<std::wstring> RunList(const std::wstring& list, RecordingEffects& effects) {
    RunActionList(list.c_str(), effects);
    return effects.calls;
}

// Uses the recorder's defaults: starts succeed, questions are answered no, the orientation is
// known and 0. So a reset case records only its "ask" line, and "<3>5" gives "orientation 4"
// instead of a turn back.
std::vector<std::wstring> RunList(const wchar_t* list) {
    RecordingEffects effects;
    return RunList(A(list), effects);
}

using Calls = std::vector<std::wstring>;

struct ListCase {
    const wchar_t* list;
    Calls calls;
};

class RunListTest : public testing::TestWithParam<ListCase> {};

TEST_P(RunListTest, CallsTheEffectsInOrder) {
    EXPECT_EQ(RunList(GetParam().list), GetParam().calls) << testing::PrintToString(std::wstring(GetParam().list));
}

// Fields are separated by <1>; an action ends at <2> or with the list. Programs and shortcuts have
// a name, parameters, wait flag and delay in seconds; Control Panel entries a name, file, index,
// wait flag and delay; built-in actions an index, text and delay. So "<1>a.exe<1>-x y<1>0<1>3<2>"
// opens a.exe with "-x y" and, as the flag is 0, sleeps 3 * 1000 ms. A delay of -4 does not sleep.
INSTANTIATE_TEST_SUITE_P(
    Lists, RunListTest,
    testing::Values(
        // Programs: the delay only without the wait flag.
        ListCase{L"<1>a.exe<1>-x y<1>0<1>3<2>", {L"open a.exe | -x y", L"sleep 3000"}},
        ListCase{L"<1>a.exe<1><1>1<1>5", {L"open a.exe | ", L"wait"}},
        ListCase{L"<1>a.exe<1><1>2<1>0<2>", {L"open a.exe | "}},
        ListCase{L"<1>a.exe<1><1>0<1>-4<2>", {L"open a.exe | "}},
        ListCase{L"<4>\\Windows\\s.lnk<1><1>1<1>0<2>", {L"open \\Windows\\s.lnk | ", L"wait"}},
        // Control Panel: the file as stored, a comma, the index in decimal.
        ListCase{L"<5>Sound<1>cplmain.cpl<1>3<1>0<1>2", {L"open ctlpnl.exe | cplmain.cpl,3", L"sleep 2000"}},
        ListCase{L"<5>X<1>\\a\\b.cpl<1>12<1>1<1>2<2>", {L"open ctlpnl.exe | \\a\\b.cpl,12", L"wait"}},
        ListCase{L"<5>X<2>", {L"open ctlpnl.exe | ,0"}},
        // Built-in actions.
        ListCase{L"<3>1<1><1>0<2>", {L"power off"}},
        ListCase{L"<3>2<1><1>0<2>", {L"video 1"}},
        ListCase{L"<3>3<1><1>1<2>", {L"video 4", L"sleep 1000"}},
        ListCase{L"<3>4<1><1>0", {L"ask To reboot the device?"}},
        ListCase{L"<3>4<1>Sure?<1>0", {L"ask Sure?"}},
        ListCase{L"<3>5<1><1>0<2>", {L"orientation 4"}},
        ListCase{L"<3>6<1><1>0<2>", {L"orientation 1"}},
        ListCase{L"<3>7<1><1>0<2>", {L"orientation 2"}},
        ListCase{L"<3>8<1>Hello<1>0<2>", {L"message Hello"}},
        // Unknown built-in indexes skip their delay as well.
        ListCase{L"<3>9<1><1>3<2><3>8<1>x<1>0<2>", {L"message x"}},
        ListCase{L"<3>0<1><1>3<2>", {}},
        ListCase{L"<3>-1<1><1>3<2>", {}},
        ListCase{L"<3><2>", {}},
        // Several actions in order.
        ListCase{L"<3>4<1><1>0<2><1>\\Windows\\a.exe<1>-x<1>1<1>2<2>",
                 {L"ask To reboot the device?", L"open \\Windows\\a.exe | -x", L"wait"}},
        ListCase{L"<1>a<2><1>b<1><1>0<1>1<2><3>8<1>c<1>2<2>",
                 {L"open a | ", L"open b | ", L"sleep 1000", L"message c", L"sleep 2000"}},
        // Nothing to do.
        ListCase{L"", {}},
        ListCase{L"<2><2><2>", {}},
        ListCase{L"x.exe<1><1>0<1>5<2>", {}},
        ListCase{L"<2>\x0006q<1>1<2>", {}},
        // Missing fields count as empty or 0.
        ListCase{L"<1>a", {L"open a | "}},
        ListCase{L"<1>", {L"open  | "}}));

TEST(RunActionList, NullListDoesNothing) {
    RecordingEffects effects;
    RunActionList(nullptr, effects);
    EXPECT_TRUE(effects.calls.empty());
}

// Both actions ask for a wait and a delay of 4. Each stops after its "open" line, and the second
// is still tried although the first failed.
TEST(RunActionList, FailedStartWithWaitNeitherWaitsNorSleeps) {
    RecordingEffects effects;
    effects.openSucceeds = false;
    EXPECT_EQ(RunList(A(L"<1>missing.exe<1><1>1<1>4<2><5>N<1>x.cpl<1>0<1>1<1>4<2>"), effects),
              (Calls{L"open missing.exe | ", L"open ctlpnl.exe | x.cpl,0"}));
}

TEST(RunActionList, FailedStartWithoutWaitStillSleeps) {
    RecordingEffects effects;
    effects.openSucceeds = false;
    EXPECT_EQ(RunList(A(L"<1>missing.exe<1><1>0<1>4<2>"), effects), (Calls{L"open missing.exe | ", L"sleep 4000"}));
}

// Covers a program that is waited for, one with missing fields and a Control Panel entry, since
// each way of starting must give its handle back.
TEST(RunActionList, ClosesEveryStartedProcess) {
    RecordingEffects effects;
    RunList(A(L"<1>a<1><1>1<2><1>b<2><5>n<1>f<1>1<1>0<1>0<2>"), effects);
    EXPECT_EQ(effects.openHandles, 0);
}

TEST(RunActionList, ResetRebootsOnlyWhenAnsweredYes) {
    RecordingEffects no;
    EXPECT_EQ(RunList(A(L"<3>4<1><1>0<2>"), no), (Calls{L"ask To reboot the device?"}));
    RecordingEffects yes;
    yes.answerYes = true;
    EXPECT_EQ(RunList(A(L"<3>4<1>Go?<1>0<2>"), yes), (Calls{L"ask Go?", L"reboot"}));
}

struct RotationCase {
    const wchar_t* list;
    uint32_t target;
};

class RotationTest : public testing::TestWithParam<RotationCase> {};

// One recorder serves both runs, because the second must read what the first set: with target 4,
// the orientation goes from 0 to 4 and back to 0.
TEST_P(RotationTest, TogglesBetweenTargetAndNormal) {
    RecordingEffects effects;
    effects.orientation = ORIENTATION_0;
    RunActionList(A(GetParam().list).c_str(), effects);
    EXPECT_EQ(effects.orientation, GetParam().target);
    RunActionList(A(GetParam().list).c_str(), effects);
    EXPECT_EQ(effects.orientation, (uint32_t)ORIENTATION_0);
}

TEST_P(RotationTest, FromAnotherTurnGoesToTarget) {
    for (uint32_t start : {ORIENTATION_90, ORIENTATION_180, ORIENTATION_270}) {
        // Starting at the target would turn back to normal, so each case keeps two of the three
        // starts.
        if (start == GetParam().target) continue;
        RecordingEffects effects;
        effects.orientation = start;
        RunActionList(A(GetParam().list).c_str(), effects);
        EXPECT_EQ(effects.orientation, GetParam().target) << start;
    }
}

TEST_P(RotationTest, UnreadableOrientationGoesToTarget) {
    RecordingEffects effects;
    effects.orientationKnown = false;
    // With the stored value equal to the target, code that used it despite the failed query would
    // turn to 0 and be caught.
    effects.orientation = GetParam().target;
    RunActionList(A(GetParam().list).c_str(), effects);
    EXPECT_EQ(effects.calls, (Calls{L"orientation " + std::to_wstring(GetParam().target)}));
}

INSTANTIATE_TEST_SUITE_P(Rotations, RotationTest,
                         testing::Values(RotationCase{L"<3>5<1><1>0", ORIENTATION_270},
                                         RotationCase{L"<3>6<1><1>0", ORIENTATION_90},
                                         RotationCase{L"<3>7<1><1>0", ORIENTATION_180}));

struct CommandLineCase {
    const wchar_t* commandLine;
    const wchar_t* list;
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ListFollowsProgramNameAndOneSpace) {
    EXPECT_EQ(std::wstring(ActionListFromCommandLine(A(GetParam().commandLine).c_str())), A(GetParam().list));
}

// Just one space after the program name is dropped, so two spaces leave " two". After a closing
// quote the space may be missing. A quote that never closes gives an empty list, and an unquoted
// name ends at its first space.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CommandLineTest,
    testing::Values(CommandLineCase{L"\"C:\\a b\\qopExec.exe\" <1>x<1><1>0<1>0<2>", L"<1>x<1><1>0<1>0<2>"},
                    CommandLineCase{L"\"C:\\a b\\qopExec.exe\"<3>1<1><1>0", L"<3>1<1><1>0"},
                    CommandLineCase{L"\"C:\\qopExec.exe\"  two", L" two"},
                    CommandLineCase{L"\"C:\\qopExec.exe\" ", L""},
                    CommandLineCase{L"\"C:\\qopExec.exe\"", L""},
                    CommandLineCase{L"\"C:\\unterminated <1>a", L""},
                    CommandLineCase{L"C:\\qopExec.exe <2><2>", L"<2><2>"},
                    CommandLineCase{L"qopExec", L""},
                    CommandLineCase{L"", L""}));

// EXPECT_STREQ tells null from "", so the result must be a real empty string.
TEST(CommandLine, NullGivesEmptyList) {
    EXPECT_STREQ(ActionListFromCommandLine(nullptr), L"");
}

// Random and mutated lists: the list processing returns, calls only sane
// effects, and leaves no process handle open.
TEST(RunActionListRobustness, RandomAndMutatedListsReturn) {
    const std::vector<std::wstring> seeds = {
        A(L"<1>\\Windows\\calc.exe<1><1>0<1>0<2>"),
        A(L"<3>4<1><1>0<2><1>\\Windows\\a.exe<1>-x<1>1<1>2<2>"),
        A(L"<5>Sound<1>cplmain.cpl<1>3<1>1<1>0<2><4>s.lnk<1><1>0<1>1<2>"),
        A(L"<3>8<1>Hello<1>2<2><3>5<1><1>0<2><3>7<1><1>1<2>"),
    };
    // The literal is split after \x0005 because a hex escape takes in all hex digits that follow
    // it, here "0123456789".
    const wchar_t alphabet[] = L"\x0001\x0002\x0003\x0004\x0005" L"0123456789-+ ax.,";
    // The fixed seed and the plain modulo in pick give the same lists on each run, so the index
    // printed with a failure is enough to find its list again.
    std::mt19937 random(20261215);
    auto pick = [&](size_t n) { return (size_t)(random() % n); };
    for (int i = 0; i < 4000; i++) {
        std::wstring list;
        if (i % 4 == 0) {
            size_t length = pick(40);
            // The array's last element is the terminator, so it is left out: 22 characters,
            // indexes 0 to 21.
            for (size_t k = 0; k < length; k++) list += alphabet[pick(sizeof(alphabet) / sizeof(wchar_t) - 1)];
        } else {
            list = seeds[pick(seeds.size())];
            int mutations = 1 + (int)pick(4);
            // An edit can empty the list, and pick(0) would then divide by zero, so the loop
            // stops.
            for (int m = 0; m < mutations && !list.empty(); m++) {
                size_t at = pick(list.size());
                switch (pick(5)) {
                case 0: list[at] = (wchar_t)(list[at] ^ (1u << pick(16))); break;
                case 1: list[at] = 0xFFFF; break;
                case 2: list[at] = alphabet[pick(sizeof(alphabet) / sizeof(wchar_t) - 1)]; break;
                case 3: list.erase(at, 1 + pick(4)); break;
                default: list.resize(at); break;
                }
            }
        }
        // A terminator inside the list only shortens it.
        RecordingEffects effects;
        effects.answerYes = (i & 1) != 0;
        effects.openSucceeds = (i & 2) != 0;
        RunActionList(list.c_str(), effects);
        ASSERT_EQ(effects.openHandles, 0) << i;
        for (const std::wstring& call : effects.calls) {
            if (call.rfind(L"orientation ", 0) == 0) {
                ASSERT_TRUE(call == L"orientation 0" || call == L"orientation 1" || call == L"orientation 2" ||
                            call == L"orientation 4")
                    << i;
            }
            if (call.rfind(L"video ", 0) == 0) {
                ASSERT_TRUE(call == L"video 1" || call == L"video 4") << i;
            }
        }
        // Ties the number of calls to the length of the list: 10 characters allow at most 2 * 11 =
        // 22 calls.
        ASSERT_LE(effects.calls.size(), 2 * (list.size() + 1)) << i;
    }
}

}  // namespace
