// Buffered little-endian reading and writing of files, with a sticky failure
// flag: parsing code reads straight through and checks once.
#pragma once

#include "Handles.h"

#include <stddef.h>
#include <stdint.h>
#include <memory>
#include <string>
#include <vector>

class FileReader {
  public:
    explicit FileReader(HANDLE file) : file_(file) {}
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // False once any read came up short; nothing is read after that.
    bool ok() const { return ok_; }
    // Reads exactly `size` bytes or fails.
    bool Read(void* out, size_t size);
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t I16() { return (int16_t)U16(); }
    // Moves forward without reading; fails when that passes the end.
    bool Skip(uint64_t size);
    uint64_t Position() const { return position_; }
    bool Seek(uint64_t position);
    uint64_t FileSize() const;

  private:
    bool Fill();
    HANDLE file_;
    bool ok_ = true;
    uint64_t position_ = 0; // of the next byte handed out
    std::vector<uint8_t> buffer_;
    size_t bufferStart_ = 0;
};

class FileWriter {
  public:
    explicit FileWriter(HANDLE file) : file_(file) {}
    ~FileWriter() { Flush(); }
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // False once any write failed or came up short; nothing is written after that.
    bool ok() const { return ok_; }
    void Write(const void* data, size_t size);
    void U8(uint8_t value) { Write(&value, 1); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    bool Flush();

  private:
    HANDLE file_;
    bool ok_ = true;
    std::vector<uint8_t> buffer_;
};

// A file written beside its final path and put in place only when it is
// complete, so that a failed save leaves the previous file as it was.
class ReplacingFile {
  public:
    explicit ReplacingFile(const wchar_t* path);
    ~ReplacingFile(); // a file not put in place is discarded
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return writer_ && writer_->ok(); }
    FileWriter& writer() { return *writer_; }
    // Flushes and closes the pending file; false when anything failed.
    bool Finish();
    // Puts the finished file in place of the final one.
    bool Replace();
    // Finish and Replace.
    bool Commit() { return Finish() && Replace(); }
    // The path of the file being written, beside the final one.
    const std::wstring& pendingPath() const { return pending_; }

  private:
    std::wstring path_;
    std::wstring pending_;
    FileHandle file_;
    std::unique_ptr<FileWriter> writer_;
    bool finished_ = false;
    bool replaced_ = false;
};

// The pending path ReplacingFile writes to for a final path.
std::wstring PendingPathFor(const wchar_t* path);
