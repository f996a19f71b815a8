#pragma once
// A program's imports bound by ordinal through the library's export table: by the library's
// own BindImports for a program that links it, and by a program that loads the library
// itself once it has started.

#include "dialogs-library/Qordlgs.h"

#include <QString>

#include <cstdio>

namespace qordlgs {

// The function of an ordinal in an export table, or nullptr when the table has none.
inline void* FindExportIn(const QorExportEntry* table, uint32_t count, uint16_t ordinal)
{
    for (uint32_t i = 0; i < count; ++i)
        if (table[i].Ordinal == ordinal)
            return table[i].Function;
    return nullptr;
}

// Every ordinal must be in the table; otherwise the program is told which one is missing (a
// message on standard error) and should stop.
inline bool BindImportsFrom(const QorExportEntry* table, uint32_t count, const uint16_t* ordinals, int n,
                            void** functions, QString* missing)
{
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        functions[i] = FindExportIn(table, count, ordinals[i]);
        if (!functions[i]) {
            ok = false;
            const QString text = QStringLiteral("QORDLGS: ordinal %1 is missing").arg(ordinals[i]);
            std::fprintf(stderr, "%s\n", qPrintable(text));
            if (missing)
                *missing = text;
        }
    }
    return ok;
}

} // namespace qordlgs
