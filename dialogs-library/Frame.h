#pragma once
// What every export of the library shares: its own application object when the program has
// none, and no C++ exception across the boundary.

#include <exception>

namespace qordlgs {

// Makes sure a QApplication exists in this process; the library creates its own, once,
// when the calling program has none.
void EnsureApplication();

// Runs an export's body; anything thrown ends the export with `fallback`.
template <typename R, typename F>
R Guarded(R fallback, F&& body) noexcept
{
    try {
        EnsureApplication();
        return body();
    } catch (...) {
        return fallback;
    }
}

template <typename F>
void GuardedVoid(F&& body) noexcept
{
    try {
        EnsureApplication();
        body();
    } catch (...) {
    }
}

} // namespace qordlgs
