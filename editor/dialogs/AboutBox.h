// The About box: the program's icon, name, file version and author, the
// system's version and the device's memory figures.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

// The box's window class, for the programs that drive it.
constexpr const wchar_t* kAboutBoxClass = L"qopAboutBox";

// Control IDs.
constexpr int kIconBox = 300;
constexpr int kTextHeader = 301;
constexpr int kTextSeparator = 302;
constexpr int kTextSystem = 303;
constexpr int kTextMemory = 304;
constexpr int kEditExtra = 305;

struct AboutRecord {
    HWND owner = nullptr;    // parent of the box; its title is the box's title
    std::wstring author;     // replaces "%A" of the author line; none when empty
    std::wstring title;      // first line; the program's file name when empty
    std::wstring extraText;  // shown in a read-only box below everything when set
    uint8_t iconSource = 1;  // 0: the owner's icon, 1: the application icon "MAINICON"
    std::wstring templateText; // the built-in template when empty
};

// What the box shows from the system, gathered apart so that it can be given.
struct AboutFacts {
    std::wstring programName;  // the program file's name without extension
    std::wstring fileVersion;  // "a.b.c.d", empty without a version block
    bool hasSystemVersion = false;
    DWORD major = 0, minor = 0, build = 0, platform = 0;
    unsigned long long totalMemory = 0, availableMemory = 0;
    DWORD memoryLoad = 0;
};

// The three texts of the box: the text beside the icon, the system row and
// the memory row (empty rows are left out).
struct AboutTexts {
    std::wstring header;
    std::wstring system;
    std::wstring memory;
};

extern const wchar_t kAboutTemplate[];

AboutTexts ComposeAboutTexts(const AboutRecord& about, const AboutFacts& facts);

// The facts of this process and machine.
AboutFacts GatherAboutFacts();
// The fixed version block of a file as four decimal numbers joined by ".";
// empty when the file has none.
std::wstring FileVersionOf(const std::wstring& path);

// Builds the box, shows it modally and frees it.
void ShowAbout(const AboutRecord& about);
