#include "AppletStream.h"

#include "ByteReader.h"
#include "ByteWriter.h"

namespace AppletStream {
namespace {

// Reads n UTF-16 units; false when one of them is a zero.
bool ReadText(ByteReader& reader, size_t length, std::wstring* text) {
    text->clear();
    text->reserve(length);
    for (size_t i = 0; i < length; i++) {
        const wchar_t unit = (wchar_t)reader.U16LE();
        if (unit == 0) return false;
        text->push_back(unit);
    }
    return true;
}

bool ValidFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c < 0x20 || c == L'\\' || c == L'/' || c == L':') return false;
    return true;
}

}  // namespace

void PutHeader(std::vector<uint8_t>& out) {
    PutU8(out, (uint8_t)Kind::Header);
    PutU32(out, kMagic);
}

void PutFile(std::vector<uint8_t>& out, uint32_t index, const std::wstring& name) {
    PutU8(out, (uint8_t)Kind::File);
    PutU32(out, index);
    PutText(out, name, kMaxFileName);
}

void PutApplet(std::vector<uint8_t>& out, uint32_t number, const std::wstring& name, int side,
               const uint8_t* pixels, size_t pixelBytes) {
    PutU8(out, (uint8_t)Kind::Applet);
    PutU32(out, number);
    PutText(out, name, kMaxAppletName);
    const bool picture = pixels && side > 0 && side <= kMaxSide && pixelBytes >= (size_t)side * side * 4;
    PutU8(out, picture ? (uint8_t)side : 0);
    if (picture) out.insert(out.end(), pixels, pixels + (size_t)side * side * 4);
}

void PutEnd(std::vector<uint8_t>& out) { PutU8(out, (uint8_t)Kind::End); }

void Decoder::Feed(const uint8_t* bytes, size_t size) {
    if (damaged_ || !bytes || size == 0) return;
    // What was decoded goes before the buffer grows.
    if (start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + (ptrdiff_t)start_);
        start_ = 0;
    }
    // A caller drains the records after every feed, so what is left is the
    // start of one record, never longer than the longest. More than that
    // is a length the decoder has not rejected only because it is still
    // waiting for the bytes: treat it as the damage it is.
    if (buffer_.size() > kMaxRecordBytes) {
        damaged_ = true;
        buffer_.clear();
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

Status Decoder::Next(Record* record) {
    if (damaged_) return Status::Damaged;
    ByteReader reader(buffer_.data() + start_, buffer_.size() - start_);
    if (reader.remaining() == 0) return Status::NeedMore;
    Record out;
    const uint8_t kind = reader.U8();
    bool bad = false;
    switch (kind) {
    case (uint8_t)Kind::Header:
        out.kind = Kind::Header;
        if (reader.remaining() < 4) return Status::NeedMore;
        bad = reader.U32LE() != kMagic;
        break;
    case (uint8_t)Kind::File: {
        out.kind = Kind::File;
        if (reader.remaining() < 6) return Status::NeedMore;
        out.index = reader.U32LE();
        const size_t length = reader.U16LE();
        if (out.index > kMaxFileIndex || length == 0 || length > kMaxFileName) {
            bad = true;
            break;
        }
        if (reader.remaining() < length * 2) return Status::NeedMore;
        bad = !ReadText(reader, length, &out.text) || !ValidFileName(out.text);
        break;
    }
    case (uint8_t)Kind::Applet: {
        out.kind = Kind::Applet;
        if (reader.remaining() < 6) return Status::NeedMore;
        out.number = reader.U32LE();
        const size_t length = reader.U16LE();
        if (out.number > kMaxNumber || length > kMaxAppletName) {
            bad = true;
            break;
        }
        if (reader.remaining() < length * 2 + 1) return Status::NeedMore;
        if (!ReadText(reader, length, &out.text)) {
            bad = true;
            break;
        }
        out.side = reader.U8();
        const size_t pixelBytes = (size_t)out.side * out.side * 4;
        if (reader.remaining() < pixelBytes) return Status::NeedMore;
        out.pixels.assign(reader.here(), reader.here() + pixelBytes);
        reader.Skip(pixelBytes);
        break;
    }
    case (uint8_t)Kind::End:
        out.kind = Kind::End;
        break;
    default:
        bad = true;
        break;
    }
    if (bad || !reader.ok()) {
        damaged_ = true;
        buffer_.clear();
        start_ = 0;
        return Status::Damaged;
    }
    start_ += reader.position();
    *record = std::move(out);
    return Status::Record;
}

std::vector<Record> DecodeAll(const uint8_t* bytes, size_t size, bool* complete) {
    std::vector<Record> records;
    Decoder decoder;
    Record record;
    Status status = Status::NeedMore;
    const size_t chunk = 4096;
    for (size_t at = 0; at < size && status != Status::Damaged; at += chunk) {
        decoder.Feed(bytes + at, size - at < chunk ? size - at : chunk);
        while ((status = decoder.Next(&record)) == Status::Record) records.push_back(std::move(record));
    }
    if (complete) *complete = status == Status::NeedMore && decoder.buffered() == 0;
    return records;
}

}  // namespace AppletStream
