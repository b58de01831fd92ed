// The Today host's command line and settings.
//
//   --screenshot FILE   lay out, paint, write the screen as a PNG file and exit
//   --wallpaper FILE    tile this picture file instead of the wallpaper setting
//   --items-key KEY     read the item registrations from HKEY_LOCAL_MACHINE\KEY
//                       instead of Software\Microsoft\Today\Items
//   --refresh-ms N      ask the items for their heights every N milliseconds
//                       (50 to 60000) instead of every two seconds
//
// "--name=value" works as well as "--name value". Anything else is reported
// and ignored.
#pragma once

#include <string>
#include <vector>

struct HostOptions {
    std::wstring screenshot;
    std::wstring wallpaper;
    std::wstring itemsKey;
    unsigned refreshInterval = 2000;       // milliseconds between the list's refresh queries
    std::vector<std::wstring> complaints;  // one line per argument that was ignored
};

// `arguments` without the program's own name.
HostOptions ParseHostOptions(const std::vector<std::wstring>& arguments);

// The Today wallpaper the user chose: the value "Wall" of
// HKEY_CURRENT_USER\Software\Microsoft\Today, where the editor looks for it
// too; empty when there is none or it is not a usable path.
std::wstring WallpaperSetting();
