#pragma once
// How far the file that DosCopy copies now is, for a window that shows a long copy.

#include <cstdint>
#include <functional>

namespace os2 {

// While a file is copied (DosCopy), `progress`, when set, learns after each part of it how
// many of its bytes are copied so far. One for the process; an empty function takes it away.
void SetCopyProgress(std::function<void(int64_t bytesOfFile)> progress);

} // namespace os2
