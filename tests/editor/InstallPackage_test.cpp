// The installer stand-in: reading package descriptions (good, damaged and
// mutated ones) and qopInstall.exe installing and removing a small package
// whose editor is the probe.
#include "PackageDescription.h"
#include "PackageInstaller.h"
#include "SetupFixtures.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string>
#include <vector>

namespace {

// Whether a relative path could lead out of its base folder.
bool LeavesItsBase(const std::wstring& path) {
    // A colon anywhere counts, which takes in drive paths such as "C:\a.exe", and so does a
    // leading backslash. An empty path stays in its base, which entries aimed at the place itself
    // rely on.
    if (path.find(L':') != std::wstring::npos || (!path.empty() && path[0] == L'\\')) return true;
    size_t start = 0;
    // Walks the parts between backslashes and looks for one that is exactly "..", so "a..b"
    // passes. For "x\..\a.exe" the parts are "x", then "..", and the answer is true, although that
    // path would resolve inside the base: the check is stricter than resolving.
    for (;;) {
        const size_t end = path.find(L'\\', start);
        const std::wstring part = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (part == L"..") return true;
        if (end == std::wstring::npos) return false;
        start = end + 1;
    }
}

PackageDescription Parse(const std::string& text) {
    // The size goes along with the pointer, so a NUL inside the text does not end it; the mutation
    // test below puts such bytes in.
    return ParsePackage(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(PackageDescription, ReadsEntriesAndSkipsCommentsAndBlankLines) {
    const PackageDescription package = Parse(
        "\xEF\xBB\xBF# the product\r\n"
        "qopExec.exe|%PROGRAM%\\\r\n"
        "\r\n"
        "  ; another comment\n"
        "Lang/*.lng | %PROGRAM%\\Lang\\\n"
        "stage\\~qopLData\\qopLauncher.pld|%DOCUMENTS%\\qopLauncher\\~qopLData\\qopLauncher.pld\r"
        "a.txt|%DOCUMENTS%\\b.txt");
    EXPECT_TRUE(package.complaints.empty());
    // The source comes out with backslashes and without the blanks around the bar. The target is
    // what follows the place and its backslash: empty for the place itself, with a trailing
    // backslash for a folder, otherwise the file's new name.
    const struct {
        const wchar_t* source;
        PackagePlace place;
        const wchar_t* target;
        size_t line;
    } expected[] = {
        {L"qopExec.exe", PackagePlace::Program, L"", 2},
        {L"Lang\\*.lng", PackagePlace::Program, L"Lang\\", 5},
        {L"stage\\~qopLData\\qopLauncher.pld", PackagePlace::Documents, L"qopLauncher\\~qopLData\\qopLauncher.pld", 6},
        {L"a.txt", PackagePlace::Documents, L"b.txt", 7},
    };
    // An assertion that stops the test, because the loop below indexes four entries.
    ASSERT_EQ(package.entries.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(package.entries[i].source, expected[i].source) << i;
        EXPECT_EQ(package.entries[i].place, expected[i].place) << i;
        EXPECT_EQ(package.entries[i].target, expected[i].target) << i;
        EXPECT_EQ(package.entries[i].line, expected[i].line) << i;
    }
}

TEST(PackageDescription, SkipsDamagedLinesAndKeepsTheRest) {
    // Each line must be refused with one complaint. Among them are places that are unknown or in
    // the wrong case, a place without its backslash, targets that climb out or start anew,
    // wildcards anywhere but in the last part of a source, a wildcard source aimed at a single
    // file name, empty or folder sources, and a control character.
    const char* const damaged[] = {
        "no bar at all",
        "a.exe|C:\\Windows\\a.exe",
        "a.exe|%SYSTEM%\\a.exe",
        "a.exe|%program%\\a.exe",
        "a.exe|%PROGRAM%",
        "a.exe|%PROGRAM%\\..\\a.exe",
        "a.exe|%PROGRAM%\\x\\..\\..\\a.exe",
        "a.exe|%PROGRAM%\\\\a.exe",
        "a.exe|%PROGRAM%\\C:\\a.exe",
        "a.exe|%PROGRAM%\\*.exe",
        "a.exe|%PROGRAM%\\a|b.exe",
        "*.exe|%PROGRAM%\\a.exe",
        "|%PROGRAM%\\a.exe",
        "..\\a.exe|%PROGRAM%\\",
        "\\a.exe|%PROGRAM%\\",
        "C:\\a.exe|%PROGRAM%\\",
        "x\\*\\a.exe|%PROGRAM%\\",
        "folder\\|%PROGRAM%\\",
        "a.exe|%PROGRAM%\\a\x01.exe",
    };
    for (const char* line : damaged) {
        const PackageDescription package = Parse(std::string("good.exe|%PROGRAM%\\\n") + line + "\nalso.exe|%PROGRAM%\\\n");
        ASSERT_EQ(package.entries.size(), 2u) << line;
        EXPECT_EQ(package.entries[1].source, L"also.exe") << line;
        ASSERT_EQ(package.complaints.size(), 1u) << line;
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(package.complaints[0].rfind(L"line 2: ", 0), 0u) << line;
    }
}

TEST(PackageDescription, LimitsTheBytesTheLineLengthAndTheEntries) {
    // The run of letters alone is one over the limit, so the line is too long whatever follows it.
    // It costs one complaint, and the next line is still read.
    std::string longLine(kMaxPackageLineLength + 1, 'a');
    longLine += ".exe|%PROGRAM%\\";
    PackageDescription package = Parse(longLine + "\nb.exe|%PROGRAM%\\\n");
    EXPECT_EQ(package.entries.size(), 1u);
    EXPECT_EQ(package.complaints.size(), 1u);

    std::string many;
    for (size_t i = 0; i < kMaxPackageEntries + 10; i++) many += "f" + std::to_string(i) + "|%PROGRAM%\\\n";
    package = Parse(many);
    EXPECT_EQ(package.entries.size(), kMaxPackageEntries);

    // Past the byte limit nothing is looked at.
    std::string big(kMaxPackageBytes, '\n');
    // The line ends before it use up the whole byte limit, so this entry begins at the first byte
    // past it.
    big += "late.exe|%PROGRAM%\\\n";
    package = Parse(big);
    EXPECT_TRUE(package.entries.empty());
    EXPECT_TRUE(Parse("").entries.empty());
    // A null pointer gives an empty package even when the size claims 100 bytes.
    EXPECT_TRUE(ParsePackage(nullptr, 100).entries.empty());
}

TEST(PackageDescription, AFileIsReadWhenItExistsAndIsNotTooLarge) {
    TempFolder folder;
    PackageDescription package;
    EXPECT_FALSE(ReadPackageFile(folder.File(L"missing.pkg"), &package));
    EXPECT_FALSE(ReadPackageFile(folder.path(), &package)) << "a folder";

    const std::string good = "a.exe|%PROGRAM%\\\n";
    WriteBytes(folder.File(L"good.pkg"), std::vector<uint8_t>(good.begin(), good.end()));
    ASSERT_TRUE(ReadPackageFile(folder.File(L"good.pkg"), &package));
    ASSERT_EQ(package.entries.size(), 1u);
    EXPECT_EQ(package.entries[0].source, L"a.exe");

    // One byte over the limit. A file this large is refused as a whole, whereas ParsePackage above
    // returns a description and leaves out what lies past the limit.
    std::vector<uint8_t> big(kMaxPackageBytes + 1, '\n');
    WriteBytes(folder.File(L"big.pkg"), big);
    EXPECT_FALSE(ReadPackageFile(folder.File(L"big.pkg"), &package));
    WriteBytes(folder.File(L"empty.pkg"), {});
    // An empty file is a success without entries, not a failure to read.
    ASSERT_TRUE(ReadPackageFile(folder.File(L"empty.pkg"), &package));
    EXPECT_TRUE(package.entries.empty());
}

TEST(PackageDescription, MutatedDescriptionsGiveOnlySafeEntries) {
    const std::string valid =
        "# package\r\nqopLauncher.exe|%PROGRAM%\\\r\nLang\\*.lng|%PROGRAM%\\Lang\\\r\n"
        "stage\\~qopHData\\*|%DOCUMENTS%\\qopLauncher\\~qopHData\\\r\n";
    // The fixed seed gives the same 3000 mutants on each run, so the round number in a failure
    // message is enough to find the bytes again.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The upper 16 bits are used because the low bits of such a generator repeat after short
        // periods. The multiplication may overflow: unsigned arithmetic wraps.
        return seed >> 16;
    };
    for (int round = 0; round < 3000; round++) {
        std::string bytes = valid;
        const int changes = 1 + next() % 4;
        for (int c = 0; c < changes; c++) {
            // The text never becomes empty, since the cut in case 3 keeps at + 1 bytes, at least
            // one; the remainder is therefore always defined.
            const size_t at = next() % bytes.size();
            switch (next() % 4) {
            case 0: bytes[at] = (char)(bytes[at] ^ (1 << (next() % 8))); break;
            case 1: bytes[at] = 0; break;
            case 2: bytes[at] = (char)0xFF; break;
            case 3: bytes.resize(at + 1); break;
            }
        }
        const PackageDescription package = Parse(bytes);
        // The valid text names a place three times, and changing single bytes or cutting the end
        // cannot add a fourth.
        ASSERT_LE(package.entries.size(), 3u);
        for (const PackageEntry& entry : package.entries) {
            EXPECT_FALSE(LeavesItsBase(entry.source)) << round;
            EXPECT_FALSE(LeavesItsBase(entry.target)) << round;
            // Only the source must have text; an empty target stands for the place itself.
            EXPECT_FALSE(entry.source.empty()) << round;
            EXPECT_FALSE(HasWildcards(entry.target)) << round;
        }
    }
}

// A package folder with the probe as the editor, the real setup library, a
// plug-in file, languages, a meter set and a fresh launcher, and the
// folders it is installed into.
class InstallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Put(L"qopLauncherTd.dll", "plug-in");
        CopyFileW((BinFolder() + L"\\qopSetup.dll").c_str(), source_.File(L"qopSetup.dll").c_str(), FALSE);
        CopyFileW((BinFolder() + L"\\qop_editor_probe.exe").c_str(), source_.File(L"qopLauncher.exe").c_str(),
                  FALSE);
        MakeFolder(L"Lang");
        Put(L"Lang\\Deutsch.1031.lng", "de");
        Put(L"Lang\\Russkiy.1049.lng", "ru");
        // Lies beside the languages to show that "*.lng" leaves other files out.
        Put(L"Lang\\readme.txt", "not a language");
        MakeFolder(L"stage");
        MakeFolder(L"stage\\Led-32");
        Put(L"stage\\Led-32\\Battery.mtr", "meter");
        MakeFolder(L"stage\\~qopLData");
        Put(L"stage\\~qopLData\\qopLauncher.pld", "launcher");
        WritePackage(
            "qopLauncherTd.dll|%PROGRAM%\\\n"
            "qopLauncher.exe|%PROGRAM%\\\n"
            "qopSetup.dll|%PROGRAM%\\\n"
            "Lang\\*.lng|%PROGRAM%\\Lang\\\n"
            "stage\\Led-32\\*|%PROGRAM%\\Meters\\Led-32\\\n"
            "stage\\~qopLData\\*|%DOCUMENTS%\\qopLauncher\\~qopLData\\\n");
        // Only the parent of the program folder is made below, so a test can tell from the
        // folder's existence whether anything was installed. The documents folder exists from the
        // start, as on a device.
        program_ = target_.File(L"Program Files\\qopLauncher");
        documents_ = target_.File(L"My Documents");
        CreateDirectoryW(target_.File(L"Program Files").c_str(), nullptr);
        CreateDirectoryW(documents_.c_str(), nullptr);
        log_ = target_.File(L"probe.log");
        // Set in this process and inherited from there: Run passes no environment of its own, so
        // the installer gets it and can hand it on to the editor it starts.
        SetEnvironmentVariableW(L"QOP_PROBE_LOG", log_.c_str());
    }
    void TearDown() override {
        // Cleared so that processes started by later tests do not inherit this test's log.
        SetEnvironmentVariableW(L"QOP_PROBE_LOG", nullptr);
        // A started probe must be gone before the folders can go.
        if (ReadLog(log_).find(L"begin") != std::wstring::npos) WaitForLog(log_, L"end\n", 5000);
        // The probe writes its last line while it is still running, and Windows does not delete
        // the file of a running program, so it gets a moment to end.
        Sleep(100);
    }

