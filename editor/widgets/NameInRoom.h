// How a file list shows a name too long for its room: cut in the middle,
// so that names sharing a long beginning stay apart by their ends, the
// number and the extension that tell them apart.
#pragma once

#include <functional>
#include <string>

// The end a cut keeps whole: the extension with the digits right before
// it ("BackupBattery12.png" keeps "12.png"), or the extension alone, or,
// for a name without either, nothing.
std::wstring KeptEnd(const std::wstring& name);

// `name` when it is at most `room` pixels wide by `width`; otherwise a
// beginning, "..." and an end: the kept end whole, and the letters before
// it shared between the beginning and the end, as many as fit. A room too
// small for even the mark and the kept end shows as much of the end as
// fits after the mark.
std::wstring NameInRoom(const std::wstring& name, int room, const std::function<int(const std::wstring&)>& width);
