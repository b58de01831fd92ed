// The Control Panel host's argument, file lookup and applet protocol, with
// the platform's own applets.
#include "ControlPanelHost.h"

#include <gtest/gtest.h>

namespace {

// Checks three steps on the way to an applet, each on its own: splitting "file,index" text into an
// AppletArgument, turning a bare file name into a full path, and opening the applet. The splitting
// cases are table rows, run one by one through AppletArgumentTest. The other two steps use applets
// and a DLL of the platform, so their results depend on the system folder.
struct ArgumentCase {
    const wchar_t* text;
    bool ok;
    const wchar_t* file;
    int index;
};

class AppletArgumentTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(AppletArgumentTest, Splits) {
    AppletArgument argument;
    ASSERT_EQ(ParseAppletArgument(GetParam().text, &argument), GetParam().ok);
    // The file and index of a refused row are fillers and are not compared.
    if (!GetParam().ok) return;
    EXPECT_EQ(argument.file, GetParam().file);
    EXPECT_EQ(argument.index, GetParam().index);
}

// The index follows the last comma: "C:\a,b\x.cpl,12" gives the file "C:\a,b\x.cpl" and 12.
// Without a comma the index is 0.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AppletArgumentTest,
    testing::Values(ArgumentCase{L"cplmain.cpl,3", true, L"cplmain.cpl", 3},
                    ArgumentCase{L"joy.cpl", true, L"joy.cpl", 0},
                    ArgumentCase{L"C:\\a,b\\x.cpl,12", true, L"C:\\a,b\\x.cpl", 12},
                    ArgumentCase{L"\"C:\\my dir\\x.cpl\",1", true, L"C:\\my dir\\x.cpl", 1},
                    ArgumentCase{L"x.cpl,", false, L"", 0}, ArgumentCase{L"x.cpl,-1", false, L"", 0},
                    ArgumentCase{L"x.cpl,1a", false, L"", 0}, ArgumentCase{L"x.cpl,99999999999", false, L"", 0},
                    ArgumentCase{L",2", false, L"", 0}, ArgumentCase{L"", false, L"", 0}));

TEST(AppletArgument, NullIsRefused) {
    AppletArgument argument;
    EXPECT_FALSE(ParseAppletArgument(nullptr, &argument));
}

TEST(ResolveAppletFile, BareNameIsFoundInTheSystemFolder) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(ResolveAppletFile(L"joy.cpl"), std::wstring(system) + L"\\joy.cpl");
}

TEST(ResolveAppletFile, PathsAndUnknownNamesStayAsGiven) {
    EXPECT_EQ(ResolveAppletFile(L"C:\\x\\joy.cpl"), L"C:\\x\\joy.cpl");
    EXPECT_EQ(ResolveAppletFile(L"no-such-applet.cpl"), L"no-such-applet.cpl");
}

TEST(OpenApplet, ReportsWhatWasWrong) {
    AppletArgument missing{L"no-such-applet.cpl", 0};
    EXPECT_EQ(OpenApplet(missing, nullptr), AppletResult::NoFile);
    // A real library without the applet entry point, which separates NoEntry from NoFile.
    AppletArgument notAnApplet{L"kernel32.dll", 0};
    EXPECT_EQ(OpenApplet(notAnApplet, nullptr), AppletResult::NoEntry);
    AppletArgument beyond{L"joy.cpl", 99};
    EXPECT_EQ(OpenApplet(beyond, nullptr), AppletResult::NoSuchApplet);
}

}  // namespace
