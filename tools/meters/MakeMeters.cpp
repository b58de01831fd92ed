// qopMakeMeters OUTPUT_FOLDER [--preview FILE.png]
// Draws the LED meter sets and writes their meter files into
// OUTPUT_FOLDER\Led-32 and OUTPUT_FOLDER\Led-64; with --preview also a PNG
// showing every picture. Each file is read back before it is reported.
#include "Meter.h"
#include "MeterSets.h"
#include "PngWriter.h"
#include "Preview.h"

#include <objbase.h>
#include <shellapi.h>
#include <stdio.h>
#include <string>

namespace {

// Indexed by the meter's kind, so the order must follow LED_MAIN_BATTERY (0) to LED_STORAGE (3); a
// new kind needs a name here as well.
const wchar_t* const kKindNames[] = {L"main battery", L"backup battery", L"memory", L"storage"};

int Usage() {
    fwprintf(stderr, L"usage: qopMakeMeters OUTPUT_FOLDER [--preview FILE.png]\n"
                     L"       qopMakeMeters --preview FILE.png\n");
    return 2;
}

bool MakeFolder(const std::wstring& path) {
    // A folder left from an earlier run counts as success. CreateDirectoryW makes only the last
    // level, so the parent must exist: WriteSets makes the output folder before the folders of the
    // sets.
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The file as ReadMeter sees it: the same kind, size and number of pictures,
// every picture readable.
bool ReadsBack(const std::wstring& path, const MeterDesign& d) {
    Meter* m = ReadMeter(path.c_str());
    // A null result makes ok false here, which also keeps the loop below from touching m.
    bool ok = m && m->kind == d.meter->kind && m->width == d.meter->width && m->height == d.meter->height &&
              m->imageCount == d.pictures.size() && m->flags == d.meter->flags;
    // Stops at the first bad picture; each one is freed before the next is read.
    for (int32_t i = 0; ok && i < m->imageCount; i++) {
        DIB* picture = ReadMeterImage(path.c_str(), m, i);
        ok = picture && picture->width == d.meter->width && DIBBitCount(picture) == 32;
        FreeDIB(picture);
    }
    FreeMeter(m);
    return ok;
}

int WriteSets(const std::wstring& output) {
    if (!MakeFolder(output)) {
        fwprintf(stderr, L"cannot make the folder %ls\n", output.c_str());
        return 1;
    }
    for (const LedSetInfo& set : kLedSets) {
        const std::wstring folder = output + L"\\" + set.name;
        if (!MakeFolder(folder)) {
            fwprintf(stderr, L"cannot make the folder %ls\n", folder.c_str());
            return 1;
        }
        // The designs own their meters and pictures, so the early returns below release them too.
        std::vector<MeterDesign> meters = MakeLedMeters(set);
        if (meters.empty()) {
            fwprintf(stderr, L"cannot draw the pictures of %ls\n", set.name);
            return 1;
        }
        for (const MeterDesign& d : meters) {
            const std::wstring path = folder + L"\\" + d.fileName;
            WriteMeter(path.c_str(), d.meter);
            WriteMeterImages(path.c_str(), d.pictures.data(), (int32_t)d.pictures.size());
            // The results of the two writes are not looked at; this comparison alone decides
            // whether the file counts as written. The first failure ends the run and leaves the
            // files already made in place.
            if (!ReadsBack(path, d)) {
                fwprintf(stderr, L"cannot write %ls\n", path.c_str());
                return 1;
            }
            // For memory in Led-64 this reports 96x64 and 10 pictures; the battery and storage
            // files have 11.
            wprintf(L"wrote %ls: %ls, %dx%d, %d pictures\n", path.c_str(), kKindNames[d.meter->kind],
                    d.meter->width, d.meter->height, (int)d.pictures.size());
        }
    }
    return 0;
}

int WritePreview(const std::wstring& path) {
    DIB* preview = MakePreview();
    const bool ok = preview && WritePng(path.c_str(), preview);
    if (ok) {
        wprintf(L"wrote %ls: preview, %dx%d\n", path.c_str(), preview->width, preview->height);
    } else {
        fwprintf(stderr, L"cannot write the preview %ls\n", path.c_str());
    }
    FreeDIB(preview);
    return ok ? 0 : 1;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return Usage();
    std::wstring output, preview;
    bool valid = true;
    for (int i = 1; i < argc; i++) {
        const std::wstring arg = argv[i];
        if (arg == L"--preview" && i + 1 < argc) {
            preview = argv[++i];
        } else if (!arg.empty() && arg[0] != L'-' && output.empty()) {
            output = arg;
        } else {
            // Reached by an unknown switch, a second folder or --preview without a file name. The
            // loop runs on, so that argv is still freed before the usage text.
            valid = false;
        }
    }
    LocalFree(argv);
    if (!valid || (output.empty() && preview.empty())) return Usage();

    int status = 0;
    if (!output.empty()) status = WriteSets(output);
    // The preview is made only when no set failed.
    if (status == 0 && !preview.empty()) {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
        status = WritePreview(preview);
        // Balances the successful CoInitializeEx, after WritePreview has freed its picture.
        CoUninitialize();
    }
    return status;
}
