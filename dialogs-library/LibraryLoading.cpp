/*
 * Loads libqordlgs.so once per process and binds ordinals through its export table.
 * BindAfterFirstFrame puts that binding off until the window's first paint, or LibraryLatestMs
 * later, and ends the event loop with status 1 when binding fails.
 */
#include "dialogs-library/LibraryLoading.h"

#include "platform/os/Modules.h"
#include "platform/pm/AfterFirstPaint.h"

#include <QCoreApplication>

#include <cstdio>

namespace qordlgs {

namespace {

// The longest the library waits for the window's first paint.
constexpr int LibraryLatestMs = 1000;

struct TLoadedLibrary {
    os2::HMODULE module = nullptr;
    QString error;
};

const TLoadedLibrary& LoadedLibrary()
{
    // The function-local static makes the load run once. A failed load is kept with its error text
    // and is never tried again.
    static const TLoadedLibrary library = [] {
        TLoadedLibrary loaded;
        os2::DosLoadModule(&loaded.error, QStringLiteral("libqordlgs.so"), &loaded.module);
        return loaded;
    }();
    return library;
}

} // namespace

bool LoadAndBindImports(const uint16_t* ordinals, int count, void** functions, QString* missing)
{
    const TLoadedLibrary& library = LoadedLibrary();
    void* exportTable = nullptr;
    if (os2::DosQueryProcAddr(library.module, "QORDLGS_EXPORT_TABLE", &exportTable) != os2::NO_ERROR) {
        // When the module did not load, the loader's own error is reported; when it loaded, the
        // missing table is named instead.
        const QString text = library.module ? QStringLiteral("libqordlgs.so has no export table") : library.error;
        std::fprintf(stderr, "%s\n", qPrintable(text));
        if (missing)
            *missing = text;
        return false;
    }
    uint32_t entries = 0;
    // The table symbol is a function: called, it returns the address of the entries and writes
    // their count into entries.
    const QorExportEntry* table = reinterpret_cast<decltype(&QORDLGS_EXPORT_TABLE)>(exportTable)(&entries);
    return BindImportsFrom(table, entries, ordinals, count, functions, missing);
}

void BindAfterFirstFrame(QWidget* window, std::function<bool()> bind, const char* program)
{
    (new pm::TAfterFirstPaint(window, [bind = std::move(bind), program] {
        if (!bind()) {
            std::fprintf(stderr, "%s: cannot go on without the dialogs library\n", program);
            QCoreApplication::exit(1);
        }
    }))->Start(LibraryLatestMs);
}

} // namespace qordlgs
