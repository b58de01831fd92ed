// The editor's application window and main form made in the test process,
// whose program name ends in qopLauncher.exe so that the plug-in library sees
// the editor as its host. The launcher file lies in the prefix's documents
// folder, where the editor keeps it; a test's changes to it are undone.
// Message boxes are answered from a second thread, as a user would.
#pragma once

#include "ApplicationWindow.h"
#include "EditorStartup.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "MessagePump.h"
#include "ProgramFolder.h"
#include "TodayRegistration.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mainwindow_test {

using test_pump::Pump;

inline std::vector<char> FileBytes(const std::wstring& path) {
    std::vector<char> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE && size < (64u << 20)) {
        bytes.resize(size);
        DWORD read = 0;
        if (!ReadFile(file, bytes.data(), size, &read, nullptr) || read != size) bytes.clear();
    }
    CloseHandle(file);
    return bytes;
}

inline bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void WriteBytes(const std::wstring& path, const std::vector<char>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Answers the message boxes captioned "qopLauncher" of this process, one
// answer each in order, and keeps the texts they showed.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(std::vector<int> answers) : answers_(std::move(answers)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~BoxAnswerer() {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::wstring> texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

  private:
    struct Search {
        HWND box = nullptr;
    };

    static BOOL CALLBACK FindBox(HWND window, LPARAM parameter) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t className[16] = {}, title[32] = {};
        GetClassNameW(window, className, 16);
        // Not GetWindowTextW: for a window of this process it sends a
        // message, which waits for the test's thread.
        InternalGetWindowText(window, title, 32);
        if (process == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpW(className, L"#32770") == 0 &&
            lstrcmpW(title, L"qopLauncher") == 0) {
            reinterpret_cast<Search*>(parameter)->box = window;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK LongestStatic(HWND child, LPARAM parameter) {
        wchar_t className[16] = {}, text[512] = {};
        GetClassNameW(child, className, 16);
        InternalGetWindowText(child, text, 512);
        auto* longest = reinterpret_cast<std::wstring*>(parameter);
        if (lstrcmpiW(className, L"Static") == 0 && wcslen(text) > longest->size()) *longest = text;
        return TRUE;
    }

    void Run() {
        size_t next = 0;
        const DWORD start = GetTickCount();
        while (!stop_ && next < answers_.size() && GetTickCount() - start < 20000) {
            Search search;
            EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
            if (search.box) {
                std::wstring text;
                EnumChildWindows(search.box, LongestStatic, reinterpret_cast<LPARAM>(&text));
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    texts_.push_back(text);
                }
                const int answer = answers_[next++];
                PostMessageW(search.box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(search.box, answer)));
                // Until the box is gone, so it is not answered twice.
                for (int i = 0; i < 200 && IsWindow(search.box); ++i) Sleep(10);
            }
            Sleep(10);
        }
    }

    std::vector<int> answers_;
    std::vector<std::wstring> texts_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session_.paths = ComputeAppPaths(ProgramFolder() + L"qopLauncher.exe", DocumentsFolder(), ScreenLogPixels());
        session_.status = DefaultStatus(session_.paths.scale, session_.paths.appPath);
        session_.settingsPlace.settingsFile = ProgramFolder() + L"mainwindow-test.ini";
        CreateFolderWithParents(session_.paths.dataPath);
        launcherFile_ = session_.paths.LauncherFile();
        hadLauncher_ = FileExists(launcherFile_);
        if (hadLauncher_) savedLauncher_ = FileBytes(launcherFile_);
        // Every test starts from the library's own defaults.
        DeleteFileW(launcherFile_.c_str());
        registration_.pluginFile = session_.paths.PluginLibrary();
        registration_.root = HKEY_CURRENT_USER;
        registration_.itemKey = L"Software\\qopLauncherTests\\MainWindow\\\"qopLauncher\"";
    }

    void TearDown() override {
        Close(true);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\qopLauncherTests\\MainWindow");
        RemoveDirectoryW((launcherFile_ + L".new").c_str());
        if (hadLauncher_)
            WriteBytes(launcherFile_, savedLauncher_);
        else
            DeleteFileW(launcherFile_.c_str());
        LoadLanguage(Locale(), session_.paths.langPath, L"");
    }

    // Opens the editor's window; the form stays reachable through form().
    void Open() {
        application_ = CreateApplicationWindow(GetModuleHandleW(nullptr), session_, registration_);
        ASSERT_NE(application_, nullptr);
        Pump();
        ASSERT_NE(form(), nullptr);
    }

    // Asks the window to close as the system does; `force` answers any
    // question with No and ends the window even when it would stay.
    void Close(bool force = false) {
        if (!application_ || !IsWindow(application_)) return;
        if (force) {
            BoxAnswerer no({IDNO, IDOK, IDNO});
            SendMessageW(application_, WM_CLOSE, 0, 0);
            Pump();
        } else {
            SendMessageW(application_, WM_CLOSE, 0, 0);
            Pump();
        }
        if (force && IsWindow(application_)) DestroyWindow(application_);
        Pump();
    }

    void Command(UINT command) {
        SendMessageW(application_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        Pump();
    }

    MainWindow* form() const { return MainWindowOf(application_); }
    Launcher* launcher() const { return form() ? form()->launcher() : nullptr; }

    EditorSession session_;
    PluginRegistration registration_;
    HWND application_ = nullptr;
    std::wstring launcherFile_;
    bool hadLauncher_ = false;
    std::vector<char> savedLauncher_;
};

}  // namespace mainwindow_test
