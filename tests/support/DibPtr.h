// A picture of the library's held by a test: freed through the library's own
// FreeDIB when the test lets go of it.
#pragma once

#include "Dib.h"

#include <memory>

struct DibDeleter {
    void operator()(DIB* dib) const { FreeDIB(dib); }
};
using DibPtr = std::unique_ptr<DIB, DibDeleter>;
