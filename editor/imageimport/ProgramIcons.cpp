// The icons of a program, library or Control Panel file, read from its
// resource tree in memory: every image of every icon group, named after its
// group, decoded from the icon resource the group entry names.
#include "IconReaders.h"

#include "ByteReader.h"
#include "IconEntries.h"
#include "SourceFile.h"
#include "IconReaderLimits.h"
#include "PeResources.h"

#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kIconType = 3;       // RT_ICON
constexpr uint32_t kIconGroupType = 14; // RT_GROUP_ICON
constexpr size_t kGroupHeaderBytes = 6;
constexpr size_t kGroupEntryBytes = 14;
// Far more images than any program has; a damaged file stops adding here.
constexpr size_t kMaxProgramImages = 4096;

using Entries = std::vector<PeResources::Entry>;

// The offset of the numbered subdirectory under the root, or false.
bool FindTypeDirectory(const Entries& types, uint32_t type, uint32_t* offset) {
    for (const PeResources::Entry& entry : types) {
        if (!entry.named && entry.id == type && entry.directory) {
            *offset = entry.offset;
            return true;
        }
    }
    return false;
}

// The data of the first language under a named or numbered resource.
bool ReadFirstLanguage(PeResources& resources, const PeResources::Entry& resource, const uint8_t** bytes,
                       size_t* size) {
    if (!resource.directory) return false;
    Entries languages;
    if (!resources.ReadDirectory(resource.offset, 3, languages)) return false;
    for (const PeResources::Entry& language : languages) {
        if (!language.directory) return resources.ReadData(language.offset, bytes, size);
    }
    return false;
}

// One record per entry of a group directory; a group whose data are too
// short for the count it states gives none.
void ReadGroup(const uint8_t* data, size_t size, const std::wstring& name, std::vector<TIconRec>& records) {
    ByteReader in(data, size);
    in.U16LE(); // reserved
    in.U16LE(); // type
    const uint16_t count = in.U16LE();
    if (!in.ok() || size < kGroupHeaderBytes + (size_t)count * kGroupEntryBytes) return;
    for (uint16_t i = 0; i < count && records.size() < kMaxProgramImages; i++) {
        TIconRec record;
        ReadEntryHead(in, record);
        record.imageOffset = in.U16LE(); // the icon's resource number
        record.name = name;
        records.push_back(std::move(record));
    }
}

bool ReadGroups(PeResources& resources, uint32_t groupsOffset, std::vector<TIconRec>& records) {
    Entries groups;
    if (!resources.ReadDirectory(groupsOffset, 2, groups)) return false;
    for (const PeResources::Entry& group : groups) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (ReadFirstLanguage(resources, group, &data, &size)) {
            ReadGroup(data, size, group.named ? group.name : std::to_wstring(group.id), records);
        }
        if (resources.Failed()) return false;
    }
    return true;
}

// The icon resources by number, each looked up once.
class IconResources {
  public:
    IconResources(PeResources& resources, bool present, uint32_t offset)
        : resources_(resources), present_(present), offset_(offset) {}

    bool Find(uint32_t number, const uint8_t** bytes, size_t* size) {
        if (!present_ || !ReadNumbers()) return false;
        auto found = found_.find(number);
        if (found == found_.end()) {
            Span span;
            auto entry = numbers_.find(number);
            span.ok = entry != numbers_.end() &&
                      ReadFirstLanguage(resources_, *entry->second, &span.bytes, &span.size);
            found = found_.emplace(number, span).first;
        }
        *bytes = found->second.bytes;
        *size = found->second.size;
        return found->second.ok;
    }

  private:
    struct Span {
        bool ok = false;
        const uint8_t* bytes = nullptr;
        size_t size = 0;
    };

    bool ReadNumbers() {
        if (!read_) {
            read_ = true;
            numbersRead_ = resources_.ReadDirectory(offset_, 2, entries_);
            for (const PeResources::Entry& entry : entries_) {
                if (!entry.named) numbers_.emplace(entry.id, &entry); // the first of equal numbers
            }
        }
        return numbersRead_;
    }

    PeResources& resources_;
    bool present_;
    uint32_t offset_;
    bool read_ = false;
    bool numbersRead_ = false;
    Entries entries_;
    std::map<uint32_t, const PeResources::Entry*> numbers_;
    std::map<uint32_t, Span> found_;
};

} // namespace

bool ReadProgramIcons(const wchar_t* path, IconList& list) {
    std::vector<uint8_t> bytes;
    if (ReadSourceFile(path, kMaxIconSourceFileBytes, bytes) != SourceFileResult::Read) return false;
    return ReadProgramIconsFromMemory(bytes.data(), bytes.size(), list);
}

bool ReadProgramIconsFromMemory(const uint8_t* data, size_t size, IconList& list) {
    PeResources resources;
    if (!resources.Open(data, size)) return false;
    Entries types;
    if (!resources.ReadDirectory(0, 1, types)) return false;
    uint32_t groupsOffset = 0, iconsOffset = 0;
    if (!FindTypeDirectory(types, kIconGroupType, &groupsOffset)) return false;
    const bool iconsPresent = FindTypeDirectory(types, kIconType, &iconsOffset);

    std::vector<TIconRec> records;
    if (!ReadGroups(resources, groupsOffset, records) || records.empty()) return false;
    const size_t first = list.Count();
    for (TIconRec& record : records)
        list.Add() = std::move(record);
    list.Loaded();

    // Each record's image is the icon resource of its number.
    IconResources icons(resources, iconsPresent, iconsOffset);
    auto resourceOf = [&icons](const TIconRec& record, const uint8_t** bytes, size_t* size) {
        return icons.Find(record.imageOffset, bytes, size);
    };
    const bool any = DecodeListedImages(list, first, resourceOf);
    // A tree found damaged on the way (a loop, overlapping tables) is not
    // trusted for any of its images.
    if (resources.Failed()) {
        while (list.Count() > first)
            list.Delete(list.Count() - 1);
        return false;
    }
    return any;
}
