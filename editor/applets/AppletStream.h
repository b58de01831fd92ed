// The records qopApplets.exe writes to its standard output while it reads
// the Control Panel applets, and their decoder on the editor's side. The
// stream comes from another process that runs foreign code, so the decoder
// trusts none of it: every length is bounded before anything is kept.
//
// A record is one kind byte and its fields, little-endian:
//   'H' u32 magic                          once, first: the helper runs
//   'F' u32 index, u16 n, n UTF-16 units   the helper starts file `index` of
//                                          its listing, named as given
//   'A' u32 number, u16 n, n UTF-16 units, u8 side, side x side x 4 bytes
//                                          one applet of the current file:
//                                          its number, name and picture
//                                          (blue, green, red, opacity; rows
//                                          bottom-up; side 0: no picture)
//   'Z'                                    every file is done
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace AppletStream {

constexpr uint32_t kMagic = 0x31504151;      // "QAP1"
constexpr size_t kMaxFileName = 260;         // characters of a file name
constexpr size_t kMaxAppletName = 255;       // characters of an applet name
constexpr int kMaxSide = 255;                // a picture side, as every picture's
constexpr uint32_t kMaxNumber = 4095;        // applets per file, numbered from 0
constexpr uint32_t kMaxFileIndex = 1000000;  // files in one listing
// The longest record: an applet with the longest name and the largest picture.
constexpr size_t kMaxRecordBytes = 1 + 4 + 2 + 2 * kMaxAppletName + 1 + (size_t)kMaxSide * kMaxSide * 4;

enum class Kind : uint8_t { Header = 'H', File = 'F', Applet = 'A', End = 'Z' };

struct Record {
    Kind kind = Kind::End;
    uint32_t index = 0;          // File: position in the helper's listing
    uint32_t number = 0;         // Applet: number within its file
    std::wstring text;           // File: its name; Applet: its name
    int side = 0;                // Applet: picture side, 0 for none
    std::vector<uint8_t> pixels; // Applet: side x side x 4 bytes
};

// Appending records to a stream. Names longer than their bound are cut to
// it; a picture of a side out of 1..255, or with fewer bytes than its side
// needs, is sent as none.
void PutHeader(std::vector<uint8_t>& out);
void PutFile(std::vector<uint8_t>& out, uint32_t index, const std::wstring& name);
void PutApplet(std::vector<uint8_t>& out, uint32_t number, const std::wstring& name, int side,
               const uint8_t* pixels, size_t pixelBytes);
void PutEnd(std::vector<uint8_t>& out);

enum class Status { Record, NeedMore, Damaged };

// Decodes records from bytes as they arrive. Once damaged it stays damaged;
// it never holds more than about one record's bytes besides what one Feed
// adds.
class Decoder {
  public:
    void Feed(const uint8_t* bytes, size_t size);
    // The next whole record, NeedMore when its bytes have not all come, or
    // Damaged when the bytes cannot be a record.
    Status Next(Record* record);
    bool damaged() const { return damaged_; }
    size_t buffered() const { return buffer_.size() - start_; }

  private:
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    bool damaged_ = false;
};

// Every record of a complete stream, in order; stops at the first damage
// or the first incomplete record. `complete` says whether it read the whole
// stream cleanly.
std::vector<Record> DecodeAll(const uint8_t* bytes, size_t size, bool* complete);

}  // namespace AppletStream
