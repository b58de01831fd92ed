// The Today host program qopToday, started as a process with its own item
// registrations and driven from outside like the device's Today screen: its
// windows are found and measured, its items (the test item library) report
// what they were sent.
#include "DesktopWindow.h"
#include "PatternPicture.h"
#include "TodayInterface.h"
#include "TodayTestItem.h"
#include "TempFolder.h"
#include "aygshell.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs qopToday.exe as a separate process and judges it from outside, through its windows,
// messages sent to them and registry values. A test writes registrations under an ItemsKey and
// settings for its items under ItemRecords, then starts the host and waits for its desktop. The
// items note what they were told in those same records, and the test reads them back. Since
// another process does the work, results of posted messages are polled for with WaitUntil, while
// SendAndWait returns after the message has been handled. New registrations take effect at the
// start or after the rebuild message.
std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // The + 1 keeps the trailing separator, so callers append a bare file name. Without any
    // separator npos + 1 wraps to 0 and the result is empty.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The process id keeps parallel test programs apart, the tick count tells apart runs that get the
// same process id, and the counter separates names made within one tick.
std::wstring UniqueSuffix() {
    static unsigned counter = 0;
    return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) + L"-" +
           std::to_wstring(++counter);
}

// Polls every 20 ms and returns false on timeout. The condition is tested before the clock, so one
// that already holds succeeds without a sleep. It may run many times, and several callers use it
// to store the handle they are looking for.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeout = 10000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 0x20, which is 32 ms.
        if (GetTickCount() - start > timeout) return false;
        Sleep(20);
    }
    return true;
}

// A registration as the tests write it.
struct Registration {
    std::wstring name;
    // Lower values sit higher in the list.
    DWORD order = 1;
    DWORD enabled = 1;
    // Zero registers an item without an options dialog.
    DWORD options = 1;
    DWORD selectability = 2;
    DWORD type = TODAY_ITEM_TYPE_CUSTOM;
    // Defaults to the test item library next to the test program; a test replaces it to register a
    // library that does not exist.
    std::wstring dll = BinFolder() + TEST_ITEM_LIBRARY;
};

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this function, and the
// calling test goes on.
void WriteRegistration(const std::wstring& itemsKey, const Registration& registration) {
    HKEY key = nullptr;
    const std::wstring path = itemsKey + L"\\" + registration.name;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value is in bytes and counts the terminator, hence (length + 1) * 2.
    RegSetValueExW(key, L"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(registration.dll.c_str()),
                   static_cast<DWORD>((registration.dll.size() + 1) * sizeof(wchar_t)));
    const std::pair<const wchar_t*, DWORD> numbers[] = {
        {L"Enabled", registration.enabled},   {L"Order", registration.order}, {L"Options", registration.options},
        {L"Selectability", registration.selectability}, {L"Type", registration.type},
    };
    for (const auto& number : numbers) {
        RegSetValueExW(key, number.first, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number.second),
                       sizeof(number.second));
    }
    RegCloseKey(key);
}

// A registration key of the test's own under HKEY_LOCAL_MACHINE, removed
// with everything in it at the end.
class ItemsKey {
  public:
    // The Items key is created even when no registration follows, so that a test without items
    // still points the host at an existing, empty key.
    ItemsKey() : root_(L"Software\\qopTest\\TodayHost-" + UniqueSuffix()), path_(root_ + L"\\Items") {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        if (key) RegCloseKey(key);
    }
    // Deletes from root_ rather than path_, so the unique parent key goes together with the Items
    // key below it.
    ~ItemsKey() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, root_.c_str()); }
    // A copy would delete the key in its destructor while the other object still used it.
    ItemsKey(const ItemsKey&) = delete;
    ItemsKey& operator=(const ItemsKey&) = delete;
    const std::wstring& path() const { return path_; }
    void Add(const Registration& registration) { WriteRegistration(path_, registration); }

  private:
    // Must be declared before path_: members are initialised in declaration order and path_ is
    // built from root_.
    std::wstring root_;
    std::wstring path_;
};

// What one test item was told and what it wrote down.
class ItemRecords {
  public:
    // The suffix lets many tests use the same tag, such as "item", without reading one another's
    // records.
    explicit ItemRecords(const std::wstring& tag) : name_(tag + L"-" + UniqueSuffix()) { Clear(); }
    ~ItemRecords() { Clear(); }
    ItemRecords(const ItemRecords&) = delete;
    ItemRecords& operator=(const ItemRecords&) = delete;

    const std::wstring& name() const { return name_; }
    // The registration gets the name of the records key, which ties a started item to the records
    // the test reads. The other members keep their defaults until the test changes them.
    Registration Registered(DWORD order) const {
        Registration registration;
        registration.name = name_;
        registration.order = order;
        return registration;
    }

