// Bounds shared by the icon readers.
#pragma once

#include <stddef.h>

// Icon, program and library files longer than this are not read into memory.
constexpr size_t kMaxIconSourceFileBytes = size_t(64) << 20;
