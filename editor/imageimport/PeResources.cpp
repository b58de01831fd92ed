#include "PeResources.h"

#include "ByteReader.h"

#include <iterator>

namespace {

constexpr uint16_t kDosSignature = 0x5A4D;    // "MZ"
constexpr uint32_t kPeSignature = 0x00004550; // "PE\0\0"
constexpr size_t kDosNewHeaderField = 0x3C;
constexpr size_t kFileHeaderBytes = 20;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr size_t kDataDirectoryBytes = 8;
constexpr size_t kSectionHeaderBytes = 40;
constexpr uint16_t kMaxSections = 96;
constexpr size_t kDirectoryHeaderBytes = 16;
constexpr size_t kDirectoryEntryBytes = 8;
constexpr size_t kDataEntryBytes = 16;
constexpr uint32_t kHighBit = 0x80000000u;
// Resource names are short words; anything longer is damage.
constexpr uint16_t kMaxNameChars = 1024;

} // namespace

bool PeResources::Fail() {
    failed_ = true;
    return false;
}

bool PeResources::Open(const uint8_t* data, size_t size) {
    data_ = data;
    size_ = data ? size : 0;
    ByteReader in(data_, size_);
    if (in.U16LE() != kDosSignature) return Fail();
    in.Seek(kDosNewHeaderField);
    const uint32_t peOffset = in.U32LE();
    in.Seek(peOffset);
    if (in.U32LE() != kPeSignature || !in.ok()) return Fail();

    in.Skip(2); // machine
    const uint16_t sectionCount = in.U16LE();
    in.Skip(12); // time stamp, symbol table
    const uint16_t optionalHeaderBytes = in.U16LE();
    in.Skip(2); // characteristics
    const size_t optionalHeader = in.position();
    const uint16_t magic = in.U16LE();
    if (!in.ok() || (magic != kPe32Magic && magic != kPe32PlusMagic)) return Fail();
    // The data directories follow the fields of the optional header, which
    // are wider in the 64-bit form.
    const size_t countField = magic == kPe32Magic ? 92 : 108;
    const size_t directories = countField + 4;
    in.Seek(optionalHeader + countField);
    const uint32_t directoryCount = in.U32LE();
    const size_t resourceField = directories + kResourceDirectoryIndex * kDataDirectoryBytes;
    if (directoryCount <= kResourceDirectoryIndex ||
        resourceField + kDataDirectoryBytes > optionalHeaderBytes)
        return Fail();
    in.Seek(optionalHeader + resourceField);
    const uint32_t resourceRva = in.U32LE();
    if (!in.ok() || resourceRva == 0) return Fail();

    if (sectionCount > kMaxSections) return Fail();
    in.Seek(optionalHeader + optionalHeaderBytes);
    for (uint16_t i = 0; i < sectionCount; i++) {
        in.Skip(8); // name
        const uint32_t virtualSize = in.U32LE();
        const uint32_t virtualAddress = in.U32LE();
        const uint32_t rawSize = in.U32LE();
        const uint32_t rawOffset = in.U32LE();
        in.Skip(kSectionHeaderBytes - 24);
        if (!in.ok()) return Fail();
        // Only the bytes that are both in the section and in the file count.
        uint32_t span = virtualSize != 0 && virtualSize < rawSize ? virtualSize : rawSize;
        if (rawOffset >= size_)
            span = 0;
        else if (span > size_ - rawOffset)
            span = (uint32_t)(size_ - rawOffset);
        sections_.push_back(Section{virtualAddress, span, rawOffset});
    }
    if (!MapRva(resourceRva, kDirectoryHeaderBytes, &tree_, &treeSize_)) return Fail();
    return true;
}

// The file bytes at an address of the loaded image, with `size` of them
// (and `rest` in all up to the end of the section) inside one section.
bool PeResources::MapRva(uint32_t rva, size_t size, const uint8_t** bytes, size_t* rest) const {
    for (const Section& section : sections_) {
        if (rva < section.virtualAddress || rva - section.virtualAddress >= section.span) continue;
        const size_t into = rva - section.virtualAddress;
        if (size > section.span - into) return false;
        *bytes = data_ + section.fileOffset + into;
        *rest = section.span - into;
        return true;
    }
    return false;
}

bool PeResources::MarkVisited(size_t begin, size_t end) {
    // The first table beginning at or after `begin`, and the one before it.
    auto next = visited_.lower_bound(begin);
    if (next != visited_.end() && next->first < end) return false;
    if (next != visited_.begin() && std::prev(next)->second > begin) return false;
    visited_.emplace(begin, end);
    return true;
}

bool PeResources::ReadName(uint32_t offset, std::wstring& name) {
    ByteReader in(tree_, treeSize_);
    in.Seek(offset);
    const uint16_t length = in.U16LE();
    if (!in.ok() || length > kMaxNameChars || (size_t)length * 2 > in.remaining()) return false;
    name.resize(length);
    for (wchar_t& c : name)
        c = (wchar_t)in.U16LE();
    return in.ok();
}

bool PeResources::ReadDirectory(uint32_t offset, int depth, std::vector<Entry>& entries) {
    entries.clear();
    if (failed_ || depth < 1 || depth > kMaxDepth) return Fail();
    ByteReader in(tree_, treeSize_);
    in.Seek(offset);
    in.Skip(12); // characteristics, time stamp, version
    const size_t named = in.U16LE();
    const size_t count = named + in.U16LE(); // named entries come first
    if (!in.ok() || count > in.remaining() / kDirectoryEntryBytes) return Fail();
    if (!MarkVisited(offset, in.position() + count * kDirectoryEntryBytes)) return Fail();
    entries.resize(count);
    for (Entry& entry : entries) {
        const uint32_t nameField = in.U32LE();
        const uint32_t dataField = in.U32LE();
        entry.named = (nameField & kHighBit) != 0;
        entry.id = nameField & 0xFFFF;
        entry.directory = (dataField & kHighBit) != 0;
        entry.offset = dataField & ~kHighBit;
        if (entry.named && !ReadName(nameField & ~kHighBit, entry.name)) return Fail();
    }
    return in.ok() || Fail();
}

bool PeResources::ReadData(uint32_t offset, const uint8_t** bytes, size_t* size) {
    if (failed_) return false;
    ByteReader in(tree_, treeSize_);
    in.Seek(offset);
    const uint32_t rva = in.U32LE();
    const uint32_t length = in.U32LE();
    in.Skip(kDataEntryBytes - 8);
    size_t rest = 0;
    // A data entry that points outside the file spoils only itself.
    if (!in.ok() || length == 0 || !MapRva(rva, length, bytes, &rest)) return false;
    *size = length;
    return true;
}
