// The About box: its texts from the template and the system's figures, the
// version block of the editor, and the box itself with its one soft key.
#include "MainWindowFixture.h"
#include "OptionsAboutDriver.h"

#include "MainCommands.h"
#include "dialogs/AboutBox.h"

#include "aygshell.h"

using namespace dialog_test;
using namespace mainwindow_test;

namespace {

// Gives each table case the same made-up figures, so the expected texts can be written out in
// full. It returns by value, so what one case adjusts does not reach the next.
AboutFacts SampleFacts() {
    AboutFacts facts;
    // Differs from every title in the table, so the empty-title case shows that the program's name
    // steps in.
    facts.programName = L"editor";
    facts.fileVersion = L"1.2.0.7";
    facts.hasSystemVersion = true;
    facts.major = 5;
    facts.minor = 1;
    facts.build = 2600;
    // With 2 the system text is the version line alone. The Windows CE case sets 3 and expects
    // "Microsoft Windows" on a line before it.
    facts.platform = 2;
    facts.totalMemory = 1000;
    facts.availableMemory = 400;
    // Deliberately not what the other two figures give: 600 of 1000 in use would be 60%. The
    // expected "Used memory: 45%" shows that the load is printed as given, not worked out.
    facts.memoryLoad = 45;
    return facts;
}

}  // namespace

