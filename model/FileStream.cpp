/*
 * Moves bytes between files and memory through a buffer, and replaces files by renaming.
 * FileReader passes its reads through Read, which refills the buffer with Fill; FileWriter
 * collects bytes until Flush. ReplacingFile owns a writer on the pending file and has to be taken
 * through Finish, PutInPlace and then either GiveBack or DropPrevious. ReplaceTogether runs that
 * sequence over several files.
 */
#include "FileStream.h"

#include <algorithm>
#include <string.h>

namespace {
// Both the amount asked for in one refill and the level at which the writer flushes.
const size_t kBufferSize = 64 * 1024;
// Reads at least this large skip the buffer when it is empty.
const size_t kDirectReadSize = 4096;
}

// The buffer holds the bytes from bufferStart_ on; position_ is the file
// position of the next byte handed out, buffer_ ends at the OS file position.
bool FileReader::Fill() {
    // Drops the bytes already handed out and moves unread ones to the front, so that the new data
    // follows them directly.
    buffer_.erase(buffer_.begin(), buffer_.begin() + (ptrdiff_t)bufferStart_);
    bufferStart_ = 0;
    const size_t kept = buffer_.size();
    buffer_.resize(kept + kBufferSize);
    DWORD got = 0;
    // A failed read counts as the end of the file: either way there are no more bytes.
    if (!ReadFile(file_, buffer_.data() + kept, (DWORD)kBufferSize, &got, nullptr)) got = 0;
    buffer_.resize(kept + got);
    return got > 0;
}

bool FileReader::Read(void* out, size_t size) {
    if (!ok_) return false;
    uint8_t* target = (uint8_t*)out;
    while (size > 0) {
        size_t available = buffer_.size() - bufferStart_;
        if (available == 0) {
            // Large reads go straight to the target.
            if (size >= kDirectReadSize) {
                DWORD got = 0;
                // The count of ReadFile is 32 bits, so one call asks for at most 1 GiB and the
                // loop fetches the rest. With the buffer empty, the OS file position equals
                // position_, so no bytes are missed or repeated.
                if (!ReadFile(file_, target, (DWORD)std::min<size_t>(size, 0x40000000), &got, nullptr) || got == 0) {
                    ok_ = false;
                    return false;
                }
                target += got;
                size -= got;
                position_ += got;
                continue;
            }
            if (!Fill()) {
                ok_ = false;
                return false;
            }
            available = buffer_.size() - bufferStart_;
        }
        // A read may span refills: with 4 bytes left and 10 wanted, this pass copies 4 and the
        // next one 6.
        const size_t take = std::min(available, size);
        memcpy(target, buffer_.data() + bufferStart_, take);
        bufferStart_ += take;
        target += take;
        size -= take;
        position_ += take;
    }
    return true;
}

uint8_t FileReader::U8() {
    uint8_t value = 0;
    return Read(&value, 1) ? value : 0;
}

uint16_t FileReader::U16() {
    uint8_t bytes[2] = {0, 0};
    if (!Read(bytes, 2)) return 0;
    return (uint16_t)(bytes[0] | bytes[1] << 8);
}