    // Used both before the start and while the host runs, for example to change an item's height
    // from 30 to 71 between two queries. It is const because only the registry changes, not the
    // object.
    void Set(const wchar_t* value, DWORD number) const {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, Key().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        if (!key) return;
        RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
        RegCloseKey(key);
    }
    // A value that is missing or of another type reads as 0. Counters therefore start at zero
    // without being written, but a caller cannot tell "never written" from a stored 0.
    DWORD Number(const wchar_t* value) const {
        DWORD number = 0;
        DWORD size = sizeof(number);
        if (RegGetValueW(HKEY_CURRENT_USER, Key().c_str(), value, RRF_RT_REG_DWORD, nullptr, &number, &size) !=
            ERROR_SUCCESS) {
            return 0;
        }
        return number;
    }
    // The handle is stored as 64 bits whatever the pointer size, and narrowed through UINT_PTR. A
    // missing value leaves it at zero, which gives a null window.
    HWND Window(const wchar_t* value) const {
        unsigned long long handle = 0;
        DWORD size = sizeof(handle);
        RegGetValueW(HKEY_CURRENT_USER, Key().c_str(), value, RRF_RT_REG_QWORD, nullptr, &handle, &size);
        return reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle));
    }
    // The buffer starts zeroed, so a missing value comes back as an empty string.
    std::wstring Text(const wchar_t* value) const {
        wchar_t text[MAX_PATH + 1] = {};
        DWORD size = sizeof(text);
        RegGetValueW(HKEY_CURRENT_USER, Key().c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size);
        return text;
    }
    // Asks for the size first and for the data second. A missing value gives an empty vector,
    // which callers catch by checking the number of elements.
    std::vector<uint8_t> Bytes(const wchar_t* value) const {
        DWORD size = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, Key().c_str(), value, RRF_RT_REG_BINARY, nullptr, nullptr, &size) !=
            ERROR_SUCCESS) {
            return {};
        }
        std::vector<uint8_t> bytes(size);
        RegGetValueW(HKEY_CURRENT_USER, Key().c_str(), value, RRF_RT_REG_BINARY, nullptr, bytes.data(), &size);
        // The second call reports how many bytes it really wrote, so a value that became shorter
        // between the calls leaves no stale tail.
        bytes.resize(size);
        return bytes;
    }
    // Compares with "at least" because a counter may pass the wanted number between two polls. An
    // exact comparison could miss it and run into the timeout.
    bool WaitFor(const wchar_t* value, DWORD atLeast) const {
        return WaitUntil([&] { return Number(value) >= atLeast; });
    }
    // The item's window once it has been created.
    HWND WaitForWindow() const {
        HWND window = nullptr;
        // The last handle read is kept even when the wait times out, so the result may be null or
        // a window already destroyed. Callers check it with IsWindow before using it.
        WaitUntil([&] { return IsWindow(window = Window(TEST_ITEM_WINDOW)) != FALSE; });
        return window;
    }

  private:
    std::wstring Key() const { return std::wstring(TEST_ITEM_RECORDS) + L"\\" + name_; }
    void Clear() const { RegDeleteTreeW(HKEY_CURRENT_USER, Key().c_str()); }
    std::wstring name_;
};

// The host program, started with the given arguments, closed at the end.
class TodayHost {
  public:
    ~TodayHost() { Stop(); }

    bool Start(const std::wstring& arguments) {
        const std::wstring program = BinFolder() + L"qopToday.exe";
        // The program path is quoted because it may contain spaces. CreateProcessW may write into
        // the command line, so it needs a modifiable string and not the result of c_str().
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_)) {
            return false;
        }
        // Only the process handle is needed from here on. A non-null hProcess also serves as the
        // mark that there is a process to stop, so Start must not be called again before Stop.
        CloseHandle(process_.hThread);
        process_.hThread = nullptr;
        return true;
    }

    // The host's desktop window, once it is shown: by then the soft-key bar
    // and the Today list are there, and the items are about to start.
    HWND WaitForDesktop() {
        // The handle is stored as soon as the window exists, even if it never becomes visible in
        // time, so Stop can still ask it to close.
        WaitUntil([&] { return (desktop_ = FindDesktop()) != nullptr && IsWindowVisible(desktop_); }, 15000);
        return desktop_;
    }

    // False means no process, a timeout or no exit code. The process handle stays open for Stop to
    // close.
    bool WaitForExit(DWORD timeout, DWORD* code) {
        if (!process_.hProcess || WaitForSingleObject(process_.hProcess, timeout) != WAIT_OBJECT_0) return false;
        return GetExitCodeProcess(process_.hProcess, code) != FALSE;
    }

    // May be called repeatedly: after the first call hProcess is null and nothing happens. If no
    // desktop was ever found there is no window to close, and the call just waits for the process
    // to end by itself, as it does after a screenshot run.
    void Stop() {
        if (!process_.hProcess) return;
        // The window can be gone already, for instance after a test chose the menu command that
        // closes it.
        if (desktop_ && IsWindow(desktop_)) PostMessageW(desktop_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the host did not close; terminated";
            TerminateProcess(process_.hProcess, 1);
            // TerminateProcess only starts the termination. Waiting again gives the process time
            // to let go of the files and keys that are deleted next.
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hProcess);
        process_ = PROCESS_INFORMATION{};
        desktop_ = nullptr;
    }

  private:
    HWND FindDesktop() const {
        struct Search {
            DWORD processId;
            HWND found;
        } search = {process_.dwProcessId, nullptr};
        EnumWindows(
            [](HWND window, LPARAM parameter) WINAPI -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[64] = {};
                GetClassNameW(window, name, ARRAYSIZE(name));
                if (owner == s->processId && wcscmp(name, TODAY_DESKTOP_CLASS) == 0) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    PROCESS_INFORMATION process_{};
    HWND desktop_ = nullptr;
};

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The client area's top left corner in screen coordinates. The difference of two such origins
// places one window inside another without regard to the windows between them.
POINT ClientOrigin(HWND window) {
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, ARRAYSIZE(name));
    return name;
}

// Direct children only, in Z order from the top. The handles are collected first, so a caller's
// loop does not depend on the order staying the same meanwhile.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// Blocks until the window has processed the message, so what an item records while handling it can
// be read straight afterwards. The time limit keeps a hung host from stopping the test run; a
// timeout returns 0, the same as an answer of 0.
LRESULT SendAndWait(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result);
    return static_cast<LRESULT>(result);
}

// The desktop's soft-key bar, found the way items find it: through the
// shell library's ordinal 188.
HWND SoftKeyBarOf(HWND desktop) {
    HMODULE shell = LoadLibraryW(AYGSHELL_LIBRARY);
    if (!shell) return nullptr;
    // The function is exported by number: MAKEINTRESOURCEA puts the ordinal where GetProcAddress
    // otherwise expects a name.
    auto findMenuBar = reinterpret_cast<SHFindMenuBarProc>(
        reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FIND_MENU_BAR))));
    const HWND bar = findMenuBar ? findMenuBar(desktop) : nullptr;
    // The bar is a window below the desktop and not an object of this library instance, so its
    // handle can be used after the library is released.
    FreeLibrary(shell);
    return bar;
}

// The pop-up menu that a process shows, or null.
HWND VisibleMenuOf(DWORD processId) {
    HWND menu = nullptr;
    // Windows gives pop-up menus the class "#32768". Passing the previous hit back continues the
    // search behind it, so menus of other programs and hidden ones are skipped rather than ending
    // the search.
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(menu, &owner);
        if (owner == processId && IsWindowVisible(menu)) return menu;
    }
    return nullptr;
}

// Small enough that sampled areas cross tile borders: an area 9 wide and 6 high covers more than
// one period both ways. Seven pixels take 21 bytes, so each row of the BMP also needs 3 padding
// bytes.
constexpr int kPatternWidth = 7;
constexpr int kPatternHeight = 5;
// The wallpaper at a point of the desktop window.
COLORREF WallpaperAt(int x, int y) { return PatternAt(kPatternWidth, kPatternHeight, x, y); }

