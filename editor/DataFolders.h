// The arrangement of the launcher data folders after installation ("/i").
// The installer delivers a fresh launcher for each density into the data
// root as "~qopLData\" and "~qopHData\"; the one of this screen's density
// becomes the live launcher unless the user already has a complete one, the
// other is removed, and so is the meter set of the other density.
#pragma once

#include <string>

struct DataFolderPlaces {
    std::wstring dataRoot;  // documents folder + "\qopLauncher\"
    std::wstring appPath;   // the program folder, with its trailing "\"
    bool highDensity = false;
};

// Every step ignores failures: what cannot be deleted, removed or moved
// stays as it is.
void ArrangeDataFolders(const DataFolderPlaces& places);

// Deletes the files of appPath + "Meters\" + set + "\" and of its
// sub-folders (its Pictures) and removes those folders; set is "Led-32" or
// "Led-64". A link to a folder is removed, never followed.
void RemoveMeterSet(const std::wstring& appPath, const std::wstring& set);
