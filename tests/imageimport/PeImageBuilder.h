// Minimal PE files built in memory for the program-file reader tests: the
// headers of a 32-bit (PE32) or 64-bit (PE32+) image with one section that
// holds a resource tree, laid out as a linker would.
#pragma once

#include "Bytes.h"
#include "ReaderFixtures.h"

#include <stdint.h>

#include <algorithm>

#include <string>
#include <vector>

namespace readertest {

class ResourceTreeBuilder {
  public:
    struct Key {
        bool named = false;
        uint32_t id = 0;
        std::wstring name;
    };
    static Key Id(uint32_t id) { return Key{false, id, L""}; }
    static Key Name(const std::wstring& name) { return Key{true, 0, name}; }

    ResourceTreeBuilder() { directories_.emplace_back(); } // the root
    static constexpr int kRoot = 0;

    int AddDirectory(int parent, const Key& key) {
        directories_.emplace_back();
        const int child = (int)directories_.size() - 1;
        directories_[parent].entries.push_back(Entry{key, child, {}});
        return child;
    }
    void AddData(int parent, const Key& key, const std::vector<uint8_t>& data) {
        directories_[parent].entries.push_back(Entry{key, -1, data});
    }

    // The section's bytes for a section at the given address. Directory
    // tables come first, in the order they were made, named entries before
    // numbered ones; then the names, the data entries and the data.
    std::vector<uint8_t> Build(uint32_t sectionRva) {
        directoryOffsets_.clear();
        size_t at = 0;
        for (Directory& d : directories_) {
            std::stable_sort(d.entries.begin(), d.entries.end(),
                             [](const Entry& a, const Entry& b) { return a.key.named && !b.key.named; });
            directoryOffsets_.push_back(at);
            at += 16 + 8 * d.entries.size();
        }
        tablesEnd_ = at;
        // Names.
        Bytes names;
        for (Directory& d : directories_)
            for (Entry& e : d.entries)
                if (e.key.named) {
                    e.nameOffset = at + names.data.size();
                    names.u16((uint32_t)e.key.name.size());
                    for (wchar_t c : e.key.name)
                        names.u16(c);
                }
        at += names.data.size();
        at = (at + 3) & ~size_t(3);
        // Data entries, then data.
        size_t dataEntries = 0;
        for (Directory& d : directories_)
            for (Entry& e : d.entries)
                if (e.child < 0) e.dataEntryOffset = at + 16 * dataEntries++;
        size_t dataAt = at + 16 * dataEntries;
        Bytes out;
        for (Directory& d : directories_) {
            size_t named = 0;
            for (const Entry& e : d.entries)
                named += e.key.named;
            out.u32(0).u32(0).u16(0).u16(0).u16((uint32_t)named).u16((uint32_t)(d.entries.size() - named));
            for (const Entry& e : d.entries) {
                out.u32(e.key.named ? 0x80000000u | (uint32_t)e.nameOffset : e.key.id);
                out.u32(e.child >= 0 ? 0x80000000u | (uint32_t)directoryOffsets_[e.child]
                                     : (uint32_t)e.dataEntryOffset);
            }
        }
        out.raw(names.data);
        while (out.data.size() < at)
            out.u8(0);
        for (Directory& d : directories_)
            for (Entry& e : d.entries)
                if (e.child < 0) {
                    out.u32(sectionRva + (uint32_t)dataAt).u32((uint32_t)e.data.size()).u32(0).u32(0);
                    dataAt = (dataAt + e.data.size() + 3) & ~size_t(3);
                }
        for (Directory& d : directories_)
            for (Entry& e : d.entries)
                if (e.child < 0) {
                    out.raw(e.data);
                    while (out.data.size() % 4)
                        out.u8(0);
                }
        return out.data;
    }

    // Where a directory table went, and where the tables end (after Build).
    size_t DirectoryOffset(int directory) const { return directoryOffsets_[directory]; }
    size_t TablesEnd() const { return tablesEnd_; }