// Bars split a template into the system, version, author and memory parts, in that order. The
// title heads the version and author lines without being part of the template. So "||" leaves a
// header of the title alone, even though an author is set, and a template without a bar fills
// nothing but the system text.
TEST(AboutTexts, FollowTheTemplateTheRecordAndTheFacts) {
    struct Case {
        const char* name;
        // An empty templateText selects the built-in template.
        std::wstring templateText, author, title;
        // Changes the sample facts for one case; null leaves them as they are. A plain function
        // pointer is enough because the lambdas capture nothing.
        void (*adjust)(AboutFacts&);
        std::wstring header, system, memory;
    } cases[] = {
        {"built-in template", L"", L"Ann", L"qopLauncher", nullptr,
         L"qopLauncher\r\nVersion: 1.2.0.7\r\nAuthor: Ann", L"Version 5.1 build 2600",
         L"Total memory: 1000\r\nAvailable memory: 400\r\nUsed memory: 45%"},
        {"no bar: the system line only", L"Sys %V (%B)", L"Ann", L"qopLauncher", nullptr, L"qopLauncher",
         L"Sys 5.1 (2600)", L""},
        {"empty author", L"", L"", L"qopLauncher", nullptr, L"qopLauncher\r\nVersion: 1.2.0.7",
         L"Version 5.1 build 2600", L"Total memory: 1000\r\nAvailable memory: 400\r\nUsed memory: 45%"},
        {"no version block", L"", L"Ann", L"qopLauncher", [](AboutFacts& f) { f.fileVersion.clear(); },
         L"qopLauncher\r\nAuthor: Ann", L"Version 5.1 build 2600",
         L"Total memory: 1000\r\nAvailable memory: 400\r\nUsed memory: 45%"},
        {"empty title: the program's name", L"", L"", L"", nullptr, L"editor\r\nVersion: 1.2.0.7",
         L"Version 5.1 build 2600", L"Total memory: 1000\r\nAvailable memory: 400\r\nUsed memory: 45%"},
        {"Windows CE", L"", L"", L"qopLauncher",
         [](AboutFacts& f) { f.platform = 3; f.major = 4; f.minor = 20; f.build = 1081; },
         L"qopLauncher\r\nVersion: 1.2.0.7", L"Microsoft Windows\r\nVersion 4.20 build 1081",
         L"Total memory: 1000\r\nAvailable memory: 400\r\nUsed memory: 45%"},
        {"no system version", L"", L"", L"qopLauncher", [](AboutFacts& f) { f.hasSystemVersion = false; },
         L"qopLauncher\r\nVersion: 1.2.0.7", L"",
         L"Total memory: 1000\r\nAvailable memory: 400\r\nUsed memory: 45%"},
        {"only the first marks are replaced", L"%V %V|v %V %V|a %A %A|%T%%T%%U%", L"Ann", L"t", nullptr,
         L"t\r\nv 1.2.0.7 %V\r\na Ann %A", L"5.1 %V", L"1000\r\n%T%45%"},
        {"empty lines are left out", L"||", L"Ann", L"t", nullptr, L"t", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AboutRecord about;
        about.templateText = c.templateText;
        about.author = c.author;
        about.title = c.title;
        AboutFacts facts = SampleFacts();
        if (c.adjust) c.adjust(facts);
        const AboutTexts texts = ComposeAboutTexts(about, facts);
        EXPECT_EQ(texts.header, c.header);
        EXPECT_EQ(texts.system, c.system);
        EXPECT_EQ(texts.memory, c.memory);
    }
}

// Needs qopLauncher.exe beside the test program, and pins its version: a new file version in the
// editor has to be entered here too.
TEST(AboutFacts, TheEditorCarriesItsVersionAndTheSystemItsFigures) {
    EXPECT_EQ(FileVersionOf(ProgramFolder() + L"qopLauncher.exe"), L"1.2.0.7");
    // A program without a version block, and no file at all.
    EXPECT_EQ(FileVersionOf(ProgramFolder() + L"mainwindow_tests_qopLauncher.exe"), L"");
    // A missing file gives the same empty string as a program without a version block.
    EXPECT_EQ(FileVersionOf(ProgramFolder() + L"no-such-program.exe"), L"");
    const AboutFacts facts = GatherAboutFacts();
    // The name comes without folder and extension.
    EXPECT_EQ(facts.programName, L"mainwindow_tests_qopLauncher");
    EXPECT_TRUE(facts.hasSystemVersion);
    EXPECT_GT(facts.totalMemory, 0u);
    EXPECT_LE(facts.availableMemory, facts.totalMemory);
    EXPECT_LE(facts.memoryLoad, 100u);
}

// The driver is set up before the command goes out. Its callback copies the box's texts into
// locals captured by reference, and these are looked at only after Join.
TEST_F(MainWindowTest, AboutShowsTheTextsAndOneOkKey) {
    Open();
    std::wstring title, header, system, memory, left, right;
    bool icon = false;
    DialogDriver driver(
        kAboutBoxClass,
        [&](HWND dialog) {
            wchar_t text[64] = {};
            // Reads the caption without sending the window a message.
            InternalGetWindowText(dialog, text, 64);
            title = text;
            header = ControlText(dialog, kTextHeader);
            system = ControlText(dialog, kTextSystem);
            memory = ControlText(dialog, kTextMemory);
            icon = GetDlgItem(dialog, kIconBox) != nullptr;
            HWND bar = SHFindMenuBar(dialog);
            SHGetSoftKeyText(bar, SHMB_LEFT_KEY, text, 64);
            left = text;
            // The buffer still holds the left key's text, so the check for an empty right key also
            // needs this call to overwrite it.
            SHGetSoftKeyText(bar, SHMB_RIGHT_KEY, text, 64);
            right = text;
        },
        IDOK, kTextHeader);
    Command(kCmdAbout);
    driver.Join();
    // Without a box the strings stay empty, and header.substr(13, 8) below would throw, so the
    // test stops here.
    ASSERT_TRUE(driver.found());
    EXPECT_EQ(title, L"qopLauncher");
    // The application icon is the editor's resource, which the test program
    // does not carry: no icon box.
    EXPECT_FALSE(icon);
    // The test program has no version block: the title and the author line.
    EXPECT_EQ(header.substr(0, 13), L"qopLauncher\r\n");
    EXPECT_EQ(header.find(L"Version:"), std::wstring::npos);
    // The title's 11 characters and the line break make 13, so the author line starts at index 13,
    // directly after the title.
    EXPECT_EQ(header.substr(13, 8), L"Author: ");
    // The figures differ between machines, so only the fixed words around them are compared from
    // here on.
    EXPECT_EQ(system.substr(0, 8), L"Version ");
    EXPECT_NE(system.find(L" build "), std::wstring::npos);
    EXPECT_EQ(memory.substr(0, 14), L"Total memory: ");
    EXPECT_NE(memory.find(L"\r\nAvailable memory: "), std::wstring::npos);
    EXPECT_NE(memory.find(L"\r\nUsed memory: "), std::wstring::npos);
    EXPECT_EQ(memory.back(), L'%');
    EXPECT_EQ(left, L"Ok");
    EXPECT_EQ(right, L"");
    // Showing the box must not count as a change to the form.
    EXPECT_FALSE(form()->modified());
}

TEST_F(MainWindowTest, AboutWithTheOwnersIconAndExtraText) {
    Open();
    // Set before the box opens, since the box is to show its owner's icon. The icon is a shared
    // system one, so it is not destroyed here.
    SendMessageW(application_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_APPLICATION)));
    AboutRecord about;
    about.owner = application_;
    about.title = L"Probe";
    about.iconSource = 0;
    about.extraText = L"first\r\nsecond";
    bool icon = false, readOnly = false;
    std::wstring header, extra;
    DialogDriver driver(
        kAboutBoxClass,
        [&](HWND dialog) {
            // Asks for the picture itself, not just for the control. A missing control answers 0
            // and fails the check as well.
            icon = SendDlgItemMessageW(dialog, kIconBox, STM_GETICON, 0, 0) != 0;
            header = ControlText(dialog, kTextHeader);
            extra = ControlText(dialog, kEditExtra);
            readOnly = (GetWindowLongW(GetDlgItem(dialog, kEditExtra), GWL_STYLE) & ES_READONLY) != 0;
        },
        IDOK, kTextHeader);
    ShowAbout(about);
    driver.Join();
    ASSERT_TRUE(driver.found());
    EXPECT_TRUE(icon);
    EXPECT_EQ(header, L"Probe");  // no version block, no author
    EXPECT_EQ(extra, L"first\r\nsecond");
    EXPECT_TRUE(readOnly);
}
