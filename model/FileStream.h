// Buffered little-endian reading and writing of files, with a sticky failure
// flag: parsing code reads straight through and checks once.
#pragma once

#include "Handles.h"

#include <stddef.h>
#include <stdint.h>
#include <initializer_list>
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

// A file written beside its final path ("<path>.new") and put in place only
// when it is complete, so that a failed save leaves the previous file as it
// was. Putting it in place sets the previous file aside ("<path>.old") until
// the save is known to have succeeded, so that a save of several files can
// give each its previous file back when a later one fails.
class ReplacingFile {
  public:
    explicit ReplacingFile(const wchar_t* path);
    // A pending file not put in place is discarded. A previous file set
    // aside stays: when it could not be given back it is the only copy.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return writer_ && writer_->ok(); }
    FileWriter& writer() { return *writer_; }
    // Flushes and closes the pending file; false when anything failed.
    bool Finish();
    // Sets the previous file aside and moves the finished one to the final
    // path. False, with nothing changed, when either step fails; a folder
    // at the final path is never set aside.
    bool PutInPlace();
    // Undoes PutInPlace: the previous file, or none, is back at the final path.
    bool GiveBack();
    // After a successful save: deletes the previous file set aside.
    void DropPrevious();

  private:
    std::wstring path_;
    std::wstring pending_;
    std::wstring previous_;
    FileHandle file_;
    std::unique_ptr<FileWriter> writer_;
    bool finished_ = false;
    bool placed_ = false;
    bool setAside_ = false;
};

// Finishes the files and puts them in place in the order given. When one
// cannot be finished or put in place, those already in place give their
// previous files back, in reverse order, and the result is false: the final
// paths hold what they held before.
bool ReplaceTogether(std::initializer_list<ReplacingFile*> files);

// The pending path ReplacingFile writes to for a final path.
std::wstring PendingPathFor(const wchar_t* path);
// Where ReplacingFile sets the previous file aside while it saves.
std::wstring PreviousPathFor(const wchar_t* path);
