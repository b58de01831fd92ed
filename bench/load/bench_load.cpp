// Reading a large launcher (20 tabs of 100 items with 64x64 icons), with all
// icons in memory and with icons on demand, timed side by side with reading
// the same files' bytes into memory.
#include "BenchClock.h"
#include "HostProcess.h"
#include "LauncherFile.h"
#include "SampleLauncher.h"
#include "TempFolder.h"

#include <algorithm>
#include <stdio.h>
#include <vector>

namespace {


Params* LargeLauncher() {
    Params* p = NewParams();
    for (int t = 0; t < 20; t++) {
        Tab* tab = NewTab();
        SetStr(&tab->caption, (L"Tab " + std::to_wstring(t)).c_str());
        tab->image = PatternPicture(32, 32, (uint32_t)t);
        InsertTab(p, t, tab);
        for (int i = 0; i < 100; i++) {
            const std::wstring caption = L"Program " + std::to_wstring(i);
            const std::wstring action = L"\x0001\\Program Files\\App" + std::to_wstring(i) + L"\\app.exe\x0001\x0001" +
                                        L"0\x0001" + L"0\x0002";
            AddItem(p, t,
                    SampleItem((int16_t)(i % 5 * 48), (int16_t)(i / 5 * 48), caption.c_str(), action.c_str(),
                               PatternPicture(64, 64, (uint32_t)(t * 100 + i))));
        }
    }
    return p;
}

// The plain cost: every byte of the three files into memory.
size_t ReadRaw(const std::wstring& pld) {
    size_t total = 0;
    for (const wchar_t* extension : {L"pld", L"ppi", L"pii"}) {
        std::wstring path = pld.substr(0, pld.size() - 3) + extension;
        total += ReadBytes(path).size();
    }
    return total;
}

// The best of several reads of the launcher; freeing it is not timed.
double BestLoad(int rounds, const std::wstring& pld) {
    double best = 1e30;
    for (int r = 0; r < rounds; r++) {
        const double start = Now();
        Params* p = ReadLauncherFile(pld.c_str());
        best = std::min(best, Now() - start);
        FreeParams(&p);
    }
    return best;
}

} // namespace

int main() {
    PlainLineEnds();
    TempFolder folder;
    const std::wstring pld = folder.File(L"large.pld");
    Params* large = LargeLauncher();
    WriteParams(pld.c_str(), large);
    FreeParams(&large);

    const int rounds = 15;
    size_t bytes = 0;
    const double raw = FastestTime(rounds, [&] { bytes = ReadRaw(pld); });

    SetInToday(false);
    const double inMemory = BestLoad(rounds, pld);

    // On demand: the Today plug-in copies the icons and reads only headers.
    SetInToday(true);
    Params* onDemandSource = ReadLauncherFile(pld.c_str());
    onDemandSource->itemFlags |= 0x10;
    WriteParams(pld.c_str(), onDemandSource);
    FreeParams(&onDemandSource);
    const double onDemand = BestLoad(rounds, pld);
    DeleteFileW((pld.substr(0, pld.size() - 3) + L"_ii").c_str());

    printf("files: %.1f MiB\n", bytes / 1048576.0);
    printf("raw read: %.2f ms\n", raw * 1000);
    printf("load, all icons in memory: %.2f ms\n", inMemory * 1000);
    printf("load, icons on demand: %.2f ms\n", onDemand * 1000);
    printf("on demand / raw read: %.2fx\n", onDemand / raw);
    printf("in memory / raw read: %.2fx\n", inMemory / raw);
    return 0;
}
