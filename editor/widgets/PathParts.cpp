#include "PathParts.h"

std::wstring FileNamePart(const std::wstring& path) {
    const size_t cut = path.find_last_of(L":\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring FolderPart(const std::wstring& path) {
    const size_t cut = path.find_last_of(L":\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring WithoutExtension(const std::wstring& path) {
    const std::wstring name = FileNamePart(path);
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? path : path.substr(0, path.size() - (name.size() - dot));
}