// The bytes in memory run blue, green, red, while RGB takes red first. The fourth byte is ignored.
COLORREF FromBgrx(const uint8_t* pixel) { return RGB(pixel[2], pixel[1], pixel[0]); }

// What the screen shows at a point, read the way any program can.
COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// A PNG file decoded to 32-bit rows, top-down.
struct DecodedPicture {
    UINT width = 0;
    UINT height = 0;
    std::vector<uint8_t> pixels;
    // Coordinates must lie inside the picture. Rows follow each other without gaps, so in a
    // picture 10 wide the pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    COLORREF At(int x, int y) const { return FromBgrx(&pixels[(static_cast<size_t>(y) * width + x) * 4]); }
};

// COM must be initialised on the calling thread, which the test suite's set-up does. On failure
// the picture may already have its size but no valid pixels, so the result has to be checked
// first.
bool DecodePng(const std::wstring& path, DecodedPicture* picture) {
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory)))) {
        return false;
    }
    bool ok = false;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    GUID container{};
    // The chain stops at the first failure and leaves the later pointers null, which is why the
    // releases below test them. Comparing the container format makes a file of another type fail
    // even if its name ends in .png.
    if (SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetContainerFormat(&container)) && IsEqualGUID(container, GUID_ContainerFormatPng) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&picture->width, &picture->height)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom))) {
        // Four bytes a pixel, with the row length passed to CopyPixels as width * 4, so there is
        // no padding between rows; At depends on that.
        picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height * 4);
        ok = SUCCEEDED(converter->CopyPixels(nullptr, picture->width * 4, static_cast<UINT>(picture->pixels.size()),
                                             picture->pixels.data()));
    }
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    factory->Release();
    return ok;
}

class TodayHostTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, on the thread that also runs the tests, so that DecodePng can
    // create its WIC objects.
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }

    // Starts the host on the test's own registrations and waits for its desktop.
    HWND StartHost(const std::wstring& more = L"") {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // failure the test continues with a null desktop.
        EXPECT_TRUE(host_.Start(L"--items-key \"" + items_.path() + L"\" " + more));
        HWND desktop = host_.WaitForDesktop();
        EXPECT_NE(desktop, nullptr);
        return desktop;
    }
    // A tiled pattern picture as the wallpaper.
    std::wstring PatternWallpaper() {
        const std::wstring path = folder_.File(L"pattern.bmp");
        // The file lies in the fixture's folder, because the host reads it later from its own
        // process.
        EXPECT_TRUE(WriteBytes(path, PatternBmp(kPatternWidth, kPatternHeight)));
        return L"--wallpaper \"" + path + L"\"";
    }
    // Samples the wallpaper under the area (x, y, width, height) of an item's
    // window through the item; one colour per pixel, rows top-down.
    std::vector<COLORREF> SampleWatermark(HWND item, const ItemRecords& records, int x, int y, int width, int height,
                                          DWORD* answer) {
        // Offsets can be negative, so each is cut to a signed 16-bit number before packing: -15
        // travels as 0xFFF1. The message is sent, not posted, so the records read next belong to
        // this request.
        SendAndWait(item, WM_TEST_ITEM_SAMPLE_WATERMARK,
                    MAKEWPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))),
                    MAKELPARAM(width, height));
        *answer = records.Number(TEST_ITEM_WATERMARK_ANSWER);
        const std::vector<uint8_t> bytes = records.Bytes(TEST_ITEM_WATERMARK);
        std::vector<COLORREF> colours;
        // Only complete groups of four bytes become colours. If the item recorded nothing the
        // result is empty, and the callers' size checks fail.
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) colours.push_back(FromBgrx(&bytes[i]));
        return colours;
    }

    // The order of these three members matters: they are destroyed in reverse, so the host is
    // stopped before its registrations and the wallpaper file are removed.
    TempFolder folder_;
    ItemsKey items_;
    TodayHost host_;
};

TEST_F(TodayHostTest, StartsEnabledItemsStackedInOrderAtTheHeightTheyReport) {
    ItemRecords first(L"first"), second(L"second"), disabled(L"disabled"), missing(L"missing");
    first.Set(TEST_ITEM_HEIGHT, 37);
    second.Set(TEST_ITEM_HEIGHT, 53);
    // Added against their Order, 5 before 2, so a host that kept the order of creation would stack
    // them wrongly.
    items_.Add(second.Registered(5));
    items_.Add(first.Registered(2));
    Registration off = disabled.Registered(1);
    off.enabled = 0;
    items_.Add(off);
    // Orders 0 and 1 put the missing and the disabled item before both working ones. An empty host
    // window left for either would push the first item down from the top of the list.
    Registration nowhere = missing.Registered(0);
    nowhere.dll = folder_.File(L"no such item.dll");
    items_.Add(nowhere);

    const HWND desktop = StartHost();
    const HWND firstItem = first.WaitForWindow();
    const HWND secondItem = second.WaitForWindow();
    ASSERT_TRUE(IsWindow(firstItem));
    ASSERT_TRUE(IsWindow(secondItem));
    // Heights are taken from the refresh query's answer.
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(secondItem).bottom - ScreenRect(secondItem).top == 53; }));

    // Exactly one call each: starting an item twice would go unnoticed by the position checks.
    EXPECT_EQ(first.Number(TEST_ITEM_ENTRY_CALLS), 1u);
    EXPECT_EQ(second.Number(TEST_ITEM_ENTRY_CALLS), 1u);
    EXPECT_EQ(disabled.Number(TEST_ITEM_ENTRY_CALLS), 0u) << "a disabled item is not started";
    EXPECT_EQ(first.Text(TEST_ITEM_DLL_PATH), BinFolder() + TEST_ITEM_LIBRARY);

    // Each item lives in a host window of its own, the parent it was given.
    const HWND firstHost = first.Window(TEST_ITEM_PARENT);
    const HWND secondHost = second.Window(TEST_ITEM_PARENT);
    EXPECT_EQ(GetParent(firstItem), firstHost);
    EXPECT_EQ(GetParent(secondItem), secondHost);
    EXPECT_NE(firstHost, secondHost);
    // The windows nest as item, host window, list, desktop; the checks climb this chain from the
    // item because the item's records are where the test gets its handles.
    const HWND list = GetParent(firstHost);
    EXPECT_EQ(GetParent(secondHost), list);
    EXPECT_TRUE(IsChild(desktop, list));

    // Stacked from the top of the list in "Order", each as wide as the list
    // and as high as it reported; the item's window fills its host.
    const RECT listRect = ScreenRect(list);
    const RECT firstRect = ScreenRect(firstItem);
    const RECT secondRect = ScreenRect(secondItem);
    EXPECT_EQ(ScreenRect(firstHost).top, listRect.top);
    EXPECT_EQ(firstRect.top, listRect.top);
    EXPECT_EQ(firstRect.bottom - firstRect.top, 37);
    EXPECT_EQ(secondRect.top, firstRect.bottom);
    EXPECT_EQ(secondRect.bottom - secondRect.top, 53);
    for (HWND window : {firstItem, secondItem, firstHost, secondHost}) {
        EXPECT_EQ(ScreenRect(window).left, listRect.left);
        EXPECT_EQ(ScreenRect(window).right, listRect.right);
    }
    const RECT firstHostRect = ScreenRect(firstHost);
    EXPECT_TRUE(EqualRect(&firstRect, &firstHostRect));

    // The missing library and the disabled item leave no host window behind.
    int hosts = 0;
    // The list also holds the worker window, which is left out by its class. Each comparison adds
    // 0 or 1, and the two items started make 2.
    for (HWND child : Children(list)) hosts += ClassOf(child) != TODAY_WORKER_CLASS;
    EXPECT_EQ(hosts, 2);
}

