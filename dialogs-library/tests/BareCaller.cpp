// A program without an application object that calls the library, as the launchers do:
// the library makes its own application, once. Argument: the library's path.
#include "dialogs-library/Qordlgs.h"

#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    auto table = reinterpret_cast<const QorExportEntry* (*)(uint32_t*)>(dlsym(library, "QORDLGS_EXPORT_TABLE"));
    uint32_t count = 0;
    const QorExportEntry* entries = table ? table(&count) : nullptr;
    qordlgs::FnSHOWPROGRESSS progress = nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].Ordinal == qordlgs::ordSHOWPROGRESSS)
            progress = reinterpret_cast<qordlgs::FnSHOWPROGRESSS>(entries[i].Function);
    if (!progress)
        return 4;
    QorShortString text{};
    text.Length = 4;
    std::memcpy(text.Text, "Wait", 4);
    // Twice: a second application object would abort the process.
    progress(&text, 0);
    progress(&text, 0);
    return 0;
}