    // CreateDirectoryW makes one level only, so "stage" must be made before "stage\Led-32".
    void MakeFolder(const std::wstring& name) { CreateDirectoryW(source_.File(name).c_str(), nullptr); }
    void Put(const std::wstring& name, const std::string& text) {
        WriteBytes(source_.File(name), std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The name is the one Run passes, so a test that calls this again replaces the package from
    // SetUp.
    void WritePackage(const std::string& text) { Put(L"product.pkg", text); }

    // Runs qopInstall.exe with the two places and the package; its exit code.
    int Run(const std::wstring& options) {
        // Both places and the package path are quoted because they can hold blanks, as "Program
        // Files" does.
        std::wstring line = L"\"" + BinFolder() + L"\\qopInstall.exe\" " + options + L" /program \"" + program_ +
                            L"\" /documents \"" + documents_ + L"\" \"" + source_.File(L"product.pkg") + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return -2;
        CloseHandle(info.hThread);
        // Stays -1 when the installer has not ended within 60 s; -2 above means that it did not
        // start. Neither can be mistaken for the codes 0, 1 and 2 the tests expect.
        DWORD code = (DWORD)-1;
        if (WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
        CloseHandle(info.hProcess);
        return (int)code;
    }
    std::string Installed(const std::wstring& path) const {
        const std::vector<uint8_t> bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
    static bool IsFolder(const std::wstring& path) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so without the first comparison a missing path
        // would pass as a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    TempFolder source_;
    TempFolder target_;
    std::wstring program_;
    std::wstring documents_;
    std::wstring log_;
};

TEST_F(InstallerTest, InstallsThePackageAndStartsTheEditorWithSlashI) {
    // Made before Run, so that the installer itself is counted too.
    const StartedProcesses started;
    ASSERT_EQ(Run(L""), 0);
    // The installer, and the editor it started.
    EXPECT_EQ(started.Count(), 2u);
    EXPECT_EQ(Installed(program_ + L"\\qopLauncherTd.dll"), "plug-in");
    EXPECT_EQ(Installed(program_ + L"\\Lang\\Deutsch.1031.lng"), "de");
    EXPECT_EQ(Installed(program_ + L"\\Lang\\Russkiy.1049.lng"), "ru");
    EXPECT_FALSE(FileIsThere(program_ + L"\\Lang\\readme.txt"));
    EXPECT_EQ(Installed(program_ + L"\\Meters\\Led-32\\Battery.mtr"), "meter");
    EXPECT_EQ(Installed(documents_ + L"\\qopLauncher\\~qopLData\\qopLauncher.pld"), "launcher");
    EXPECT_TRUE(FileIsThere(program_ + L"\\qopSetup.dll"));
    // Run returns at the installer's end, when the editor may still be running; the log is
    // complete only after its end line.
    ASSERT_TRUE(WaitForLog(log_, L"end\n"));
    EXPECT_EQ(ReadLog(log_), L"begin /i\nend\n");
}

TEST_F(InstallerTest, UninstallRunsTheEditorWithSlashUFirstAndRemovesTheFiles) {
    ASSERT_EQ(Run(L""), 0);
    // The probe from the installation must have finished before its log is deleted, or its last
    // line could turn up in the log of the removal.
    ASSERT_TRUE(WaitForLog(log_, L"end\n"));
    DeleteFileW(log_.c_str());
    // What the user made beside the package's files stays.
    CreateDirectoryW((documents_ + L"\\qopLauncher\\qopLData").c_str(), nullptr);
    WriteBytes(documents_ + L"\\qopLauncher\\qopLData\\qopLauncher.ini", {'s'});

    EXPECT_EQ(Run(L"/uninstall"), 0);
    // The removal waited for the editor's end.
    EXPECT_EQ(ReadLog(log_), L"begin /u\nend\n");
    EXPECT_FALSE(IsFolder(program_));
    EXPECT_FALSE(IsFolder(documents_ + L"\\qopLauncher\\~qopLData"));
    EXPECT_TRUE(FileIsThere(documents_ + L"\\qopLauncher\\qopLData\\qopLauncher.ini"));
    EXPECT_TRUE(IsFolder(documents_));
}

TEST_F(InstallerTest, AMissingSourceInstallsNothingAndStartsNothing) {
    // The missing file is listed last: an installer that copied as it went would have left
    // qopLauncher.exe behind by then.
    WritePackage("qopLauncher.exe|%PROGRAM%\\\nqopSetup.dll|%PROGRAM%\\\nnot-there.dll|%PROGRAM%\\\n");
    const StartedProcesses started;
    EXPECT_EQ(Run(L""), 2);
    EXPECT_FALSE(FileIsThere(program_ + L"\\qopLauncher.exe"));
    // The installer alone: an editor it started would count by the time it ended.
    EXPECT_EQ(started.Count(), 1u);
    EXPECT_EQ(ReadLog(log_), L"");
}

TEST_F(InstallerTest, AnUnreadablePackageOrABadCommandLineIsRefused) {
    DeleteFileW(source_.File(L"product.pkg").c_str());
    // 1 stands for input the installer cannot work with at all, in contrast to the 2 for a package
    // whose source is missing.
    EXPECT_EQ(Run(L""), 1);
    EXPECT_EQ(Run(L"/bogus"), 1);
    EXPECT_FALSE(IsFolder(program_));
}

TEST_F(InstallerTest, APackageWithoutSetupLibraryIsInstalledWithoutHooks) {
    // The second target ends in a file name, so the file is renamed on the way, into a folder
    // "bin" that nobody made beforehand. The editor is in the package, but without qopSetup.dll it
    // is not started.
    WritePackage("qopLauncher.exe|%PROGRAM%\\\nqopLauncherTd.dll|%PROGRAM%\\bin\\plugin.dll\n");
    const StartedProcesses started;
    EXPECT_EQ(Run(L""), 0);
    EXPECT_EQ(Installed(program_ + L"\\bin\\plugin.dll"), "plug-in");
    EXPECT_EQ(started.Count(), 1u);
    EXPECT_EQ(ReadLog(log_), L"");
}

// The setup library is called as the device's installer calls it:
// Install_Init before any file is copied, told whether a copy is installed
// already, Install_Exit after the files with the counts of what failed
// (none), and on removal Uninstall_Init while the files are there, then
// Uninstall_Exit with the parent window alone.
TEST_F(InstallerTest, CallsTheSetupEntriesWithTheDevicesArgumentsInTheDevicesOrder) {
    // Overwrites the real library that SetUp put there; the package still lists it under the same
    // name.
    ASSERT_TRUE(CopyFileW((BinFolder() + L"\\qop_setup_probe.dll").c_str(), source_.File(L"qopSetup.dll").c_str(),
                          FALSE));
    const std::wstring calls = target_.File(L"setup.log");
    SetEnvironmentVariableW(L"QOP_SETUP_LOG", calls.c_str());
    // The initialisers run from left to right, so this is an installation, a second one over it
    // and then the removal.
    const int first = Run(L""), again = Run(L""), removal = Run(L"/uninstall");
    SetEnvironmentVariableW(L"QOP_SETUP_LOG", nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(removal, 0);
    const std::wstring without = program_ + L" without the editor", with = program_ + L" with the editor";
    // Three runs with two calls each give six lines. The third number of Install_Init turns from 0
    // to 1 in the second run, where the editor is already in the program folder.
    EXPECT_EQ(ReadLog(calls), L"Install_Init 0 1 0 " + without + L"\n" +
                                  L"Install_Exit 0 " + with + L" 0 0 0 0 0\n" +
                                  L"Install_Init 0 1 1 " + with + L"\n" +
                                  L"Install_Exit 0 " + with + L" 0 0 0 0 0\n" +
                                  L"Uninstall_Init 0 " + with + L"\n" +
                                  L"Uninstall_Exit 0\n");
}

}  // namespace