TEST_F(TodayHostTest, TheDesktopFillsTheScreenWithTheListAboveTheSoftKeyBar) {
    ItemRecords item(L"item");
    items_.Add(item.Registered(1));
    const HWND desktop = StartHost();
    const HWND window = item.WaitForWindow();
    ASSERT_TRUE(IsWindow(window));

    wchar_t title[32] = {};
    GetWindowTextW(desktop, title, ARRAYSIZE(title));
    EXPECT_STREQ(title, TODAY_DESKTOP_TITLE);
    // Looks the desktop up by class and title together, as another program would that knows only
    // these names.
    EXPECT_NE(FindWindowW(TODAY_DESKTOP_CLASS, TODAY_DESKTOP_TITLE), nullptr);
    const RECT desktopRect = ScreenRect(desktop);
    EXPECT_EQ(desktopRect.left, 0);
    EXPECT_EQ(desktopRect.top, 0);
    EXPECT_EQ(desktopRect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(desktopRect.bottom, GetSystemMetrics(SM_CYSCREEN));

    // The soft-key bar, found the way items find it: through the shell
    // library's ordinal 188 on the desktop window.
    HMODULE shell = LoadLibraryW(AYGSHELL_LIBRARY);
    ASSERT_NE(shell, nullptr);
    auto findMenuBar = reinterpret_cast<SHFindMenuBarProc>(
        reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FIND_MENU_BAR))));
    ASSERT_NE(findMenuBar, nullptr);
    const HWND bar = findMenuBar(desktop);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsChild(desktop, bar));
    const RECT barRect = ScreenRect(bar);
    EXPECT_EQ(barRect.bottom, desktopRect.bottom);
    EXPECT_EQ(barRect.left, desktopRect.left);
    EXPECT_EQ(barRect.right, desktopRect.right);
    EXPECT_GT(barRect.bottom - barRect.top, 0);
    // The Today list ends where the bar begins.
    const HWND list = GetParent(GetParent(window));
    // The two edges must be equal because a rectangle's bottom is exclusive: the list's last row
    // is the one directly above the bar.
    EXPECT_EQ(ScreenRect(list).bottom, barRect.top);
    FreeLibrary(shell);
}

TEST_F(TodayHostTest, TheWorkerWindowIsASiblingOfTheItemHosts) {
    ItemRecords item(L"item");
    items_.Add(item.Registered(1));
    StartHost();
    const HWND window = item.WaitForWindow();
    ASSERT_TRUE(IsWindow(window));
    const HWND host = GetParent(window);
    std::vector<HWND> workers;
    for (HWND child : Children(GetParent(host))) {
        // The item's host is excluded by handle and anything else by class, so exactly one worker
        // must remain.
        if (child != host && ClassOf(child) == TODAY_WORKER_CLASS) workers.push_back(child);
    }
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_EQ(GetParent(workers[0]), GetParent(host));
}

TEST_F(TodayHostTest, TheFullScreenCallHidesAndShowsTheInputPanelButton) {
    const HWND desktop = StartHost();
    HMODULE shell = LoadLibraryW(AYGSHELL_LIBRARY);
    ASSERT_NE(shell, nullptr);
    auto findMenuBar = reinterpret_cast<SHFindMenuBarProc>(
        reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FIND_MENU_BAR))));
    auto fullScreen = reinterpret_cast<SHFullScreenProc>(
        reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(AYGSHELL_ORDINAL_FULL_SCREEN))));
    ASSERT_NE(findMenuBar, nullptr);
    ASSERT_NE(fullScreen, nullptr);
    const HWND bar = findMenuBar(desktop);
    ASSERT_NE(bar, nullptr);
    HWND button = nullptr;
    for (HWND child : Children(bar)) {
        // The desktop's property names the button, but it is accepted only if it is also a direct
        // child of the bar. A missing property or a button elsewhere leaves null and fails the
        // check below.
        if (child == reinterpret_cast<HWND>(GetPropW(desktop, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY))) button = child;
    }
    ASSERT_NE(button, nullptr) << "the bar holds the desktop's input-panel button";
    EXPECT_TRUE(IsWindowVisible(button));

    EXPECT_TRUE(fullScreen(desktop, SHFS_HIDESIPBUTTON));
    // Visibility is polled, since the call may return before the host's process has carried out
    // the change.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(button); }));
    EXPECT_TRUE(fullScreen(desktop, SHFS_SHOWSIPBUTTON));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(button) != FALSE; }));
    FreeLibrary(shell);
}

