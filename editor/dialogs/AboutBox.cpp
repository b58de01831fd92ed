#include "AboutBox.h"

#include "ModalDialog.h"

#include <algorithm>
#include <vector>

// The parts are, in order, system, version, author and memory. The header's extern declaration
// gives this const array the external linkage it would otherwise lack.
const wchar_t kAboutTemplate[] =
    L"Version %V build %B|Version: %V|Author: %A|Total memory: %T%Available memory: %A%Used memory: %U%";

namespace {

const wchar_t kLineBreak[] = L"\r\n";

// The text before the first "|", taken off `rest` with the "|".
std::wstring CutLine(std::wstring& rest) {
    // Without a bar the whole text is taken and rest becomes empty, so further cuts return empty
    // lines: "a|b" gives "a", then "b", then "".
    const size_t bar = rest.find(L'|');
    std::wstring line = rest.substr(0, bar);
    rest.erase(0, bar == std::wstring::npos ? rest.size() : bar + 1);
    return line;
}

// Text without the pattern stays as it is, so a template may omit a placeholder; a second
// occurrence is not replaced.
void ReplaceFirst(std::wstring& text, const std::wstring& pattern, const std::wstring& by) {
    const size_t at = text.find(pattern);
    if (at != std::wstring::npos) text.replace(at, pattern.size(), by);
}

class AboutBox : public ModalDialog {
  public:
    AboutBox(const AboutRecord& about, const AboutTexts& texts)
        : ModalDialog(FrameStyle{kAboutBoxClass}), about_(about), texts_(texts) {}