  private:
    struct Entry {
        Key key;
        int child; // a directory, or -1 for data
        std::vector<uint8_t> data;
        size_t nameOffset = 0;
        size_t dataEntryOffset = 0;
    };
    struct Directory {
        std::vector<Entry> entries;
    };
    std::vector<Directory> directories_;
    std::vector<size_t> directoryOffsets_;
    size_t tablesEnd_ = 0;
};

constexpr uint32_t kSectionRva = 0x3000;
constexpr uint32_t kSectionFileOffset = 0x200;

// A PE image whose one section (at kSectionRva, stored at
// kSectionFileOffset) is the resource section.
inline std::vector<uint8_t> PeImage(const std::vector<uint8_t>& section, bool plus) {
    Bytes b;
    b.u16(0x5A4D);
    while (b.data.size() < 0x3C)
        b.u8(0);
    b.u32(0x40);
    b.u32(0x00004550);
    b.u16(plus ? 0x8664 : 0x14C).u16(1).u32(0).u32(0).u32(0).u16(plus ? 240 : 224).u16(0x2102);
    const size_t optional = b.data.size();
    b.u16(plus ? 0x20B : 0x10B);
    while (b.data.size() < optional + (plus ? 108 : 92))
        b.u8(0);
    b.u32(16);
    for (int i = 0; i < 16; i++) {
        if (i == 2)
            b.u32(kSectionRva).u32((uint32_t)section.size());
        else
            b.u32(0).u32(0);
    }
    const uint32_t raw = ((uint32_t)section.size() + 0x1FF) & ~0x1FFu;
    for (char c : std::string(".rsrc\0\0\0", 8))
        b.u8((uint8_t)c);
    b.u32((uint32_t)section.size()).u32(kSectionRva).u32(raw).u32(kSectionFileOffset);
    b.u32(0).u32(0).u16(0).u16(0).u32(0x40000040);
    while (b.data.size() < kSectionFileOffset)
        b.u8(0);
    b.raw(section);
    while (b.data.size() < kSectionFileOffset + raw)
        b.u8(0);
    return b.data;
}

// Offsets in a PE image made by PeImage.
constexpr size_t kPeHeader = 0x40;
constexpr size_t kOptionalHeader = kPeHeader + 24;
inline size_t SectionHeaderOffset(bool plus) {
    return kOptionalHeader + (plus ? 240 : 224);
}

// A program's icons: groups of images, each image an RT_ICON numbered from
// 1 in order, each group an RT_GROUP_ICON with its entries.
struct IconGroupSpec {
    ResourceTreeBuilder::Key key;
    std::vector<IconImageSpec> images;
};

struct IconProgram {
    ResourceTreeBuilder tree;
    int iconType = -1, groupType = -1;
    std::vector<int> groupDirectories; // one name/number directory per group

    explicit IconProgram(const std::vector<IconGroupSpec>& groups) {
        groupType = tree.AddDirectory(ResourceTreeBuilder::kRoot, ResourceTreeBuilder::Id(14));
        iconType = tree.AddDirectory(ResourceTreeBuilder::kRoot, ResourceTreeBuilder::Id(3));
        uint16_t number = 1;
        for (const IconGroupSpec& group : groups) {
            Bytes directory;
            directory.u16(0).u16(1).u16((uint32_t)group.images.size());
            for (const IconImageSpec& image : group.images) {
                const auto bytes = IconImageBytes(image);
                directory.u8((uint32_t)image.width)
                    .u8((uint32_t)image.height)
                    .u8(image.bitCount < 8 ? 1u << image.bitCount : 0);
                directory.u8(0).u16(1).u16(image.bitCount).u32((uint32_t)bytes.size()).u16(number);
                const int icon = tree.AddDirectory(iconType, ResourceTreeBuilder::Id(number));
                tree.AddData(icon, ResourceTreeBuilder::Id(1033), bytes);
                number++;
            }
            const int groupDirectory = tree.AddDirectory(groupType, group.key);
            groupDirectories.push_back(groupDirectory);
            tree.AddData(groupDirectory, ResourceTreeBuilder::Id(1033), directory.data);
        }
    }
    std::vector<uint8_t> Image(bool plus) { return PeImage(tree.Build(kSectionRva), plus); }
};

// An image of the fixture pattern (see PatternColour) at size S.
inline IconImageSpec PatternImage(int size, uint16_t bits) {
    IconImageSpec spec;
    spec.width = spec.height = size;
    spec.bitCount = bits;
    spec.transparent = [](int x, int y) { return x == 0 && y == 0; };
    if (bits <= 8) {
        const std::vector<uint32_t> colours = {kBlack, kRed, kGreen, kBlue, (uint32_t)size * 0x010101u};
        spec.palette = colours;
        spec.palette.resize((size_t)1 << bits, 0);
        spec.pixel = [colours, size](int x, int y) {
            const uint32_t c = PatternColour(size, x, y);
            for (size_t i = 0; i < colours.size(); i++)
                if (colours[i] == c) return (uint32_t)i;
            return 0u;
        };
    } else {
        spec.pixel = [size](int x, int y) {
            return PatternColour(size, x, y) | (x == 0 && y == 0 ? 0u : 0xFF000000u);
        };
    }
    return spec;
}

} // namespace readertest
