/*
 * Turns a "file,index" text into one run of a Control Panel applet. ParseAppletArgument cleans and
 * splits the text, ResolveAppletFile turns the name into a path, and OpenApplet loads that path
 * and sends the applet its messages in protocol order. Nothing is kept between calls: the library
 * is loaded and released within one OpenApplet call, and each early stop has its own AppletResult.
 */
#include "ControlPanelHost.h"

#include <cpl.h>

#include <stdlib.h>
#include <wchar.h>

bool ParseAppletArgument(const wchar_t* text, AppletArgument* argument) {
    if (!text) return false;
    std::wstring whole = text;
    // Surrounding blanks and quotes come from hand-made command lines.
    while (!whole.empty() && (whole.back() == L' ' || whole.back() == L'"')) whole.pop_back();
    size_t start = whole.find_first_not_of(L" \"");
    whole = start == std::wstring::npos ? L"" : whole.substr(start);

    size_t comma = whole.rfind(L',');
    // Without a comma this takes the whole text. With "C:\My Files\a.cpl",2 the closing quote is
    // now the file's last character, which the loop further down removes.
    argument->file = whole.substr(0, comma);
    argument->index = 0;
    if (comma != std::wstring::npos) {
        const std::wstring number = whole.substr(comma + 1);
        // Nine digits at most keep the value at or below 999999999, so it fits an int; a sign or a
        // blank is refused too, and so is "a.cpl," with nothing after the comma.
        if (number.empty() || number.size() > 9 || number.find_first_not_of(L"0123456789") != std::wstring::npos)
            return false;
        argument->index = (int)wcstol(number.c_str(), nullptr, 10);
    }
    while (!argument->file.empty() && argument->file.back() == L'"') argument->file.pop_back();
    return !argument->file.empty();
}

std::wstring ResolveAppletFile(const std::wstring& file) {
    if (file.find_first_of(L"\\/:") != std::wstring::npos) return file;
    wchar_t folder[MAX_PATH];
    UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::wstring candidate = std::wstring(folder, length) + L"\\" + file;
        if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
    }
    length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::wstring candidate = std::wstring(folder, length) + L"\\" + file;
        if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
    }
    return file;
}

AppletResult OpenApplet(const AppletArgument& argument, HWND owner) {
    const std::wstring path = ResolveAppletFile(argument.file);
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) return AppletResult::NoFile;
    auto applet = (APPLET_PROC)(void*)GetProcAddress(module, "CPlApplet");
    if (!applet) {
        FreeLibrary(module);
        return AppletResult::NoEntry;
    }
    AppletResult result = AppletResult::InitFailed;
    if (applet(owner, CPL_INIT, 0, 0)) {
        LONG count = applet(owner, CPL_GETCOUNT, 0, 0);
        if (argument.index >= 0 && argument.index < count) {
            NEWCPLINFOW info;
            ZeroMemory(&info, sizeof(info));
            info.dwSize = sizeof(info);
            // The record starts zeroed, so an applet that leaves it alone gets 0 as its data in
            // the next two messages.
            applet(owner, CPL_NEWINQUIRE, argument.index, (LPARAM)&info);
            applet(owner, CPL_DBLCLK, argument.index, (LPARAM)info.lData);
            applet(owner, CPL_STOP, argument.index, (LPARAM)info.lData);
            result = AppletResult::Opened;
        } else {
            result = AppletResult::NoSuchApplet;
        }
        // Sent only after a successful CPL_INIT, and before FreeLibrary because the entry point
        // lives in the module.
        applet(owner, CPL_EXIT, 0, 0);
    }
    FreeLibrary(module);
    return result;
}
