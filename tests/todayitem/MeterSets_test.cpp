// The LED meter sets written by qopMakeMeters: run as a program, its files
// read back with the model's reader and shown through the meter update.
#include "EmulatorPower.h"
#include "MeterUpdate.h"
#include "Records.h"
#include "Strings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string.h>
#include <string>
#include <vector>

namespace {

struct MeterDeleter {
    void operator()(Meter* m) const { FreeMeter(m); }
};
struct DibDeleter {
    void operator()(DIB* d) const { FreeDIB(d); }
};
struct ItemDeleter {
    void operator()(Item* i) const { FreeItem(i); }
};
using MeterPtr = std::unique_ptr<Meter, MeterDeleter>;
using DibPtr = std::unique_ptr<DIB, DibDeleter>;
using ItemPtr = std::unique_ptr<Item, ItemDeleter>;

// The tool lies beside the test program.
std::wstring ToolPath() {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"qopMakeMeters.exe";
}

struct ToolRun {
    int exitCode = -1; // -1 when it did not run
    std::string output; // what it printed, standard output and errors
};

ToolRun RunTool(const std::wstring& arguments) {
    ToolRun run;
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::wstring commandLine = L"\"" + ToolPath() + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = writeEnd;
    startup.hStdInput = nullptr;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        // Read until the tool closes its end, so that it never blocks on a full pipe.
        char buffer[1024];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) run.output.append(buffer, got);
        DWORD code = (DWORD)-1;
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
        run.exitCode = (int)code;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end()); // our paths are ASCII
}

int32_t Alpha(const DIB* picture, int32_t x, int32_t y) {
    const int32_t rowSize = ScanLineSize(picture);
    return ScanLine(picture, y, rowSize)[(size_t)x * 4 + 3];
}

// Pixels of a level picture that are bright: lit segments.
int32_t BrightPixels(const DIB* picture) {
    int32_t bright = 0;
    const int32_t rowSize = ScanLineSize(picture);
    for (int32_t y = 0; y < picture->height; y++) {
        const uint8_t* row = ScanLine(picture, y, rowSize);
        for (int32_t x = 0; x < picture->width; x++) {
            const uint8_t* p = row + (size_t)x * 4;
            const int32_t top = std::max(p[0], std::max(p[1], p[2]));
            bright += p[3] > 128 && top > 160;
        }
    }
    return bright;
}

struct Expected {
    const wchar_t* file;
    uint8_t kind;
    uint8_t pictures;
    bool overlayFirst;   // picture 0 is the mostly transparent power mark
    bool darkFirst;      // picture 0 is the bar with nothing lit
};

const Expected kFiles[] = {
    {L"Battery.mlm", 0, 11, true, false},
    {L"BackupBattery.mlm", 1, 11, true, false},
    {L"Memory.mlm", 2, 10, false, false},
    {L"Storage.mlm", 3, 11, false, true},
};

class MeterSetsTest : public ::testing::Test {
  protected:
    TempFolder folder_;
};

