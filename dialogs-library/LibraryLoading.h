#pragma once
// libqordlgs.so for a program that does not link it: the program shows its window without
// the library and loads it once the first frame is on the screen, or at its first call to it
// before then. It binds the exports it calls by ordinal through the library's export table.

#include "dialogs-library/ImportBinding.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace qordlgs {

// Loads the library the first time it is asked (beside the platform library, else where the
// system's loader looks; once loaded it stays) and finds each ordinal in its export table.
// False, with why on standard error and in *missing, when it cannot be loaded, has no export
// table or lacks an ordinal.
bool LoadAndBindImports(const uint16_t* ordinals, int count, void** functions, QString* missing = nullptr);

// The program's binding once `window`'s first frame is on the screen, or a second after it
// was shown without one (a screen that is off): when `bind` fails (it has told why), the
// program says it cannot go on and its event loop ends with status 1.
void BindAfterFirstFrame(QWidget* window, std::function<bool()> bind, const char* program);

// A program's import table, bound at its first use or when the program binds it (Bind),
// whichever comes first. Given a table instead of a binder, it is that table as it is: bound
// already, filled with fakes, or empty (each call through an empty entry answers as a
// cancelled dialog).
template <typename Table>
class TImportsAtFirstUse {
public:
    using Binder = bool (*)(Table* table, QString* missing);

    TImportsAtFirstUse(const Table& table = Table()) : m_table(table) {}
    static TImportsAtFirstUse Later(Binder binder)
    {
        TImportsAtFirstUse imports;
        imports.m_binder = binder;
        return imports;
    }

    const Table& Get()
    {
        Bind(nullptr);
        return m_table;
    }

    // Whether the table is bound: the binder runs once, and a table that could not be bound
    // stays empty.
    bool Bind(QString* missing)
    {
        if (m_binder && !m_tried) {
            m_tried = true;
            Table bound;
            m_bound = m_binder(&bound, missing);
            if (m_bound)
                m_table = bound;
        } else if (m_binder && !m_bound && missing) {
            *missing = QStringLiteral("libqordlgs.so could not be bound");
        }
        return !m_binder || m_bound;
    }

private:
    Table m_table;
    Binder m_binder = nullptr;
    bool m_tried = false;
    bool m_bound = false;
};

} // namespace qordlgs
