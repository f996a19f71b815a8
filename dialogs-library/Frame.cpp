#include "dialogs-library/Frame.h"
#include "dialogs-library/ImportBinding.h"
#include "dialogs-library/Qordlgs.h"

#include "platform/pm/ExtensionArrows.h"
#include "platform/pm/PmFonts.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

namespace qordlgs {

void EnsureApplication()
{
    if (!QCoreApplication::instance()) {
        // Never freed: the library's application lives as long as the process.
        static int argc = 1;
        static char name[] = "qordlgs";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        pm::UseSystemFont();
        // Its windows' menu bars (the mine game's) with arrows that read no picture file.
        pm::UseArrowStyle();
    }
    // The library's Translate is its own copy: the program's hook does not reach it. The
    // message box's words stay the program's where it installed them.
    qor::InstallTranslateMessageBoxInLibrary();
}

void* FindExport(uint16_t ordinal)
{
    uint32_t count = 0;
    const QorExportEntry* table = QORDLGS_EXPORT_TABLE(&count);
    return FindExportIn(table, count, ordinal);
}

bool BindImports(const uint16_t* ordinals, int count, void** functions, QString* missing)
{
    uint32_t entries = 0;
    const QorExportEntry* table = QORDLGS_EXPORT_TABLE(&entries);
    return BindImportsFrom(table, entries, ordinals, count, functions, missing);
}

} // namespace qordlgs

extern "C" uint16_t DLLVER()
{
    return 1;
}
