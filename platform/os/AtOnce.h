#pragma once
// Many independent requests to the system at once, on a few threads: a folder of many
// entries costs mostly the system's answers about each (its state, its first bytes).

#include <functional>

namespace os2 {

// Runs work(0) .. work(count - 1), each once, and returns when all are done. Fewer than
// `fewest` items, or a process that may run on one processor only, run on the calling
// thread alone; more on one thread for each processor the process may run on, at most
// four. `work` must be safe to run on several threads for different items.
void ForEachAtOnce(int count, const std::function<void(int)>& work, int fewest = 64);

} // namespace os2
