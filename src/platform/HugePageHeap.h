#pragma once
// The world's records are spread over a couple of hundred megabytes, and every step walks most of
// them: laid in 4 KB pages, the walks miss the processor's address cache again and again, and in a
// virtual machine each miss costs twice over. The C library lays its heap in 2 MB pages where the
// system gives them on request, but only when asked before the program starts (its tunables are
// read from the environment by the loader). So the game, at the top of main, starts itself once more
// with that request added.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Process {

// What the C library's tunables should say for the heap to ask for huge pages, given what they say now
// (`tunables`, null when unset) and the system's huge-page mode (the text of
// /sys/kernel/mm/transparent_hugepage/enabled, the chosen mode in brackets). Nothing when no change is
// wanted: the system gives huge pages to every region or to none, or the tunables already choose
// for the heap (a player's own choice, and the mark that this run is the one started again).
std::optional<std::string> TunablesForHugePageHeap(const char* tunables, std::string_view hugePageMode);

// Whether the heap's mapping in the text of /proc/self/smaps is advised to take huge pages ("hg"
// among the VmFlags of a "[heap]" entry), and where its first entry starts. Nothing when the text
// has no heap entry.
struct HeapMapping {
    std::uintptr_t start = 0;
    bool advisedHuge = false;
};
std::optional<HeapMapping> HeapMappingOf(std::string_view smaps);

// Starts this program again, in the same process with the same arguments, with the heap's request
// added, when TunablesForHugePageHeap wants it. Not under a memory checker or sanitizer, whose own
// allocators ignore the request. Returns when it did not start again (or could not); call it first in
// main, before any thread starts.
//
// In the run started again, some C libraries still leave the heap in small pages: the one of this
// system reads the mode file into a buffer it never ends, so its check of the mode depends on a stray
// byte of the stack, and it fails when the first allocation comes from the C++ library's start (as
// here). When the heap's mapping shows no advice, the heap is laid out here instead: a reserve of
// address space at its top (backed only when touched), allocations up to 32 MB taken from it rather
// than mapped apart, and the whole advised for huge pages once.
void PreferHugePageHeap();

// Whether this run's heap asks for huge pages (for the log).
bool HeapAsksForHugePages();

} // namespace Process
