// Reading a large launcher (20 tabs of 100 items with 64x64 icons), with all
// icons in memory and with icons on demand, timed side by side with reading
// the same files' bytes into memory. Goal: each within 3 times the raw read.
// The load with all icons in memory is profiled by stage: the raw read, the
// launcher file alone parsed into records (its picture files left out), the
// picture records decoded (headers read and pixel rows copied into one kept
// buffer), making as many DIB sections of the same sizes, the same with
// every pixel byte written once (a fresh section's pages cost their first
// touch), and the records read into their DIBs as the loader reads them.
// The floor the platform sets for that load is the raw read (which lands
// every byte in fresh memory once) plus making the DIB sections.
#include "BenchClock.h"
#include "FileStream.h"
#include "HostProcess.h"
#include "ImageRecord.h"
#include "LauncherFile.h"
#include "SampleLauncher.h"
#include "TempFolder.h"

#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

constexpr int kTabs = 20, kItemsPerTab = 100;
constexpr int kTabPicture = 32, kIcon = 64;

Params* LargeLauncher() {
    Params* p = NewParams();
    for (int t = 0; t < kTabs; t++) {
        Tab* tab = NewTab();
        SetStr(&tab->caption, (L"Tab " + std::to_wstring(t)).c_str());
        tab->image = PatternPicture(kTabPicture, kTabPicture, (uint32_t)t);
        InsertTab(p, t, tab);
        for (int i = 0; i < kItemsPerTab; i++) {
            const std::wstring caption = L"Program " + std::to_wstring(i);
            const std::wstring action = L"\x0001\\Program Files\\App" + std::to_wstring(i) + L"\\app.exe\x0001\x0001" +
                                        L"0\x0001" + L"0\x0002";
            AddItem(p, t,
                    SampleItem((int16_t)(i % 5 * 48), (int16_t)(i / 5 * 48), caption.c_str(), action.c_str(),
                               PatternPicture(kIcon, kIcon, (uint32_t)(t * 100 + i))));
        }
    }
    return p;
}

std::wstring Companion(const std::wstring& pld, const wchar_t* extension) {
    return pld.substr(0, pld.size() - 3) + extension;
}

// The plain cost: every byte of the three files into memory.
size_t ReadRaw(const std::wstring& pld) {
    size_t total = 0;
    for (const wchar_t* extension : {L"pld", L"ppi", L"pii"}) total += ReadBytes(Companion(pld, extension)).size();
    return total;
}

// Seconds for one read of the launcher; freeing it is not timed.
double Load(const std::wstring& pld) {
    const double start = Now();
    Params* p = ReadLauncherFile(pld.c_str());
    const double took = Now() - start;
    FreeParams(&p);
    return took;
}

// The picture records of one file, each header read and its pixel rows
// copied into `pixels`, kept from one record to the next; the number of
// pictures found.
int DecodeRecords(const std::wstring& path, std::vector<uint8_t>& pixels) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    FileReader reader(file.get());
    const uint64_t end = reader.FileSize();
    int pictures = 0;
    while (reader.ok() && reader.Position() < end) {
        if (reader.U8() == 0) continue;
        reader.U8();
        reader.U8();
        const uint32_t size = reader.U32();
        if (!reader.ok() || size > (64u << 20)) break;
        if (pixels.size() < size) pixels.resize(size);
        if (reader.Read(pixels.data(), size)) ++pictures;
    }
    return pictures;
}

// The picture records of one file read into DIBs by the loader's own
// reader; the DIBs are freed after the clock stops.
double RecordsIntoDIBs(const std::wstring& path, int* count) {
    std::vector<DIB*> pictures;
    pictures.reserve(kTabs * kItemsPerTab);
    const double start = Now();
    {
        FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            FileReader reader(file.get());
            const uint64_t end = reader.FileSize();
            while (reader.ok() && reader.Position() < end) {
                if (DIB* picture = ReadImageRecord(reader, nullptr)) pictures.push_back(picture);
            }
        }
    }
    const double took = Now() - start;
    *count = (int)pictures.size();
    for (DIB* picture : pictures) FreeDIB(picture);
    return took;
}

// Making (and, untimed, freeing) the DIB sections of every picture the
// launcher holds: 20 tab pictures and 2,000 icons, 32-bit; with `write`,
// every pixel byte of each written once.
double MakeDIBs(bool write, int* made) {
    std::vector<DIB*> pictures;
    pictures.reserve(kTabs + kTabs * kItemsPerTab);
    const double start = Now();
    for (int t = 0; t < kTabs; t++) pictures.push_back(NewDIB(kTabPicture, kTabPicture, 32));
    for (int i = 0; i < kTabs * kItemsPerTab; i++) pictures.push_back(NewDIB(kIcon, kIcon, 32));
    if (write) {
        for (DIB* picture : pictures) {
            if (picture && picture->bits)
                memset(picture->bits, 0x5A, (size_t)ScanLineSize(picture) * (size_t)picture->height);
        }
    }
    const double took = Now() - start;
    *made = 0;
    for (DIB* picture : pictures) {
        if (picture && picture->bits) ++*made;
        FreeDIB(picture);
    }
    return took;
}

} // namespace