uint32_t FileReader::U32() {
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (!Read(bytes, 4)) return 0;
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

uint64_t FileReader::FileSize() const {
    LARGE_INTEGER size;
    // An unknown size counts as 0, which makes Seek refuse every position but the start.
    return GetFileSizeEx(file_, &size) ? (uint64_t)size.QuadPart : 0;
}

bool FileReader::Seek(uint64_t position) {
    if (!ok_) return false;
    // Seeking past the end succeeds on Windows; a reader must not land there.
    if (position > FileSize()) {
        ok_ = false;
        return false;
    }
    LARGE_INTEGER target;
    target.QuadPart = (LONGLONG)position;
    if (!SetFilePointerEx(file_, target, nullptr, FILE_BEGIN)) {
        ok_ = false;
        return false;
    }
    // The buffered bytes belong to the old position and would otherwise be handed out as if they
    // came from the new one.
    buffer_.clear();
    bufferStart_ = 0;
    position_ = position;
    return true;
}

bool FileReader::Skip(uint64_t size) {
    if (!ok_) return false;
    const size_t available = buffer_.size() - bufferStart_;
    if (size <= available) {
        bufferStart_ += (size_t)size;
        position_ += size;
        return true;
    }
    // Counted from position_, since the OS file position is already ahead by the unread bytes in
    // the buffer.
    return Seek(position_ + size);
}

void FileWriter::Write(const void* data, size_t size) {
    if (!ok_) return;
    const uint8_t* bytes = (const uint8_t*)data;
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    if (buffer_.size() >= kBufferSize) Flush();
}

void FileWriter::U16(uint16_t value) {
    const uint8_t bytes[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
    Write(bytes, 2);
}

void FileWriter::U32(uint32_t value) {
    const uint8_t bytes[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    Write(bytes, 4);
}

bool FileWriter::Flush() {
    if (ok_ && !buffer_.empty()) {
        DWORD written = 0;
        // A short write counts as a failure too, for example when the disk is full.
        if (!WriteFile(file_, buffer_.data(), (DWORD)buffer_.size(), &written, nullptr) ||
            written != buffer_.size()) {
            ok_ = false;
        }
    }
    // Emptied after a failure as well: the bytes are given up, and the destructor's Flush does not
    // try them again.
    buffer_.clear();
    return ok_;
}

std::wstring PendingPathFor(const wchar_t* path) {
    return std::wstring(path) + L".new";
}

std::wstring PreviousPathFor(const wchar_t* path) {
    return std::wstring(path) + L".old";
}

ReplacingFile::ReplacingFile(const wchar_t* path)
    : path_(path), pending_(PendingPathFor(path)), previous_(PreviousPathFor(path)) {
    // Replaces a pending file an interrupted save may have left.
    file_ = FileHandle(CreateFileW(pending_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    // When the pending file cannot be created there is no writer: ok() is false, and writer() must
    // not be called.
    if (file_) writer_.reset(new FileWriter(file_.get()));
}

ReplacingFile::~ReplacingFile() {
    // The order matters: the writer's destructor still flushes through the handle, and the file,
    // opened without sharing, must be closed before it can be deleted.
    writer_.reset();
    file_.Close();
    if (!placed_) DeleteFileW(pending_.c_str());
}

bool ReplacingFile::Finish() {
    // A repeated call returns the first result, as the file is closed by then.
    if (!file_ || finished_) return finished_;
    // The data is forced to disk before any rename, so that the final name does not come to stand
    // for contents that were never stored.
    const bool written = writer_->Flush() && FlushFileBuffers(file_.get());
    writer_.reset();
    file_.Close();
    finished_ = written;
    return finished_;
}

bool ReplacingFile::PutInPlace() {
    if (!finished_ || placed_) return placed_;
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A folder could be renamed aside like a file; it is not ours to move.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
        // Fails while another process holds the file without sharing its
        // deletion; a previous file an interrupted save left is replaced.
        if (!MoveFileExW(path_.c_str(), previous_.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
        setAside_ = true;
    }
    if (!MoveFileExW(pending_.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH)) {
        // placed_ is still false here, so this only moves the previous file back.
        GiveBack();
        return false;
    }
    placed_ = true;
    return true;
}

bool ReplacingFile::GiveBack() {
    // The new file must leave the final path first, because the move below does not replace an
    // existing file.
    if (placed_) {
        // Back to the pending name, which the destructor deletes.
        if (!MoveFileExW(path_.c_str(), pending_.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
        placed_ = false;
    }
    if (setAside_) {
        if (!MoveFileExW(previous_.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
        setAside_ = false;
    }
    return true;
}

void ReplacingFile::DropPrevious() {
    // When the deletion fails the file stays behind, and the next save replaces it.
    if (setAside_ && DeleteFileW(previous_.c_str())) setAside_ = false;
}

bool ReplaceTogether(std::initializer_list<ReplacingFile*> files) {
    // All files are finished before the first is put in place, so a write error in any of them
    // leaves every final path untouched.
    for (ReplacingFile* file : files) {
        if (!file->Finish()) return false;
    }
    std::vector<ReplacingFile*> placed;
    for (ReplacingFile* file : files) {
        if (!file->PutInPlace()) {
            // The file that failed is not in the list, as PutInPlace has already undone its own
            // part.
            for (auto it = placed.rbegin(); it != placed.rend(); ++it) (*it)->GiveBack();
            return false;
        }
        placed.push_back(file);
    }
    // Only now is no way back needed; dropping a previous file earlier would leave nothing to
    // return if a later file failed.
    for (ReplacingFile* file : files) file->DropPrevious();
    return true;
}
