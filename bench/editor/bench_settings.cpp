// Start-up reading of the editor: the settings file and a full language file
// through the INI reader, timed side by side with reading the two files'
// bytes into memory.
#include "BenchClock.h"
#include "IniText.h"
#include "Localisation.h"
#include "Settings.h"

#include <windows.h>

#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Every failure, from a missing file to a failed read, comes back as an empty vector, so a caller
// cannot tell it from an empty file.
std::vector<uint8_t> ReadAll(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size;
    // Sizes from 1 to 67,108,863 bytes are read; the upper bound also keeps the cast to DWORD
    // below lossless.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1 << 26)) {
        bytes.resize((size_t)size.QuadPart);
        DWORD got = 0;
        if (!ReadFile(file, bytes.data(), (DWORD)bytes.size(), &got, nullptr)) got = 0;
        // Trimmed to what arrived: a short read keeps its part, a failed one leaves nothing.
        bytes.resize(got);
    }
    CloseHandle(file);
    return bytes;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // The last separator stays, so names can be appended directly; with none found, npos + 1 wraps
    // to 0 and the result is empty.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

} // namespace

int main() {
    const std::wstring langPath = ProgramFolder() + L"Lang\\";
    const std::wstring language = L"Deutsch.1031";
    const std::wstring languageFile = langPath + language + L".lng";
    if (ReadAll(languageFile).empty()) {
        printf("no language file %ls\n", languageFile.c_str());
        return 1;
    }

    // A settings file as the editor leaves it, naming the language.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    SettingsPlace place;
    // The process id keeps two runs at once from sharing a settings file.
    place.settingsFile = std::wstring(temp) + L"bench_settings-" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    place.appPath = ProgramFolder();
    place.langPath = langPath;
    place.scale = 1;
    place.userLangId = 1031;
    TStatus written = DefaultStatus(1, place.appPath);
    written.Lang = language;
    ExchangeSettings(written, place, true);

    // Odd, so the median is a real middle: index 150 of the sorted times, with 150 on either side.
    const int rounds = 301;
    size_t bytes = 0;
    const double raw = MedianTime(rounds, [&] {
        bytes = ReadAll(place.settingsFile).size() + ReadAll(languageFile).size();
    });
    TStatus status;
    LocaleTables tables;
    // The order matters: the load takes its language from the status that the settings read has
    // just filled.
    const double ours = MedianTime(rounds, [&] {
        ExchangeSettings(status, place, false);
        LoadLanguage(tables, place.langPath, status.Lang);
    });
    // By stage: each file alone, and the text decoding without the look-ups.
    const double settingsOnly = MedianTime(rounds, [&] { ExchangeSettings(status, place, false); });
    const double languageOnly = MedianTime(rounds, [&] { LoadLanguage(tables, place.langPath, language); });
    // Read outside the timed run, so that only decoding is measured.
    const std::vector<uint8_t> languageBytes = ReadAll(languageFile);
    size_t lines = 0;
    const double decodeOnly = MedianTime(rounds, [&] {
        lines = DecodeIniLines(languageBytes.data(), languageBytes.size()).size();
    });
    // Deleted before the check below, so that the failure exit leaves no file behind either.
    DeleteFileW(place.settingsFile.c_str());
    // status began apart from written, so a matching name must have come through the file; a text
    // still equal to the English one means the tables were not replaced.
    if (status.Lang != language || tables.texts.text[3] == EnglishLocale().texts.text[3]) {
        printf("the language was not loaded\n");
        return 1;
    }

    const double ratio = ours / raw;
    printf("files: %zu bytes (settings and %ls.lng)\n", bytes, language.c_str());
    printf("raw read of both files: %.1f us\n", raw * 1e6);
    printf("settings read and language load: %.1f us\n", ours * 1e6);
    printf("settings read alone: %.1f us\n", settingsOnly * 1e6);
    printf("language load alone: %.1f us\n", languageOnly * 1e6);
    printf("language text decoded into %zu lines: %.1f us\n", lines, decodeOnly * 1e6);
    // Compared unrounded: 3.004 counts as missed though it prints as 3.00x. A miss adds this line
    // and leaves the exit code at 0.
    if (ratio > 3.0) printf("MISSED: settings and language / raw read: %.2fx (goal <= 3)\n", ratio);
    printf("settings and language / raw read: %.2fx (goal <= 3)\n", ratio);
    return 0;
}