// Each soft key opens its own menu above itself, tapped on the bar or pressed
// as the device's soft-key button wherever the focus is, and the menus'
// commands reach the desktop: the right one's options and rebuild, the left
// one's close.
TEST_F(TodayHostTest, EachSoftKeyOpensItsMenuAboveItAndItsCommandsRun) {
    ItemRecords item(L"item");
    items_.Add(item.Registered(1));
    const HWND desktop = StartHost();
    const HWND window = item.WaitForWindow();
    ASSERT_TRUE(IsWindow(window));
    const HWND list = GetParent(GetParent(window));
    const HWND bar = SoftKeyBarOf(desktop);
    ASSERT_NE(bar, nullptr);
    // The menu is a top-level window without a link to the desktop that the test could follow, so
    // it is looked for by the host's process id.
    DWORD host = 0;
    GetWindowThreadProcessId(desktop, &host);
    const RECT barRect = ScreenRect(bar);
    RECT client;
    GetClientRect(bar, &client);
    // The options command needs a selected item.
    PostMessageW(GetParent(window), TODAYM_TOOKSELECTION, reinterpret_cast<WPARAM>(window), 0);
    // The first case chooses the options command at once, so the selection must have arrived
    // before the first tap.
    ASSERT_TRUE(item.WaitFor(TEST_ITEM_RECEIVED, 1));

    const auto tap = [&](int x) {
        // Posted rather than sent: an open menu runs its own message loop, and a sent message
        // could keep the test waiting until the menu closes, although the test itself has to
        // supply the keys.
        PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, client.bottom / 2));
        PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, client.bottom / 2));
    };
    const int leftKey = 4;
    const int rightKey = client.right - 4;
    // The cases run in this order and build on each other. The first raises the options count to
    // 1, the second restarts the item, the third relies on that count still being 1 after Escape,
    // and the fourth closes the desktop, so it has to stay last.
    const struct {
        const char* how;
        std::function<void()> press;
        bool left;                 // the menu opens over the left key
        std::vector<WORD> choice;  // keys pressed in the open menu
        std::function<bool()> done;
    } cases[] = {
        {"tap on the right key, first item", [&] { tap(rightKey); }, false, {VK_DOWN, VK_RETURN},
         [&] { return item.WaitFor(TEST_ITEM_OPTIONS_CALLS, 1); }},
        {"F2 with the focus in the list, last item", [&] { PostMessageW(list, WM_KEYDOWN, VK_F2, 0); }, false,
         {VK_DOWN, VK_DOWN, VK_RETURN}, [&] { return item.WaitFor(TEST_ITEM_ENTRY_CALLS, 2); }},
        {"tap on the left key, nothing chosen", [&] { tap(leftKey); }, true, {VK_ESCAPE},
         [&] { return IsWindow(desktop) && item.Number(TEST_ITEM_OPTIONS_CALLS) == 1; }},
        {"F1 on the desktop, last item", [&] { PostMessageW(desktop, WM_KEYDOWN, VK_F1, 0); }, true,
         {VK_DOWN, VK_DOWN, VK_RETURN}, [&] { return WaitUntil([&] { return !IsWindow(desktop); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.press();
        HWND menu = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (menu = VisibleMenuOf(host)) != nullptr; }));
        const RECT menuRect = ScreenRect(menu);
        // Touching edges mean that the menu neither covers the bar nor leaves a gap above it.
        EXPECT_EQ(menuRect.bottom, barRect.top);
        if (c.left) {
            EXPECT_EQ(menuRect.left, barRect.left);
        } else {
            EXPECT_EQ(menuRect.right, barRect.right);
        }
        for (WORD key : c.choice) PostMessageW(menu, WM_KEYDOWN, key, 0);
        // The old menu must be gone before the next case starts, or that case would find it and
        // take it for its own.
        EXPECT_TRUE(WaitUntil([&] { return VisibleMenuOf(host) == nullptr; }));
        EXPECT_TRUE(c.done());
    }
}

// The host asks every two seconds; here every quarter second, so that the
// test need not wait for two rounds of the real period.
TEST_F(TodayHostTest, AskedAgainOnItsTimerAnItemGetsItsNewHeight) {
    ItemRecords item(L"item");
    item.Set(TEST_ITEM_HEIGHT, 30);
    items_.Add(item.Registered(1));
    StartHost(L"--refresh-ms 250");
    const HWND window = item.WaitForWindow();
    ASSERT_TRUE(IsWindow(window));
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(window).bottom - ScreenRect(window).top == 30; }));
    // Taken once the first height is in place, so the queries that led to it are not counted as
    // later rounds.
    const DWORD queries = item.Number(TEST_ITEM_QUERIES);

    // The host is not told of the change; the item merely answers its next query with the new
    // number.
    item.Set(TEST_ITEM_HEIGHT, 71);
    EXPECT_TRUE(WaitUntil([&] { return ScreenRect(window).bottom - ScreenRect(window).top == 71; }));
    EXPECT_EQ(ScreenRect(GetParent(window)).bottom - ScreenRect(GetParent(window)).top, 71);
    // Nothing but the timer asks again.
    EXPECT_TRUE(item.WaitFor(TEST_ITEM_QUERIES, queries + 2));
}