int main() {
    PlainLineEnds();
    TempFolder folder, alone;
    const std::wstring pld = folder.File(L"large.pld");
    Params* large = LargeLauncher();
    const bool saved = WriteParams(pld.c_str(), large) != FALSE;
    FreeParams(&large);
    // The launcher file by itself, with no picture files beside it.
    const std::wstring pldAlone = alone.File(L"large.pld");
    if (!saved || !CopyFileW(pld.c_str(), pldAlone.c_str(), FALSE)) {
        printf("FAILED: the launcher files could not be written\n");
        return 1;
    }

    // The measures take turns round by round, so that a busy moment of the
    // machine slows all of them alike; each keeps its fastest round.
    const int rounds = 15;
    size_t bytes = 0;
    int decoded = 0, made = 0, recordPictures = 0;
    std::vector<uint8_t> pixels;
    double raw = 1e30, inMemory = 1e30, parse = 1e30, decode = 1e30, dibs = 1e30, written = 1e30, records = 1e30;
    int madeWritten = 0;
    SetInToday(false);
    for (int r = 0; r < rounds; r++) {
        raw = std::min(raw, FastestTime(1, [&] { bytes = ReadRaw(pld); }));
        inMemory = std::min(inMemory, Load(pld));
        parse = std::min(parse, Load(pldAlone));
        decode = std::min(decode, FastestTime(1, [&] {
                              decoded = DecodeRecords(Companion(pld, L"ppi"), pixels) +
                                        DecodeRecords(Companion(pld, L"pii"), pixels);
                          }));
        dibs = std::min(dibs, MakeDIBs(false, &made));
        written = std::min(written, MakeDIBs(true, &madeWritten));
        int tabs = 0, icons = 0;
        records = std::min(records, RecordsIntoDIBs(Companion(pld, L"ppi"), &tabs) +
                                        RecordsIntoDIBs(Companion(pld, L"pii"), &icons));
        recordPictures = tabs + icons;
    }

    // On demand: the Today plug-in copies the icons and reads only headers.
    SetInToday(true);
    Params* onDemandSource = ReadLauncherFile(pld.c_str());
    onDemandSource->itemFlags |= 0x10;
    WriteParams(pld.c_str(), onDemandSource);
    FreeParams(&onDemandSource);
    double onDemand = 1e30;
    for (int r = 0; r < rounds; r++) {
        raw = std::min(raw, FastestTime(1, [&] { bytes = ReadRaw(pld); }));
        onDemand = std::min(onDemand, Load(pld));
    }
    DeleteFileW(Companion(pld, L"_ii").c_str());

    const int pictures = kTabs + kTabs * kItemsPerTab;
    if (bytes == 0) FloorNotMeasured("the launcher's files read as empty");
    if (made != pictures || madeWritten != pictures) FloorNotMeasured("not every DIB section could be made");
    printf("files: %.1f MiB, pictures: %d\n", bytes / 1048576.0, pictures);
    printf("floor: raw read of the three files: %.2f ms\n", raw * 1000);
    printf("stage: launcher file alone parsed into records (no picture files): %.2f ms (%.2fx raw read)\n",
           parse * 1000, Ratio(parse, raw));
    printf("stage: %d picture records decoded into one kept buffer: %.2f ms (%.2fx raw read)\n", decoded,
           decode * 1000, Ratio(decode, raw));
    printf("floor: making %d DIB sections of the pictures' sizes: %.2f ms (%.2fx raw read)\n", made, dibs * 1000,
           Ratio(dibs, raw));
    printf("stage: making %d DIB sections and writing their pixels once: %.2f ms (%.2fx raw read)\n", madeWritten,
           written * 1000, Ratio(written, raw));
    printf("stage: %d picture records read into their DIBs by the loader's reader: %.2f ms (%.2fx raw read)\n",
           recordPictures, records * 1000, Ratio(records, raw));
    printf("load, all icons in memory: %.2f ms\n", inMemory * 1000);
    printf("load, icons on demand: %.2f ms\n", onDemand * 1000);
    printf("floor: raw read and DIB sections made: %.2f ms; in memory / that floor: %.2fx\n", (raw + dibs) * 1000,
           Ratio(inMemory, raw + dibs));
    const double onDemandRatio = Ratio(onDemand, raw);
    GoalLine(onDemandRatio <= 3.0, "on demand / raw read: %.2fx (goal within 3x)", onDemandRatio);
    const double ratio = Ratio(inMemory, raw);
    GoalLine(ratio <= 3.0, "in memory / raw read: %.2fx (goal within 3x)", ratio);
    return BenchExitCode();
}
