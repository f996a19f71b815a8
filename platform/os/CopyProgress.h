#pragma once
// How far the copy of one file has come, told to the caller that asked for the copy, and
// the caller's way to stop it inside a large file; what the copy could not keep.

#include <cstdint>
#include <functional>

namespace os2 {

struct CopyProgress {
    // Told after each part of the file with the bytes of it copied so far; false stops the
    // copy there (ERROR_INTERRUPT): what was written of it is removed, the target left as
    // it was.
    std::function<bool(int64_t bytesOfFile)> partDone;
    // The bytes of a part: how far a copy goes between two tellings.
    int64_t partBytes = int64_t(8) << 20;
    // Told, of a copy made whole, what it could not keep of its source (os2::CopyNotKept
    // bits, CopyEngine.h): its times, owner or mode, extended attributes.
    std::function<void(unsigned notKept)> notKept;
};

} // namespace os2
