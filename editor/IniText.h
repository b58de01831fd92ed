// The byte form of the editor's INI files (settings and language files):
// UTF-16 little endian behind a byte-order mark, lines ended by CR LF, a lone
// CR or a lone LF. Also the line rules every INI reader shares: blanks,
// section headers and value lines.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// A larger file is no settings or language file of ours: it reads as empty,
// so that a damaged or foreign file cannot make the editor hold it in memory.
constexpr size_t kMaxIniFileBytes = 4u * 1024u * 1024u;

// The lines of a UTF-16 LE text; a leading FF FE is skipped, an odd last
// byte is dropped. A line end after the last line adds no empty line.
std::vector<std::wstring> DecodeIniLines(const uint8_t* bytes, size_t size);

// FF FE, then every line followed by CR LF.
std::vector<uint8_t> EncodeIniLines(const std::vector<std::wstring>& lines);

// The text without the characters up to U+0020 at either end.
std::wstring TrimBlanks(const std::wstring& text);

// True when the line is a section header ("[name]" once trimmed, at least
// three characters); `name` then receives the trimmed text between brackets.
bool ParseSectionHeader(const std::wstring& line, std::wstring* name);

// True when the line holds "="; `key` and `value` receive the trimmed text
// before the first "=" and after it, the value without enclosing quotes.
bool ParseValueLine(const std::wstring& line, std::wstring* key, std::wstring* value);

// Section names and keys are equal when they differ at most in letter case
// in the user's locale.
bool SameIniName(const std::wstring& a, const std::wstring& b);
