// qopMakeMeters OUTPUT_FOLDER [--preview FILE.png]
// Draws the LED meter sets and writes their meter files into
// OUTPUT_FOLDER\Led-32 and OUTPUT_FOLDER\Led-64, and each meter's pictures
// as PNG files into the set's Pictures folder, for a user to design from:
// Pictures\<meter>-NN.png with NN the picture's number in the meter file
// (Battery-00.png is the battery's power mark, its overlay). With --preview
// also a PNG showing every picture. Each meter file is read back before it is
// reported.
#include "Meter.h"
#include "MeterSets.h"
#include "PngWriter.h"
#include "Preview.h"

#include <objbase.h>
#include <shellapi.h>
#include <wincodec.h>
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

// The pictures of one meter, numbered as in its meter file, so that loading
// them in name order in the meter editor gives the same meter.
bool WritePictures(const std::wstring& folder, const MeterDesign& d) {
    const std::wstring stem = d.fileName.substr(0, d.fileName.rfind(L'.'));
    for (size_t i = 0; i < d.pictures.size(); i++) {
        wchar_t number[8];
        swprintf(number, 8, L"-%02u.png", (unsigned)i);
        const std::wstring path = folder + L"\\" + stem + number;
        if (!WritePng(path.c_str(), d.pictures[i])) {
            fwprintf(stderr, L"cannot write %ls\n", path.c_str());
            return false;
        }
    }
    return true;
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
        std::vector<MeterDesign> meters = MakeLedMeters(set);
        if (meters.empty()) {
            fwprintf(stderr, L"cannot draw the pictures of %ls\n", set.name);
            return 1;
        }
        const std::wstring pictures = folder + L"\\Pictures";
        if (!MakeFolder(pictures)) {
            fwprintf(stderr, L"cannot make the folder %ls\n", pictures.c_str());
            return 1;
        }
        for (const MeterDesign& d : meters) {
            if (!WritePictures(pictures, d)) return 1;
            const std::wstring path = folder + L"\\" + d.fileName;
            WriteMeter(path.c_str(), d.meter);
            WriteMeterImages(path.c_str(), d.pictures.data(), (int32_t)d.pictures.size());
            if (!ReadsBack(path, d)) {
                fwprintf(stderr, L"cannot write %ls\n", path.c_str());
                return 1;
            }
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
            valid = false;
        }
    }
    LocalFree(argv);
    if (!valid || (output.empty() && preview.empty())) return Usage();

    // The PNG files are written through the Windows Imaging Component. Its
    // first use may start Wine's lasting helper programs (rpcss, explorer),
    // which are handed our standard handles and keep them open after we
    // end: a caller reading our output to its end would wait forever. So
    // COM starts, and its factory is made once, with no standard handles.
    const DWORD kStd[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE saved[3];
    for (int i = 0; i < 3; i++) {
        saved[i] = GetStdHandle(kStd[i]);
        SetStdHandle(kStd[i], nullptr);
    }
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (com) {
        IWICImagingFactory* factory = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)))) {
            factory->Release();
        }
    }
    for (int i = 0; i < 3; i++) SetStdHandle(kStd[i], saved[i]);
    if (!com) return 1;
    int status = 0;
    if (!output.empty()) status = WriteSets(output);
    if (status == 0 && !preview.empty()) status = WritePreview(preview);
    CoUninitialize();
    return status;
}
