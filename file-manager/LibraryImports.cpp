#include "file-manager/LibraryImports.h"

#include "dialogs-library/AboutDialogsCall.h"

#include <iterator>

namespace brenvik {

TLibraryImports& LibraryImports()
{
    static TLibraryImports imports;
    return imports;
}

bool BindLibraryImports(QString* missing)
{
    const uint16_t ordinals[] = {qordlgs::ordQORPROMPTDIALOG, qordlgs::ordQOROPENFILEDIALOG,
                                 qordlgs::ordQORABOUTDIALOGS, qordlgs::ordQORCHOOSEDIRDIALOG};
    void* functions[std::size(ordinals)] = {};
    if (!qordlgs::BindImports(ordinals, int(std::size(ordinals)), functions, missing))
        return false;
    TLibraryImports& t = LibraryImports();
    t.QORPROMPTDIALOG = reinterpret_cast<qordlgs::FnQORPROMPTDIALOG>(functions[0]);
    t.QOROPENFILEDIALOG = reinterpret_cast<qordlgs::FnQOROPENFILEDIALOG>(functions[1]);
    t.QORABOUTDIALOGS = reinterpret_cast<qordlgs::FnQORABOUTDIALOGS>(functions[2]);
    t.QORCHOOSEDIRDIALOG = reinterpret_cast<qordlgs::FnQORCHOOSEDIRDIALOG>(functions[3]);
    return true;
}

QString QorPromptDialog(const QString& Prompt, const QString& Caption, const QString& Default, bool* tooLong)
{
    if (tooLong)
        *tooLong = false;
    const auto call = LibraryImports().QORPROMPTDIALOG;
    if (!call)
        return QString();
    const QorShortString prompt = qordlgs::MakeShort(Prompt);
    const QorShortString caption = qordlgs::MakeShort(Caption);
    const QorShortString initial = qordlgs::MakeShort(Default);
    QorShortString result{};
    // The library returns no result for a text it had to cut; what fit is in `result`.
    const QorShortString* whole = call(&prompt, &caption, &initial, &result);
    if (whole)
        return qordlgs::FromShort(whole);
    if (tooLong)
        *tooLong = result.Length > 0;
    return tooLong ? qordlgs::FromShort(&result) : QString();
}

QString QorOpenFileDialog(const QString& Caption, const QString& InitialDir, const QString& Filter)
{
    const auto call = LibraryImports().QOROPENFILEDIALOG;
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
    return qordlgs::CallAboutDialogs(LibraryImports().QORABOUTDIALOGS, AboutFile, AuthorsFile, ThanksFile, Caption,
                                     ProgramName, LicenceFile, Icon);
}

QString QorChooseDirDialog(const QString& Caption, const QString& Prompt)
{
    const auto call = LibraryImports().QORCHOOSEDIRDIALOG;
    if (!call)
        return QString();
    const QorShortString caption = qordlgs::MakeShort(Caption);
    const QorShortString prompt = qordlgs::MakeShort(Prompt);
    QorShortString result{};
    return qordlgs::FromShort(call(&caption, &prompt, &result));
}

} // namespace brenvik