  private:
    bool OnInit() override {
        const int margin = 4;
        int y = margin;
        int textLeft = margin;
        icon_.Reset(LoadShownIcon());
        if (icon_) {
            HWND box = Control(L"STATIC", L"", SS_ICON | SS_CENTERIMAGE, kIconBox, margin, y, 40, 36);
            SendMessageW(box, STM_SETICON, reinterpret_cast<WPARAM>(icon_.get()), 0);
            textLeft = margin + 40;
        }
        const RECT content = ContentArea();
        const int widthUnits = static_cast<int>(content.right / scale().x);
        const int rowWidth = std::max(148, widthUnits - margin - textLeft);
        // The text reaches below its row; it leaves the separator line in
        // sight, which lies above it.
        Control(L"STATIC", texts_.header.c_str(), SS_LEFT | SS_NOPREFIX | WS_CLIPSIBLINGS, kTextHeader, textLeft, y,
                rowWidth, 48);
        y += 44;
        HWND line = Control(L"STATIC", L"", SS_ETCHEDHORZ, kTextSeparator, margin, y, widthUnits - 2 * margin, 1);
        SetWindowPos(line, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        y += 1 + margin;
        const int fullWidth = widthUnits - 2 * margin;
        if (!texts_.system.empty()) {
            Control(L"STATIC", texts_.system.c_str(), SS_LEFT | SS_NOPREFIX, kTextSystem, margin, y, fullWidth, 36);
            y += 36;
        }
        if (!texts_.memory.empty()) {
            Control(L"STATIC", texts_.memory.c_str(), SS_LEFT | SS_NOPREFIX, kTextMemory, margin, y, fullWidth, 48);
            y += 48;
        }
        if (!about_.extraText.empty()) {
            extra_ = Control(L"EDIT", about_.extraText.c_str(), ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER,
                             kEditExtra, margin, y, fullWidth, 20);
            extraTop_ = y;
        }
        return true;
    }

    // One key, its text fixed: the box has nothing to cancel.
    SoftKeyTexts SoftKeys() const override { return {L"Ok", L""}; }

    // The extra text takes the rest above the soft-key bar.
    void OnSize() override {
        if (!extra_) return;
        const int margin = 4;
        const RECT content = ContentArea();
        const int widthUnits = static_cast<int>(content.right / scale().x);
        const int heightUnits = static_cast<int>(content.bottom / scale().y);
        const RECT place =
            layout().Rect(margin, extraTop_, widthUnits - 2 * margin, std::max(20, heightUnits - extraTop_ - margin));
        SetWindowPos(extra_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    HICON LoadShownIcon() const {
        const int size = RoundHalfEven(32 * scale().y);
        if (about_.iconSource == 1)
            return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
        if (about_.owner) {
            HICON icon = reinterpret_cast<HICON>(SendMessageW(about_.owner, WM_GETICON, ICON_BIG, 0));
            if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(about_.owner, GCLP_HICON));
            if (icon) return CopyIcon(icon);
        }
        return nullptr;
    }

    const AboutRecord& about_;
    const AboutTexts& texts_;
    IconHandle icon_;
    HWND extra_ = nullptr;
    int extraTop_ = 0;  // in 96-dpi units
};

}  // namespace

AboutTexts ComposeAboutTexts(const AboutRecord& about, const AboutFacts& facts) {
    std::wstring rest = about.templateText.empty() ? kAboutTemplate : about.templateText;
    // All four cuts come before any replacement: %A is the author in the third part but begins the
    // available memory's mark in the fourth, and a bar inside an inserted name must not split the
    // text.
    std::wstring systemLine = CutLine(rest);
    std::wstring versionLine = CutLine(rest);
    std::wstring authorLine = CutLine(rest);
    std::wstring memoryLine = CutLine(rest);

    AboutTexts texts;
    texts.header = about.title.empty() ? facts.programName : about.title;
    if (!facts.fileVersion.empty() && !versionLine.empty()) {
        ReplaceFirst(versionLine, L"%V", facts.fileVersion);
        texts.header += kLineBreak + versionLine;
    }
    if (!about.author.empty() && !authorLine.empty()) {
        ReplaceFirst(authorLine, L"%A", about.author);
        texts.header += kLineBreak + authorLine;
    }
    if (facts.hasSystemVersion && !systemLine.empty()) {
        ReplaceFirst(systemLine, L"%V", std::to_wstring(facts.major) + L"." + std::to_wstring(facts.minor));
        ReplaceFirst(systemLine, L"%B", std::to_wstring(facts.build));
        // Windows CE names itself, as a desktop system's version line need not.
        if (facts.platform == 3) systemLine = std::wstring(L"Microsoft Windows") + kLineBreak + systemLine;
        texts.system = systemLine;
    }
    if (!memoryLine.empty()) {
        // Each pattern includes its closing percent sign. With 1000, 400 and 60 the built-in part
        // becomes "Total memory: 1000", "Available memory: 400" and "Used memory: 60%" on three
        // lines.
        ReplaceFirst(memoryLine, L"%T%", std::to_wstring(facts.totalMemory) + kLineBreak);
        ReplaceFirst(memoryLine, L"%A%", std::to_wstring(facts.availableMemory) + kLineBreak);
        ReplaceFirst(memoryLine, L"%U%", std::to_wstring(facts.memoryLoad) + L"%");
        texts.memory = memoryLine;
    }
    return texts;
}

std::wstring FileVersionOf(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return {};
    }
    // Each DWORD packs two numbers, high word first: 0x00010002 in the MS half gives "1.2". The
    // pointer leads into block, so the numbers are read while block lives.
    return std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(fixed->dwFileVersionLS));
}

AboutFacts GatherAboutFacts() {
    AboutFacts facts;
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut short; name and version then stay empty.
    if (length > 0 && length < MAX_PATH) {
        std::wstring name = path;
        // Without a backslash, npos + 1 wraps to 0 and nothing is erased. A file called
        // "my.app.exe" ends as "my.app", since only the last dot counts.
        name.erase(0, name.find_last_of(L'\\') + 1);
        const size_t dot = name.find_last_of(L'.');
        facts.programName = dot == std::wstring::npos ? name : name.substr(0, dot);
        facts.fileVersion = FileVersionOf(path);
    }
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    facts.hasSystemVersion = GetVersionExW(&version) != FALSE;
#pragma GCC diagnostic pop
    facts.major = version.dwMajorVersion;
    facts.minor = version.dwMinorVersion;
    facts.build = version.dwBuildNumber;
    facts.platform = version.dwPlatformId;
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof(memory);
    if (GlobalMemoryStatusEx(&memory)) {
        facts.totalMemory = memory.ullTotalPhys;
        facts.availableMemory = memory.ullAvailPhys;
        facts.memoryLoad = memory.dwMemoryLoad;
    }
    return facts;
}

void ShowAbout(const AboutRecord& about) {
    const AboutTexts texts = ComposeAboutTexts(about, GatherAboutFacts());
    wchar_t title[256] = {};
    if (about.owner) GetWindowTextW(about.owner, title, 256);
    AboutBox box(about, texts);
    box.Run(about.owner, title);
}
