// The resource tree of a PE file (32 or 64-bit) held in memory: the headers
// and the section table locate the tree, and its directories and data
// entries are read on request. Every offset and size is checked against the
// section and the file; a directory table is read at most once and may not
// overlap another, so a file cannot make the walk loop. Once anything is
// found damaged, every further request fails.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

class PeResources {
  public:
    // Directories sit on three levels: types, names, languages.
    static constexpr int kMaxDepth = 3;

    struct Entry {
        bool named = false;
        uint32_t id = 0;        // the number of an entry that is not named
        std::wstring name;      // the name of a named entry
        bool directory = false; // a subdirectory, else a data entry
        uint32_t offset = 0;    // from the start of the tree
    };

    // Reads the headers; false for a file that is no PE file or that has no
    // resource tree.
    bool Open(const uint8_t* data, size_t size);
    bool Failed() const { return failed_; }

    // The entries of the directory at the offset (0 is the root) on the given
    // level (1 for the root).
    bool ReadDirectory(uint32_t offset, int depth, std::vector<Entry>& entries);
    // The bytes a data entry points at.
    bool ReadData(uint32_t offset, const uint8_t** bytes, size_t* size);

  private:
    struct Section {
        uint32_t virtualAddress;
        uint32_t span; // bytes of the section present in the file
        uint32_t fileOffset;
    };

    bool Fail();
    bool MapRva(uint32_t rva, size_t size, const uint8_t** bytes, size_t* rest) const;
    bool ReadName(uint32_t offset, std::wstring& name);
    bool MarkVisited(size_t begin, size_t end);

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::vector<Section> sections_;
    const uint8_t* tree_ = nullptr;    // the root directory ...
    size_t treeSize_ = 0;              // ... up to the end of its section
    std::map<size_t, size_t> visited_; // begin -> end of every directory table read
    bool failed_ = false;
};
