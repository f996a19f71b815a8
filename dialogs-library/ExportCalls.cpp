/*
 * Calls other exports of this library by looking each one up by ordinal in the export table. The
 * QString arguments are converted to short strings, the function is called, and any returned short
 * string is converted back. When an ordinal is absent, each wrapper answers with its own fallback
 * instead of calling.
 */
#include "dialogs-library/ExportCalls.h"

#include "dialogs-library/QorShortString.h"
#include "dialogs-library/Qordlgs.h"

#include "settings/Settings.h"

namespace qordlgs {

namespace {

// The binary forms of the exports (push order, the caller's result buffer last).
using FnMessageBoxOk = uint16_t (*)(const QorShortString* Text, const QorShortString* Caption, uint32_t Icon);
using FnPromptDialog = QorShortString* (*)(const QorShortString* Prompt, const QorShortString* Caption,
                                           const QorShortString* Default, QorShortString* Result);
using FnShellExecute = uint32_t (*)(const QorShortString* PgmName, const QorShortString* WorkDir,
                                    const QorShortString* Params, bool NoQuote);
using FnQorFolder = QorShortString* (*)(QorShortString* Result);

// Casts the table's untyped pointer to the export's signature; a missing ordinal stays nullptr, so
// callers can test for it.
template <typename Fn>
Fn exportOf(uint16_t ordinal)
{
    return reinterpret_cast<Fn>(FindExport(ordinal));
}

} // namespace

void CallMessageBoxOk(const QString& text, const QString& caption, uint32_t icon)
{
    if (auto box = exportOf<FnMessageBoxOk>(ordQORMESSAGEBOXOK)) {
        const QorShortString t = MakeShort(text);
        const QorShortString c = MakeShort(caption);
        // The returned value is dropped; when the export is missing, nothing is shown.
        box(&t, &c, icon);
    }
}

QString CallPromptDialog(const QString& prompt, const QString& caption, const QString& defaultText)
{
    auto dialog = exportOf<FnPromptDialog>(ordQORPROMPTDIALOG);
    if (!dialog)
        return QString();
    const QorShortString p = MakeShort(prompt);
    const QorShortString c = MakeShort(caption);
    const QorShortString d = MakeShort(defaultText);
    // A zeroed buffer that the export writes into; the text is read back from the pointer the
    // export returns.
    QorShortString result{};
    return FromShort(dialog(&p, &c, &d, &result));
}

uint32_t CallShellExecute(const QString& program, const QString& workDir, const QString& params, bool noQuote)
{
    auto start = exportOf<FnShellExecute>(ordSHELLEXECUTE);
    if (!start)
        return 1;
    const QorShortString p = MakeShort(program);
    const QorShortString w = MakeShort(workDir);
    const QorShortString a = MakeShort(params);
    // noQuote is passed through to the export unchanged.
    return start(&p, &w, &a, noQuote);
}

QString CallQorFolder()
{
    auto folder = exportOf<FnQorFolder>(ordQORFOLDER);
    if (!folder)
        return qor::HomeFolder();
    QorShortString result{};
    return FromShort(folder(&result));
}

} // namespace qordlgs