TEST_F(TodayHostTest, TheWatermarkIsThePictureTiledFromTheDesktopsOrigin) {
    ItemRecords item(L"item");
    item.Set(TEST_ITEM_HEIGHT, 24);
    items_.Add(item.Registered(1));
    const HWND desktop = StartHost(PatternWallpaper());
    const HWND window = item.WaitForWindow();
    ASSERT_TRUE(IsWindow(window));
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(window).bottom - ScreenRect(window).top == 24; }));
    const POINT desktopOrigin = ClientOrigin(desktop);
    const POINT itemOrigin = ClientOrigin(window);
    ASSERT_GT(itemOrigin.y, desktopOrigin.y) << "the item sits below the date line";

    // Areas of the item's window: its corner, one inside, one above it (over
    // the date line), one below it and one left of the screen.
    const struct {
        int x, y, width, height;
    } areas[] = {{0, 0, 9, 6}, {3, 2, 5, 3}, {2, -15, 8, 4}, {11, 140, 6, 3}, {-4, 1, 8, 2}};
    // The reported offset helps to tell the cases apart. The area at y = 140 lies below the item,
    // which is 24 high, and the one at y = -15 lies above it, so the answer may not be limited to
    // the item's own window.
    for (const auto& area : areas) {
        SCOPED_TRACE("area at " + std::to_string(area.x) + "," + std::to_string(area.y));
        DWORD answer = 0;
        const std::vector<COLORREF> colours = SampleWatermark(window, item, area.x, area.y, area.width, area.height,
                                                              &answer);
        EXPECT_NE(answer, 0u);
        ASSERT_EQ(colours.size(), static_cast<size_t>(area.width * area.height));
        int wrong = 0;
        for (int y = 0; y < area.height; y++) {
            for (int x = 0; x < area.width; x++) {
                // Converts from the item's coordinates to the desktop's, where the tiling starts.
                // If both windows begin at the same x, area -4 and x 0 give -4, and PatternAt
                // turns that into column (-4 + 7) % 7 = 3.
                const int onDesktopX = itemOrigin.x - desktopOrigin.x + area.x + x;
                const int onDesktopY = itemOrigin.y - desktopOrigin.y + area.y + y;
                // The count goes up for each differing pixel, but only the first three are
                // reported in detail, so one wrong offset does not flood the output.
                if (colours[y * area.width + x] != WallpaperAt(onDesktopX, onDesktopY) && wrong++ < 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << colours[y * area.width + x]
                                  << " instead of " << WallpaperAt(onDesktopX, onDesktopY);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TodayHostTest, TheGradientWatermarkMatchesWhatTheScreenShowsAroundTheItem) {
    ItemRecords item(L"item");
    item.Set(TEST_ITEM_HEIGHT, 20);
    items_.Add(item.Registered(1));
    // An unreadable wallpaper file falls back to the built-in gradient.
    const HWND desktop = StartHost(L"--wallpaper \"" + folder_.File(L"not there.png") + L"\"");
    const HWND window = item.WaitForWindow();
    ASSERT_TRUE(IsWindow(window));
    ASSERT_TRUE(item.WaitFor(TEST_ITEM_PAINTS, 1));
    const POINT itemOrigin = ClientOrigin(window);
    const RECT bar = ScreenRect(SoftKeyBarOf(desktop));

    // Below the item the list shows the wallpaper itself; the item's request
    // for the same place must give the same colours. Two places far apart
    // show different colours of the gradient.
    const int rows[] = {60, bar.top - itemOrigin.y - 10};
    COLORREF seen[2] = {};
    for (int i = 0; i < 2; i++) {
        DWORD answer = 0;
        // A strip of four pixels in one row, starting at x = 5, so colours[0] belongs to the very
        // point that is read from the screen below.
        const std::vector<COLORREF> colours = SampleWatermark(window, item, 5, rows[i], 4, 1, &answer);
        ASSERT_EQ(colours.size(), 4u);
        EXPECT_NE(answer, 0u);
        EXPECT_EQ(colours[0], colours[3]) << "one colour across a row";
        // Polled because the window may exist and answer before its wallpaper has reached the
        // screen.
        EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(itemOrigin.x + 5, itemOrigin.y + rows[i]) == colours[0]; }))
            << "row " << rows[i] << ": screen " << std::hex << ScreenPixel(itemOrigin.x + 5, itemOrigin.y + rows[i])
            << ", watermark " << colours[0];
        seen[i] = colours[0];
    }
    EXPECT_NE(seen[0], seen[1]);
}

TEST_F(TodayHostTest, TheSelectionFollowsTappedItemsAndNavigationKeys) {
    ItemRecords upper(L"upper"), lower(L"lower");
    items_.Add(upper.Registered(1));
    items_.Add(lower.Registered(2));
    const HWND desktop = StartHost();
    const HWND upperItem = upper.WaitForWindow();
    const HWND lowerItem = lower.WaitForWindow();
    ASSERT_TRUE(IsWindow(upperItem));
    ASSERT_TRUE(IsWindow(lowerItem));

    // An item takes the selection by posting TODAYM_TOOKSELECTION to its host.
    PostMessageW(GetParent(upperItem), TODAYM_TOOKSELECTION, reinterpret_cast<WPARAM>(upperItem), 0);
    ASSERT_TRUE(upper.WaitFor(TEST_ITEM_RECEIVED, 1));

    // Down: the selected item is asked first; answering 1 lets the selection go on.
    SendAndWait(desktop, WM_KEYDOWN, VK_DOWN, 0);
    // The key was sent and not posted, so the whole exchange is over and the counters can be
    // compared exactly, without waiting.
    EXPECT_EQ(upper.Number(TEST_ITEM_NAVIGATIONS), 1u);
    EXPECT_EQ(upper.Number(TEST_ITEM_LAST_KEY), static_cast<DWORD>(VK_DOWN));
    EXPECT_EQ(upper.Number(TEST_ITEM_LOST), 1u);
    EXPECT_EQ(lower.Number(TEST_ITEM_RECEIVED), 1u);

    // Answering 0 keeps it.
    lower.Set(TEST_ITEM_NAVIGATION_ANSWER, 0);
    SendAndWait(desktop, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(lower.Number(TEST_ITEM_NAVIGATIONS), 1u);
    EXPECT_EQ(lower.Number(TEST_ITEM_LAST_KEY), static_cast<DWORD>(VK_UP));
    // The upper item's count in the next check stays at 1 as well: a refused move must not tell
    // either item anything.
    EXPECT_EQ(lower.Number(TEST_ITEM_LOST), 0u);
    EXPECT_EQ(upper.Number(TEST_ITEM_RECEIVED), 1u);

    // Past the last item there is nowhere to go.
    lower.Set(TEST_ITEM_NAVIGATION_ANSWER, 1);
    SendAndWait(desktop, WM_KEYDOWN, VK_DOWN, 0);
    // The item is asked even when nothing lies beyond it, which brings its count to 2, yet it is
    // not told that it lost the selection.
    EXPECT_EQ(lower.Number(TEST_ITEM_NAVIGATIONS), 2u);
    EXPECT_EQ(lower.Number(TEST_ITEM_LOST), 0u);

    // A key pressed while an item's own window has the focus goes the same way.
    PostMessageW(lowerItem, WM_KEYDOWN, VK_UP, 0);
    // This key was posted, so its effect has to be waited for.
    EXPECT_TRUE(lower.WaitFor(TEST_ITEM_LOST, 1));
    EXPECT_TRUE(upper.WaitFor(TEST_ITEM_RECEIVED, 2));

    // A tap on the other item moves the selection there.
    PostMessageW(lowerItem, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // The counts add up over the whole test: the lower item received the selection from the first
    // Down and now from the tap, and the upper one lost it on the same two occasions.
    EXPECT_TRUE(lower.WaitFor(TEST_ITEM_RECEIVED, 2));
    EXPECT_TRUE(upper.WaitFor(TEST_ITEM_LOST, 2));
}

TEST_F(TodayHostTest, SettingChange0xF2RebuildsTheItemsFromTheRegistrations) {
    ItemRecords item(L"item"), added(L"added");
    items_.Add(item.Registered(1));
    const HWND desktop = StartHost();
    const HWND before = item.WaitForWindow();
    ASSERT_TRUE(IsWindow(before));
    ASSERT_TRUE(item.WaitFor(TEST_ITEM_QUERIES, 1));

    // Another setting change leaves the items alone. A posted refresh command
    // goes through the message loop after anything the change asked for.
    SendAndWait(desktop, WM_SETTINGCHANGE, 0, 0);
    // Read after the unrelated change has been handled, as the base for both later query checks.
    const DWORD queries = item.Number(TEST_ITEM_QUERIES);
    PostMessageW(desktop, WM_COMMAND, DesktopWindow::kCommandRefresh, 0);
    ASSERT_TRUE(item.WaitFor(TEST_ITEM_QUERIES, queries + 1));
    // A rebuild would have called the entry point a second time and replaced the window, so both
    // together show that the items were left alone.
    EXPECT_EQ(item.Number(TEST_ITEM_ENTRY_CALLS), 1u);
    EXPECT_TRUE(IsWindow(before));

    items_.Add(added.Registered(2));
    // The new registration has to be in the registry before this message, since the host reads the
    // key again because of it.
    SendAndWait(desktop, WM_SETTINGCHANGE, TODAY_SETTINGCHANGE_REBUILD, 0);
    EXPECT_TRUE(item.WaitFor(TEST_ITEM_ENTRY_CALLS, 2));
    EXPECT_TRUE(added.WaitFor(TEST_ITEM_ENTRY_CALLS, 1)) << "the registrations are read again";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(before); })) << "the old window is gone";
    // Only correct after the wait for the old window's end. Before that the records could still
    // name the old handle, which would pass as a valid window.
    const HWND after = item.WaitForWindow();
    EXPECT_TRUE(IsWindow(after));
    EXPECT_NE(after, before);
    // The refresh command above accounted for the first query after the base; the second needs
    // another round.
    EXPECT_TRUE(item.WaitFor(TEST_ITEM_QUERIES, queries + 2)) << "the new window is asked for its height";
}

