// Files a test lets a program write or arrange, put back as they were when
// the object goes: rewritten when they existed, deleted when they did not.
#pragma once

#include "TempFolder.h"

#include <string>
#include <vector>

class FileBackup {
  public:
    explicit FileBackup(const std::vector<std::wstring>& files) {
        for (const std::wstring& file : files) saved_.push_back({file, FileIsThere(file), ReadBytes(file)});
    }
    ~FileBackup() {
        for (const Saved& s : saved_) {
            if (s.existed)
                WriteBytes(s.path, s.bytes);
            else
                DeleteFileW(s.path.c_str());
        }
    }
    FileBackup(const FileBackup&) = delete;
    FileBackup& operator=(const FileBackup&) = delete;

  private:
    struct Saved {
        std::wstring path;
        bool existed;
        std::vector<uint8_t> bytes;
    };
    std::vector<Saved> saved_;
};
