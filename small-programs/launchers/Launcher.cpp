// Kelmo and Verrin: each opens one dialog of libqordlgs.so and ends when it closes. The
// build chooses the export (LAUNCHER_ORDINAL). The dialog, its message loop and its
// application object all belong to the library.
#include "dialogs-library/Qordlgs.h"

#include <cstdio>

namespace {

using FnDialog = void (*)();

} // namespace

int main(int, char** argv)
{
    const uint16_t ordinals[] = {LAUNCHER_ORDINAL};
    void* functions[1] = {};
    // The library is linked, so the loader refuses to start without it; an export it
    // lacks is refused here, before anything is shown.
    if (!qordlgs::BindImports(ordinals, 1, functions, nullptr)) {
        std::fprintf(stderr, "%s: cannot start, libqordlgs.so lacks an export it needs\n", argv[0]);
        return 1;
    }
    reinterpret_cast<FnDialog>(functions[0])();
    return 0;
}