// What the items asked of the shell goes with them: a rebuild (as after the
// launcher's Apply) gives the input-panel button back, and an item that
// still wants it hidden hides it again at its first refresh query.
TEST_F(TodayHostTest, ARebuildGivesTheInputPanelButtonBackUnlessAnItemHidesItAgain) {
    ItemRecords item(L"item");
    item.Set(TEST_ITEM_HIDE_INPUT_PANEL, 1);
    items_.Add(item.Registered(1));
    const HWND desktop = StartHost();
    ASSERT_TRUE(IsWindow(item.WaitForWindow()));
    const HWND button = reinterpret_cast<HWND>(GetPropW(desktop, AYGSHELL_INPUT_PANEL_BUTTON_PROPERTY));
    ASSERT_TRUE(IsWindow(button));
    ASSERT_TRUE(IsChild(SoftKeyBarOf(desktop), button));
    ASSERT_TRUE(item.WaitFor(TEST_ITEM_QUERIES, 1));
    EXPECT_FALSE(IsWindowVisible(button)) << "the item hid it";

    const struct {
        const char* what;
        DWORD hides;
        bool shown;
    } rebuilds[] = {
        {"the item still hides it", 1, false},
        {"the item no longer hides it", 0, true},
        {"the item hides it once more", 1, false},
    };
    DWORD entries = 1;
    for (const auto& rebuild : rebuilds) {
        SCOPED_TRACE(rebuild.what);
        item.Set(TEST_ITEM_HIDE_INPUT_PANEL, rebuild.hides);
        const DWORD queries = item.Number(TEST_ITEM_QUERIES);
        SendAndWait(desktop, WM_SETTINGCHANGE, TODAY_SETTINGCHANGE_REBUILD, 0);
        ASSERT_TRUE(item.WaitFor(TEST_ITEM_ENTRY_CALLS, ++entries));
        // The new item's first query comes right after its start, in the
        // same turn of the host's loop as the rebuild.
        ASSERT_TRUE(item.WaitFor(TEST_ITEM_QUERIES, queries + 1));
        EXPECT_EQ(IsWindowVisible(button) != FALSE, rebuild.shown);
    }
}

// The Today selection stays with its item when the items are rebuilt (as
// after the launcher's Apply): the new window of that item is told it holds
// it, and the right soft key's menu offers that item's options at once.
TEST_F(TodayHostTest, ARebuildKeepsTheSelectionWithItsItemAndItsOptionsAreOffered) {
    ItemRecords upper(L"upper"), lower(L"lower");
    items_.Add(upper.Registered(1));
    items_.Add(lower.Registered(2));
    const HWND desktop = StartHost();
    ASSERT_TRUE(IsWindow(upper.WaitForWindow()));
    const HWND lowerBefore = lower.WaitForWindow();
    ASSERT_TRUE(IsWindow(lowerBefore));
    PostMessageW(GetParent(lowerBefore), TODAYM_TOOKSELECTION, reinterpret_cast<WPARAM>(lowerBefore), 0);
    ASSERT_TRUE(lower.WaitFor(TEST_ITEM_RECEIVED, 1));

    SendAndWait(desktop, WM_SETTINGCHANGE, TODAY_SETTINGCHANGE_REBUILD, 0);
    ASSERT_TRUE(upper.WaitFor(TEST_ITEM_ENTRY_CALLS, 2));
    ASSERT_TRUE(lower.WaitFor(TEST_ITEM_ENTRY_CALLS, 2));
    EXPECT_TRUE(lower.WaitFor(TEST_ITEM_RECEIVED, 2)) << "the item's new window holds the selection";
    EXPECT_TRUE(WaitUntil([&] { return lower.Window(TEST_ITEM_WINDOW) != lowerBefore; }));

    // F2 opens the right soft key's menu; its first entry is the options of
    // the selected item, which a greyed entry would not give.
    DWORD host = 0;
    GetWindowThreadProcessId(desktop, &host);
    PostMessageW(desktop, WM_KEYDOWN, VK_F2, 0);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (menu = VisibleMenuOf(host)) != nullptr; }));
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(lower.WaitFor(TEST_ITEM_OPTIONS_CALLS, 1));
    EXPECT_EQ(lower.Number(TEST_ITEM_OPTIONS_RECORD), 1u) << "the dialog gets the new item's record";
    EXPECT_EQ(upper.Number(TEST_ITEM_RECEIVED), 0u);
    EXPECT_EQ(upper.Number(TEST_ITEM_OPTIONS_CALLS), 0u);
    if ((menu = VisibleMenuOf(host)) != nullptr) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitUntil([&] { return VisibleMenuOf(host) == nullptr; }));
}

