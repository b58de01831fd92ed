// The launcher file ".pld" (parameters, tabs and items as tagged fields) and
// its companions: tab pictures ".ppi", item icons ".pii", and the plug-in's
// private icon copy "._ii" used while icons are read on demand.
#pragma once

#include "Records.h"

#define LAUNCHER_FILE_MAGIC 0x09121972u

// Never null: a missing or damaged file gives the defaults and what was read
// before the damage, with at least one tab.
Params* ReadLauncherFile(const wchar_t* pldPath);

// Writes the ".pld", ".ppi" and ".pii" beside each other, all or nothing:
// each is written completely beside its final name, then the three are put
// in place together. When any step fails, the three files are as they were
// before and the result is FALSE.
QOP_API BOOL WriteParams(const wchar_t* pldPath, const Params* params);

// The launcher's data path without extension: the documents folder followed
// by "\qopLauncher\qopLData\qopLauncher", "qopHData" above 128 dpi. Malloc'ed.
wchar_t* LauncherBasePath(void);
