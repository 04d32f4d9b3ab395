#pragma once
// The world's records are spread over a couple of hundred megabytes, and every step walks most of
// them: laid in 4 KB pages, the walks miss the processor's address cache again and again, and in a
// virtual machine each miss costs twice over. The C library lays its heap in 2 MB pages where the
// system gives them on request, but only when asked before the program starts (its tunables are
// read from the environment by the loader). So the game, at the top of main, starts itself once more
// with that request added.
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

// Starts this program again, in the same process with the same arguments, with the heap's request
// added, when TunablesForHugePageHeap wants it. Not under a memory checker or sanitizer, whose own
// allocators ignore the request. Returns when it did not start again (or could not); call it first in
// main, before any thread starts.
void PreferHugePageHeap();

// Whether this run's heap asks for huge pages (for the log).
bool HeapAsksForHugePages();

} // namespace Process