TEST_F(TodayHostTest, TheOptionsCommandRunsTheSelectedItemsOptionsDialog) {
    ItemRecords with(L"with"), without(L"without");
    items_.Add(with.Registered(1));
    Registration noOptions = without.Registered(2);
    // The item still runs and can be selected; only its dialog is switched off.
    noOptions.options = 0;
    items_.Add(noOptions);
    const HWND desktop = StartHost();
    const HWND withItem = with.WaitForWindow();
    const HWND withoutItem = without.WaitForWindow();
    ASSERT_TRUE(IsWindow(withItem));
    ASSERT_TRUE(IsWindow(withoutItem));

    // Nothing is selected yet: nothing opens.
    SendAndWait(desktop, WM_COMMAND, DesktopWindow::kCommandOptions, 0);
    // The command has been handled when SendAndWait returns, so a zero here is final and not
    // merely early.
    EXPECT_EQ(with.Number(TEST_ITEM_OPTIONS_CALLS), 0u);

    PostMessageW(GetParent(withItem), TODAYM_TOOKSELECTION, reinterpret_cast<WPARAM>(withItem), 0);
    ASSERT_TRUE(with.WaitFor(TEST_ITEM_RECEIVED, 1));
    SendAndWait(desktop, WM_COMMAND, DesktopWindow::kCommandOptions, 0);
    EXPECT_EQ(with.Number(TEST_ITEM_OPTIONS_CALLS), 1u);
    EXPECT_EQ(with.Number(TEST_ITEM_OPTIONS_RECORD), 1u) << "the dialog gets the item's record";

    // An item registered without options has none to open.
    PostMessageW(GetParent(withoutItem), TODAYM_TOOKSELECTION, reinterpret_cast<WPARAM>(withoutItem), 0);
    ASSERT_TRUE(without.WaitFor(TEST_ITEM_RECEIVED, 1));
    SendAndWait(desktop, WM_COMMAND, DesktopWindow::kCommandOptions, 0);
    EXPECT_EQ(without.Number(TEST_ITEM_OPTIONS_CALLS), 0u);
    // The other item's count must not move either: the command may not fall back to the item
    // selected before.
    EXPECT_EQ(with.Number(TEST_ITEM_OPTIONS_CALLS), 1u);
}

TEST_F(TodayHostTest, TheScreenshotIsAPngOfTheWholeScreen) {
    ItemRecords item(L"item");
    item.Set(TEST_ITEM_HEIGHT, 30);
    items_.Add(item.Registered(1));
    const std::wstring shot = folder_.File(L"today.png");
    ASSERT_TRUE(host_.Start(L"--items-key \"" + items_.path() + L"\" " + PatternWallpaper() + L" --screenshot \"" +
                            shot + L"\""));
    // Starts as a failure code, so the zero checked below must really come from the process.
    DWORD code = 1;
    // In this mode the host takes the picture and exits by itself, so the test waits for the
    // process and not for a desktop window.
    ASSERT_TRUE(host_.WaitForExit(30000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(item.Number(TEST_ITEM_ENTRY_CALLS), 1u);
    EXPECT_GE(item.Number(TEST_ITEM_PAINTS), 1u);

    DecodedPicture picture;
    ASSERT_TRUE(DecodePng(shot, &picture));
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // The size is asserted before any pixel is read, because At does no range check and the places
    // are computed from the screen's size.
    ASSERT_EQ(picture.width, static_cast<UINT>(width));
    ASSERT_EQ(picture.height, static_cast<UINT>(height));

    // The list below the item shows the wallpaper, and so does the item,
    // which paints nothing but the wallpaper it asks for. The bottom row is
    // the soft-key bar.
    const struct {
        int x, y;
        bool wallpaper;
    } places[] = {{width / 2, height / 2, true}, {width - 3, height * 2 / 3, true}, {9, 60, true},
                  {width / 4, height - 2, false}, {width * 3 / 4, height - 2, false}};
    for (const auto& place : places) {
        if (place.wallpaper) {
            // Picture coordinates can be used directly because the desktop starts at the screen's
            // corner (0, 0), which is also where the tiling begins.
            EXPECT_EQ(picture.At(place.x, place.y), WallpaperAt(place.x, place.y)) << place.x << "," << place.y;
        } else {
            EXPECT_NE(picture.At(place.x, place.y), WallpaperAt(place.x, place.y)) << place.x << "," << place.y;
        }
    }
}

TEST_F(TodayHostTest, WithoutOptionsTheDevicesRegistrationKeyIsRead) {
    ItemRecords item(L"device key item");
    // Only this registration of the device's key is the test's; it goes when
    // the test ends, after the host (declared later) has closed.
    struct DeviceRegistration {
        std::wstring path;
        ~DeviceRegistration() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str()); }
    } registration{std::wstring(TODAY_ITEMS_KEY) + L"\\" + item.name()};
    // A local host takes the place of the fixture's host_, which is never started here and whose
    // Stop therefore returns at once.
    TodayHost host;
    WriteRegistration(TODAY_ITEMS_KEY, item.Registered(1));
    // With no arguments the host is given neither a key nor a wallpaper. Other items registered on
    // the machine may start too, so only this item's own records are checked.
    ASSERT_TRUE(host.Start(L""));
    EXPECT_NE(host.WaitForDesktop(), nullptr);
    EXPECT_TRUE(IsWindow(item.WaitForWindow()));
    EXPECT_EQ(item.Number(TEST_ITEM_ENTRY_CALLS), 1u);
}

}  // namespace
