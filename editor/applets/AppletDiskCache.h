// The applet list kept on disk between runs, so that a start of the editor
// reads only the applet files that changed since the last one. Each file is
// remembered with its time and size; the whole list with the picture side
// and the system's language, which shape every entry. The file is ours but
// lies on a disk anything can write to, so it is read like any outside
// bytes: every count and length bounded before it is used, and a file that
// does not read cleanly to its last byte is no cache at all.
//
// Layout, little-endian:
//   u32 magic "QAC1", u16 side, u16 language, u32 file count, then per file:
//   u16 n, n UTF-16 units (its full path), u64 write time, u64 size,
//   u16 applet count, then per applet: u16 number, u16 n, n UTF-16 units
//   (its name), u8 picture side (0 or the side above), side x side x 4 bytes
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace AppletDiskCache {

constexpr uint32_t kMagic = 0x31434151;  // "QAC1"
constexpr size_t kMaxFiles = 4096;
constexpr size_t kMaxEntries = 2048;    // applets over all files
constexpr size_t kMaxPath = 32767;      // characters of a file's path
constexpr size_t kMaxName = 255;        // characters of an applet's name
constexpr uint32_t kMaxNumber = 4095;   // an applet's number within its file
constexpr int kMaxSide = 255;
// No valid cache comes near this; a bigger file is not read at all.
constexpr uint64_t kMaxFileBytes = 256u * 1024 * 1024;

// What every entry depends on beyond its own file.
struct Key {
    int side = 0;           // the pictures' side in pixels
    uint16_t language = 0;  // the system's interface language, which the names come in
    bool operator==(const Key& other) const { return side == other.side && language == other.language; }
};

// A file as the disk reports it: its last write time and its size.
struct Stamp {
    uint64_t time = 0;
    uint64_t size = 0;
    bool operator==(const Stamp& other) const { return time == other.time && size == other.size; }
};

struct Applet {
    uint32_t number = 0;
    std::wstring name;
    int side = 0;                // 0: no picture; otherwise the key's side
    std::vector<uint8_t> pixels; // side x side x 4, rows bottom-up
};

struct File {
    std::wstring path;  // folder and name, as the listing gave them
    Stamp stamp;
    std::vector<Applet> applets;
};

struct Contents {
    Key key;
    std::vector<File> files;
};

enum class Error { None, Missing, TooBig, Foreign, Truncated, OutOfBounds, Trailing };
// A text for each error, for a log or a benchmark's line.
const wchar_t* ErrorText(Error error);

// The bytes of `contents`; entries beyond the bounds above are left out.
std::vector<uint8_t> Encode(const Contents& contents);
// Reads bytes made by Encode. Anything else (damage, another program's file,
// a cut-off write) gives an error and empty contents, never a partial list.
Error Decode(const uint8_t* bytes, size_t size, Contents* contents);

// The file at `path`, read whole within kMaxFileBytes and decoded.
Error Load(const std::wstring& path, Contents* contents);
// Writes the whole file beside `path` first and then puts it in its place,
// so that a failed write leaves the last good cache as it was.
bool Save(const std::wstring& path, const Contents& contents);

// The stamp of a file on disk; false when it cannot be read.
bool StampOf(const std::wstring& path, Stamp* stamp);

}  // namespace AppletDiskCache
