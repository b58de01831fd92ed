// Counts what a loaded module allocates: its calls to the C runtime's and
// the heap's allocators and to the GDI calls that make objects (pictures,
// device contexts, regions, pens, brushes, fonts). The module's import table
// entries for them are pointed at counting stand-ins that call the real
// functions; the entries are put back when the counter goes.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

class AllocationCounter {
  public:
    explicit AllocationCounter(HMODULE module);
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // How many of the counted functions the module imports and that were
    // redirected: a module that imports none of them proves nothing.
    int redirected() const { return (int)patched_.size(); }

    void Reset();
    int Total() const;
    // The calls since the last Reset, by function name, as "name xN, ...".
    std::string Calls() const;

  private:
    struct Patch {
        void** entry;
        void* original;
    };
    std::vector<Patch> patched_;
};
