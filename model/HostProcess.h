// Whether the library runs inside the Today shell or inside the editor.
#pragma once

// True inside the Today shell (the default); false in the editor, where
// Today-only behaviour is off.
bool InToday();
void SetInToday(bool inToday);

// True when the host program's path names the editor: its last 15
// characters, in any letter case, are "QOPLAUNCHER.EXE".
bool IsEditorHostPath(const wchar_t* path);
