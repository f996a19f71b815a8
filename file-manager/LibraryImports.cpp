/*
 * Keeps one table of pointers to the dialogs library's exports and wraps each one as a plain Qt
 * call. The table is bound by ordinal either by an explicit BindLibraryImports or, when the
 * program has asked for it, lazily by the first wrapper call through Imports(). Each wrapper turns
 * its texts into the library's short strings and turns the result back. While an entry is null,
 * the prompt, open-file and folder wrappers return "".
 */
#include "file-manager/LibraryImports.h"

#include "dialogs-library/AboutDialogsCall.h"
#include "dialogs-library/LibraryLoading.h"

#include <iterator>

namespace brenvik {

namespace {

// Set at the program's start: the first call through the table binds it.
bool bindAtFirstCall = false;
// Whether the last binding to the library succeeded.
bool bound = false;

// Every wrapper reads the table through here. The lazy flag is cleared inside BindLibraryImports,
// so the bind is tried once, at the first call, whether or not it succeeds.
const TLibraryImports& Imports()
{
    if (bindAtFirstCall)
        BindLibraryImports();
    return LibraryImports();
}

} // namespace

TLibraryImports& LibraryImports()
{
    // A function-local static: the table exists from its first use, so tests can fill it before
    // any call.
    static TLibraryImports imports;
    return imports;
}

void BindLibraryImportsAtFirstCall()
{
    bindAtFirstCall = true;
}

bool LibraryImportsBound()
{
    return bound;
}

bool BindLibraryImports(QString* missing)
{
    // The flag is dropped before the attempt, so a failed bind is not retried by later calls.
    // `bound` stays false until all four entries are set.
    bindAtFirstCall = false;
    bound = false;
    // The order of this array fixes which index of `functions` each entry is cast from below.
    const uint16_t ordinals[] = {qordlgs::ordQORPROMPTDIALOG, qordlgs::ordQOROPENFILEDIALOG,
                                 qordlgs::ordQORABOUTDIALOGS, qordlgs::ordQORCHOOSEDIRDIALOG};
    void* functions[std::size(ordinals)] = {};
    // On failure the table keeps whatever entries it had before; at the program's start these are
    // all null.
    if (!qordlgs::LoadAndBindImports(ordinals, int(std::size(ordinals)), functions, missing))
        return false;
    TLibraryImports& t = LibraryImports();
    t.QORPROMPTDIALOG = reinterpret_cast<qordlgs::FnQORPROMPTDIALOG>(functions[0]);
    t.QOROPENFILEDIALOG = reinterpret_cast<qordlgs::FnQOROPENFILEDIALOG>(functions[1]);
    t.QORABOUTDIALOGS = reinterpret_cast<qordlgs::FnQORABOUTDIALOGS>(functions[2]);
    t.QORCHOOSEDIRDIALOG = reinterpret_cast<qordlgs::FnQORCHOOSEDIRDIALOG>(functions[3]);
    bound = true;
    return true;
}

QString QorPromptDialog(const QString& Prompt, const QString& Caption, const QString& Default, bool* tooLong)
{
    if (tooLong)
        *tooLong = false;
    const auto call = Imports().QORPROMPTDIALOG;
    if (!call)
        return QString();
    const QorShortString prompt = qordlgs::MakeShort(Prompt);
    const QorShortString caption = qordlgs::MakeShort(Caption);
    const QorShortString initial = qordlgs::MakeShort(Default);
    QorShortString result{};
    // The library returns no result for a text it had to cut; what fit is in `result`.
    const QorShortString* whole = call(&prompt, &caption, &initial, &result);
    // A non-null result is the whole text. Null means either Cancel or a text the library had to
    // cut.
    if (whole)
        return qordlgs::FromShort(whole);
    // A cut text shows as a non-empty `result`; after Cancel it is empty, so *tooLong stays false.
    if (tooLong)
        *tooLong = result.Length > 0;
    // The cut text is returned only to a caller that passed tooLong. Without it, a cut text reads
    // as "", like Cancel.
    return tooLong ? qordlgs::FromShort(&result) : QString();
}

QString QorOpenFileDialog(const QString& Caption, const QString& InitialDir, const QString& Filter)
{
    const auto call = Imports().QOROPENFILEDIALOG;
    if (!call)
        return QString();
    const QorShortString caption = qordlgs::MakeShort(Caption);
    const QorShortString dir = qordlgs::MakeShort(InitialDir);
    const QorShortString filter = qordlgs::MakeShort(Filter);
    QorShortString result{};
    return qordlgs::FromShort(call(&caption, &dir, &filter, &result));
}

uint16_t QorAboutDialogs(const QString& AboutFile, const QString& AuthorsFile, const QString& ThanksFile,
                         const QString& Caption, const QString& ProgramName, const QString& LicenceFile,
                         pm::HPOINTER Icon)
{
    return qordlgs::CallAboutDialogs(Imports().QORABOUTDIALOGS, AboutFile, AuthorsFile, ThanksFile, Caption,
                                     ProgramName, LicenceFile, Icon);
}

uint16_t QorShowProgramAbout(const QString& programFolder, const QString& aboutFile, const QString& programName,
                             pm::HPOINTER icon)
{
    return qordlgs::ShowProgramAbout(Imports().QORABOUTDIALOGS, programFolder, aboutFile, programName, icon);
}

QString QorChooseDirDialog(const QString& Caption, const QString& Prompt)
{
    const auto call = Imports().QORCHOOSEDIRDIALOG;
    if (!call)
        return QString();
    const QorShortString caption = qordlgs::MakeShort(Caption);
    const QorShortString prompt = qordlgs::MakeShort(Prompt);
    QorShortString result{};
    return qordlgs::FromShort(call(&caption, &prompt, &result));
}

} // namespace brenvik