TEST_F(MeterSetsTest, WritesEveryMeterOfBothSetsReadableWithRisingLevels) {
    const ToolRun run = RunTool(L"\"" + folder_.path() + L"\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const auto& set : {std::make_pair(L"Led-32", 32), std::make_pair(L"Led-64", 64)}) {
        for (const Expected& e : kFiles) {
            const std::wstring path = folder_.path() + L"\\" + set.first + L"\\" + e.file;
            SCOPED_TRACE(testing::Message() << path);
            // It says what it wrote.
            EXPECT_NE(run.output.find("wrote " + Narrow(path) + ":"), std::string::npos) << run.output;
            MeterPtr meter(ReadMeter(path.c_str()));
            ASSERT_NE(meter, nullptr);
            EXPECT_EQ(meter->kind, e.kind);
            EXPECT_EQ(meter->width, set.second);
            EXPECT_EQ(meter->height, set.second);
            ASSERT_EQ(meter->imageCount, e.pictures);
            // Some text is shown, and it lies inside the picture.
            EXPECT_NE(meter->flags & (METER_FLAG_TEXT_VALUE | METER_FLAG_TEXT_PERCENT), 0);
            EXPECT_GT(meter->fontSize, 0.0f);
            EXPECT_LT(meter->textMargins[0] + meter->textMargins[2], set.second);
            EXPECT_LT(meter->textMargins[1] + meter->textMargins[3], set.second);
            if (e.kind == 3) {
                ASSERT_NE(meter->path, nullptr);
                EXPECT_STREQ(meter->path, L"Internal Card");
            }

            std::vector<DibPtr> pictures;
            for (int32_t i = 0; i < meter->imageCount; i++) {
                pictures.emplace_back(ReadMeterImage(path.c_str(), meter.get(), i));
                ASSERT_NE(pictures.back(), nullptr) << "picture " << i;
                EXPECT_EQ(pictures.back()->width, set.second);
                EXPECT_EQ(DIBBitCount(pictures.back().get()), 32);
            }
            // The level pictures light more and more of the bar.
            const size_t firstLevel = e.kind == 2 ? 0 : 1;
            for (size_t i = firstLevel + 1; i < pictures.size(); i++) {
                EXPECT_GT(BrightPixels(pictures[i].get()), BrightPixels(pictures[i - 1].get())) << "picture " << i;
            }
            // Around the bar the pictures are transparent: the corners of the text area.
            EXPECT_EQ(Alpha(pictures[firstLevel].get(), 0, 0), 0);
            EXPECT_EQ(Alpha(pictures[firstLevel].get(), set.second - 1, 0), 0);
            if (e.overlayFirst) {
                int32_t opaque = 0, clear = 0;
                for (int32_t y = 0; y < set.second; y++) {
                    for (int32_t x = 0; x < set.second; x++) {
                        const int32_t a = Alpha(pictures[0].get(), x, y);
                        opaque += a == 255;
                        clear += a == 0;
                    }
                }
                EXPECT_GT(opaque, 0);
                EXPECT_GT(clear, set.second * set.second / 2);
            }
            if (e.darkFirst) {
                EXPECT_LT(BrightPixels(pictures[0].get()), BrightPixels(pictures[1].get()));
            }
        }
    }
}

// The written battery meter, as the view shows it on external power.
TEST_F(MeterSetsTest, BatteryMeterShowsTheLevelTheMarkAndThePercent) {
    ASSERT_EQ(RunTool(L"\"" + folder_.path() + L"\"").exitCode, 0);
    EmulatorPower power;
    power.SetBattery(80, true);
    const std::wstring path = folder_.path() + L"\\Led-32\\Battery.mlm";
    ItemPtr item(NewItem());
    item->flags = ITEM_FLAG_METER;
    SetStr(&item->caption, path.c_str());
    ASSERT_EQ(UpdateMeterItem(item.get()), 1);
    ASSERT_NE(item->icon, nullptr);

    // The level picture plus the white text and the mark's opaque pixels.
    MeterPtr meter(ReadMeter(path.c_str()));
    ASSERT_NE(meter, nullptr);
    DibPtr level(ReadMeterImage(path.c_str(), meter.get(), 8));
    DibPtr mark(ReadMeterImage(path.c_str(), meter.get(), 0));
    ASSERT_NE(level, nullptr);
    ASSERT_NE(mark, nullptr);
    int32_t white = 0, fromMark = 0;
    const int32_t rowSize = ScanLineSize(item->icon);
    for (int32_t y = 0; y < 32; y++) {
        const uint8_t* shown = ScanLine(item->icon, y, rowSize);
        const uint8_t* m = ScanLine(mark.get(), y, rowSize);
        for (int32_t x = 0; x < 32; x++) {
            const uint8_t* p = shown + x * 4;
            white += p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
            fromMark += m[x * 4 + 3] == 255 && memcmp(p, m + x * 4, 4) == 0;
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(fromMark, 0);
}

TEST_F(MeterSetsTest, PreviewIsAPngFile) {
    const std::wstring png = folder_.File(L"preview.png");
    ASSERT_EQ(RunTool(L"--preview \"" + png + L"\"").exitCode, 0);
    const std::vector<uint8_t> bytes = ReadBytes(png);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(bytes.size(), sizeof(signature));
    EXPECT_EQ(memcmp(bytes.data(), signature, sizeof(signature)), 0);
}

TEST_F(MeterSetsTest, WrongArgumentsAreRefused) {
    for (const wchar_t* arguments : {L"", L"--preview", L"a b", L"--size 3"}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << Narrow(arguments);
        EXPECT_NE(run.output.find("usage:"), std::string::npos) << Narrow(arguments);
    }
}

} // namespace
