#include "Meter.h"

#include "FieldCoding.h"
#include "FileStream.h"
#include "ImageRecord.h"

#include <stdlib.h>
#include <wchar.h>
#include <string>
#include <vector>

namespace {

// Tags of the design section, in the order they are written.
enum MeterTag : uint8_t {
    TAG_FLAGS = 20,
    TAG_KIND = 18,
    TAG_WIDTH = 5,
    TAG_HEIGHT = 6,
    TAG_TEXT_MARGINS = 22,
    TAG_FONT_SIZE = 10,
    TAG_FONT_STYLE = 11,
    TAG_FONT_NAME = 12,
    TAG_TEXT_COLOR = 13,
    TAG_STROKE_COLOR = 16,
    TAG_PATH = 32,
};

const uint64_t kMagicSize = 4;
// The count byte and the closing magic number.
const uint64_t kTailSize = 1 + kMagicSize;
const uint64_t kOffsetSize = 4;
// The count is stored as one byte.
const int32_t kMaxPictures = 255;

HANDLE OpenForReading(const wchar_t* path) {
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Where the offset table of `count` entries begins in a file of `length`
// bytes; 0 when the file is too short to hold the magic numbers, the table
// and the count.
uint64_t OffsetTableStart(uint64_t length, uint32_t count) {
    const uint64_t table = kOffsetSize * count;
    if (length < kMagicSize + table + kTailSize) return 0;
    return length - kTailSize - table;
}

// Picture records lie between the opening magic number and the offset table.
bool IsPictureOffset(uint32_t offset, uint64_t tableStart) {
    return offset >= kMagicSize && offset < tableStart;
}

// ---------------------------------------------------------------- reading

void ReadDesign(FileReader& reader, Meter* meter) {
    Field f;
    if (!ReadField(reader, &f) || f.tag != TAG_SECTION_START || f.number != SECTION_PARAMS) return;
    // Every field consumes bytes, so the end of the file ends the loop.
    while (ReadField(reader, &f)) {
        switch (f.tag) {
        case TAG_FLAGS: meter->flags = (uint8_t)f.number; break;
        case TAG_KIND: meter->kind = (uint8_t)f.number; break;
        case TAG_WIDTH: meter->width = (uint8_t)f.number; break;
        case TAG_HEIGHT: meter->height = (uint8_t)f.number; break;
        case TAG_TEXT_MARGINS: // stored left, right, top, bottom
            meter->textMargins[0] = f.rect[0];
            meter->textMargins[2] = f.rect[1];
            meter->textMargins[1] = f.rect[2];
            meter->textMargins[3] = f.rect[3];
            break;
        case TAG_FONT_SIZE: meter->fontSize = f.real; break;
        case TAG_FONT_STYLE: meter->fontStyle = (uint8_t)f.number; break;
        case TAG_FONT_NAME: f.TakeText(&meter->fontName); break;
        case TAG_TEXT_COLOR: meter->textColor = f.number; break;
        case TAG_STROKE_COLOR: meter->strokeColor = f.number; break;
        case TAG_PATH: f.TakeText(&meter->path); break;
        case TAG_SECTION_END: return;
        default: break;
        }
    }
}

// ---------------------------------------------------------------- writing

void WriteDesign(FileWriter& w, const Meter* meter) {
    WriteField(w, TAG_SECTION_START, SECTION_PARAMS);
    WriteField(w, TAG_FLAGS, meter->flags);
    WriteField(w, TAG_KIND, meter->kind);
    WriteField(w, TAG_WIDTH, meter->width);
    WriteField(w, TAG_HEIGHT, meter->height);
    WriteRectField(w, TAG_TEXT_MARGINS, meter->textMargins[0], meter->textMargins[2], meter->textMargins[1],
                   meter->textMargins[3]);
    WriteFloatField(w, TAG_FONT_SIZE, meter->fontSize);
    WriteField(w, TAG_FONT_STYLE, meter->fontStyle);
    WriteStringField(w, TAG_FONT_NAME, meter->fontName);
    WriteField(w, TAG_TEXT_COLOR, meter->textColor);
    WriteField(w, TAG_STROKE_COLOR, meter->strokeColor);
    WriteStringField(w, TAG_PATH, meter->path);
    WriteField(w, TAG_SECTION_END, SECTION_PARAMS);
}

bool FilePosition(HANDLE file, DWORD method, uint64_t* position) {
    LARGE_INTEGER zero, at;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(file, zero, &at, method)) return false;
    *position = (uint64_t)at.QuadPart;
    return true;
}

// The design WriteMeter wrote last in this process, waiting beside its path
// for the pictures. The editor calls WriteMeterImages right after it.
struct WaitingDesign {
    std::wstring path;
    bool written = false;
};

WaitingDesign& LastDesign() {
    static WaitingDesign design;
    return design;
}

bool SamePath(const std::wstring& a, const wchar_t* b) {
    return !a.empty() && _wcsicmp(a.c_str(), b) == 0;
}

HANDLE OpenForAppending(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Appends the pictures and the tail to a file that begins with the magic
// number; false when anything could not be written completely.
bool AppendPictures(HANDLE file, DIB* const* pictures, int32_t count) {
    uint8_t head[4];
    DWORD got = 0;
    if (!ReadFile(file, head, sizeof(head), &got, nullptr) || got != sizeof(head)) return false;
    const uint32_t magic = (uint32_t)head[0] | (uint32_t)head[1] << 8 | (uint32_t)head[2] << 16 | (uint32_t)head[3] << 24;
    if (magic != METER_FILE_MAGIC) return false;

    uint64_t position = 0;
    if (!FilePosition(file, FILE_END, &position)) return false;
    std::vector<uint32_t> offsets((size_t)count);
    FileWriter w(file);
    for (int32_t i = 0; i < count; i++) {
        if (position > UINT32_MAX) return false; // offsets are 32-bit
        offsets[(size_t)i] = (uint32_t)position;
        WriteImageRecord(w, pictures ? pictures[i] : nullptr);
        // Flushed, the file position is where the next record begins.
        if (!w.Flush() || !FilePosition(file, FILE_CURRENT, &position)) return false;
    }
    for (uint32_t offset : offsets) w.U32(offset);
    w.U8((uint8_t)count);
    w.U32(METER_FILE_MAGIC);
    return w.Flush();
}

} // namespace

Meter* NewMeter(void) {
    return (Meter*)calloc(1, sizeof(Meter));
}

void FreeMeter(Meter* meter) {
    if (!meter) return;
    free(meter->path);
    free(meter->fontName);
    free(meter->imageOffsets);
    free(meter);
}

Meter* ReadMeter(const wchar_t* filePath) {
    if (!filePath) return nullptr;
    FileHandle file(OpenForReading(filePath));
    if (!file) return nullptr;
    FileReader reader(file.get());
    if (reader.U32() != METER_FILE_MAGIC || !reader.ok()) return nullptr;

    const uint64_t length = reader.FileSize();
    if (length < kMagicSize + kTailSize || !reader.Seek(length - kTailSize)) return nullptr;
    const uint8_t count = reader.U8();
    if (reader.U32() != METER_FILE_MAGIC || !reader.ok()) return nullptr;
    const uint64_t tableStart = OffsetTableStart(length, count);
    if (tableStart == 0) return nullptr;

    Meter* meter = NewMeter();
    if (!meter) return nullptr;
    if (count > 0) {
        meter->imageOffsets = (uint32_t*)calloc(count, sizeof(uint32_t));
        if (!meter->imageOffsets || !reader.Seek(tableStart)) {
            FreeMeter(meter);
            return nullptr;
        }
        for (uint32_t i = 0; i < count; i++) {
            const uint32_t offset = reader.U32();
            meter->imageOffsets[i] = IsPictureOffset(offset, tableStart) ? offset : 0;
        }
        if (!reader.ok()) {
            FreeMeter(meter);
            return nullptr;
        }
        meter->imageCount = count;
    }
    if (reader.Seek(kMagicSize)) ReadDesign(reader, meter);
    return meter;
}

DIB* ReadMeterImage(const wchar_t* filePath, const Meter* meter, int32_t index) {
    if (!filePath || !meter || !meter->imageOffsets || index < 0 || index >= meter->imageCount) return nullptr;
    FileHandle file(OpenForReading(filePath));
    if (!file) return nullptr;
    FileReader reader(file.get());
    // The file may have changed since the meter was read: its offset is
    // checked against the file as it is now.
    const uint64_t tableStart = OffsetTableStart(reader.FileSize(), meter->imageCount);
    const uint32_t offset = meter->imageOffsets[index];
    if (!IsPictureOffset(offset, tableStart) || !reader.Seek(offset)) return nullptr;
    DIB* picture = ReadImageRecord(reader, nullptr);
    if (picture && (!reader.ok() || reader.Position() > tableStart)) {
        FreeDIB(picture);
        return nullptr;
    }
    return picture;
}

BOOL WriteMeter(const wchar_t* filePath, const Meter* meter) {
    if (!filePath) return FALSE;
    WaitingDesign& design = LastDesign();
    design.path = filePath;
    design.written = false;
    if (!meter) return FALSE;
    const std::wstring pending = PendingPathFor(filePath);
    FileHandle file(CreateFileW(pending.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file) return FALSE;
    {
        FileWriter w(file.get());
        w.U32(METER_FILE_MAGIC);
        WriteDesign(w, meter);
        design.written = w.Flush();
    }
    file.Close();
    if (!design.written) DeleteFileW(pending.c_str());
    return design.written ? TRUE : FALSE;
}

BOOL WriteMeterImages(const wchar_t* filePath, DIB* const* pictures, int32_t count) {
    if (!filePath) return FALSE;
    const std::wstring pending = PendingPathFor(filePath);
    WaitingDesign& design = LastDesign();
    const bool designed = SamePath(design.path, filePath);
    const bool designWritten = designed && design.written;
    if (designed) design = WaitingDesign();

    // A design that could not be written has no pictures to wait for: adding
    // them to the file as it stands would join them to an older design.
    if (designed && !designWritten) return FALSE;
    if (count < 0 || count > kMaxPictures) {
        // The count byte cannot describe these pictures: the save cannot complete.
        if (designed) DeleteFileW(pending.c_str());
        return FALSE;
    }
    // Without a design of its own the meter file is extended where it
    // stands, on a copy; a pending file an interrupted save left is replaced.
    if (!designed && !CopyFileW(filePath, pending.c_str(), FALSE)) {
        DeleteFileW(pending.c_str());
        return FALSE;
    }
    FileHandle file(OpenForAppending(pending));
    if (!file) {
        DeleteFileW(pending.c_str());
        return FALSE;
    }
    const bool complete = AppendPictures(file.get(), pictures, count) && FlushFileBuffers(file.get());
    file.Close();
    if (!complete ||
        !MoveFileExW(pending.c_str(), filePath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(pending.c_str());
        return FALSE;
    }
    return TRUE;
}
