#include "dialogs-library/LibraryCalls.h"

#include "dialogs-library/QorShortString.h"
#include "dialogs-library/Qordlgs.h"

#include <cstdint>

namespace qordlgs {

namespace {

// The binary forms of the three exports (push order, caller's result buffer last).
using FnMessageBoxOk = uint16_t (*)(const QorShortString* Text, const QorShortString* Caption, uint32_t Icon);
using FnShowProgress = void (*)(const QorShortString* Text, int16_t Seconds);
using FnOpenFileDialog = QorShortString* (*)(const QorShortString* Caption, const QorShortString* InitialDir,
                                             const QorShortString* Filter, QorShortString* result);

} // namespace

void ShowErrorBox(const QString& text, const QString& caption)
{
    if (auto box = reinterpret_cast<FnMessageBoxOk>(FindExport(ordQORMESSAGEBOXOK))) {
        const QorShortString t = MakeShort(text);
        const QorShortString c = MakeShort(caption);
        box(&t, &c, 0);
    }
}

void ShowProgress(const QString& text, int seconds)
{
    if (auto progress = reinterpret_cast<FnShowProgress>(FindExport(ordSHOWPROGRESSS))) {
        const QorShortString t = MakeShort(text);
        progress(&t, int16_t(seconds));
    }
}

bool OpenFileDialog(const QString& caption, const QString& initialDir, const QString& filter, QString* path)
{
    // Found at run time: while the library carries no open-file dialog (ordinal 7), the run
    // dialog's browse button does nothing.
    auto open = reinterpret_cast<FnOpenFileDialog>(FindExport(ordQOROPENFILEDIALOG));
    if (!open)
        return false;
    const QorShortString c = MakeShort(caption);
    const QorShortString d = MakeShort(initialDir);
    const QorShortString f = MakeShort(filter);
    QorShortString result{};
    open(&c, &d, &f, &result);
    *path = FromShort(&result);
    return true;
}

} // namespace qordlgs
