// A program with one fault on request, for the test of the test build's sanitizers:
//   qor_sanitizer_probe clean | leak | library-leak | overflow | undefined
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

void* volatile kept; // keeps the compiler from removing an allocation, not the leak check

[[gnu::noinline]] void leak()
{
    kept = std::malloc(24);
    kept = nullptr;
}

// A pattern fontconfig allocates and nobody frees: a leak inside the library.
[[gnu::noinline]] bool leakInFontconfig()
{
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW);
    auto create = library ? reinterpret_cast<void* (*)()>(dlsym(library, "FcPatternCreate")) : nullptr;
    if (!create)
        return false;
    kept = create();
    kept = nullptr;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* what = argc > 1 ? argv[1] : "clean";
    if (!std::strcmp(what, "leak")) {
        leak();
    } else if (!std::strcmp(what, "library-leak")) {
        if (!leakInFontconfig())
            return 2;
    } else if (!std::strcmp(what, "overflow")) {
        int* block = new int[2];
        volatile int index = 2;
        std::printf("%d\n", block[index]);
        delete[] block;
    } else if (!std::strcmp(what, "undefined")) {
        volatile int big = INT_MAX;
        std::printf("%d\n", big + 1);
    } else if (std::strcmp(what, "clean")) {
        return 2;
    }
    return 0;
}
