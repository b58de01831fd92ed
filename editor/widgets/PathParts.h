// The parts of a path as the editor's dialogs name them: the file-name part
// after the last ":", "\" or "/", and the folder part up to it.
#pragma once

#include <string>

std::wstring FileNamePart(const std::wstring& path);
// With its trailing separator; empty for a bare name.
std::wstring FolderPart(const std::wstring& path);
// The path without the extension of its file-name part (from its last ".").
std::wstring WithoutExtension(const std::wstring& path);
