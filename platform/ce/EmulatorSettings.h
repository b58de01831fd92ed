// State of the emulated device: readings and switches that tests and demos
// set under one registry key of the stand-in's own,
// HKCU\Software\qopLauncher\Emulator, one subkey per area (for example
// "Power"). Every call reads the registry afresh, so a change made by another
// process takes effect at once.
#pragma once

#include <windows.h>

#define EMULATOR_KEY L"Software\\qopLauncher\\Emulator"

// The DWORD `name` under EMULATOR_KEY\area. False when the key or the value
// is missing, or the value is not a 4-byte REG_DWORD (such a value is
// ignored rather than misread).
bool ReadEmulatorDword(const wchar_t* area, const wchar_t* name, DWORD* value);

// Stores the DWORD `name` under EMULATOR_KEY\area, creating the key; for
// stand-ins whose calls change device state that later calls read back.
bool WriteEmulatorDword(const wchar_t* area, const wchar_t* name, DWORD value);
