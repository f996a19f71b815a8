// Program starts: every program the window starts (items, tools, the menus' entries, the
// copier, the picture converter, a new window) goes through RunProgram as a session; a
// failed start is reported in the window's own message box when general.cfg asks for it.
#include "file-manager/MainForm.h"

#include "file-manager/OpeningRules.h"

#include "controls/XplorBtn.h"
#include "linked-dialogs/MsgDlg.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"

namespace brenvik {

namespace {

// The copier reports its own troubles; its failed starts are never shown here.
bool IsCopier(const QString& Exe)
{
    return NameOf(Exe) == u"sorvak.exe";
}

// One parameter as one argument: between double quotes, or, where quotes inside would
// split it so, in the form the system's rule gives back whole; none when there is no such
// form.
std::optional<QString> OneParameter(const QString& param)
{
    const QString wrapped = u'"' + param + u'"';
    if (os2::SplitArguments(wrapped) == QStringList{param})
        return wrapped;
    return os2::QuoteArgument(param);
}

} // namespace

bool TMainForm::RunIndependent(const QString& Exe, const QString& Dir, const QString& Params, bool NoQuote)
{
    return RunProgram(Exe, Dir, Params, NoQuote, os2::SSF_FGBG_FORE, os2::SSF_CONTROL_VISIBLE,
                      os2::SSF_RELATED_INDEPENDENT);
}

bool TMainForm::RunProgram(const QString& Exe, const QString& Dir, const QString& Params, bool NoQuote,
                           uint16_t FgBg, uint16_t Control, uint16_t Related, os2::ULONG* ProcessId,
                           const QString& Environment)
{
    if (ProcessId)
        *ProcessId = 0;
    // One parameter reaches the program whole, blanks and quotes included; one that no
    // parameter text can carry is refused rather than passed split or altered. Nothing is
    // cut at 255 characters either: a cut path names another file.
    QString params = Params;
    if (!NoQuote && !params.isEmpty()) {
        const std::optional<QString> quoted = OneParameter(params);
        if (!quoted) {
            ReportStartError(Exe, os2::ERROR_INVALID_PARAMETER);
            return true;
        }
        params = *quoted;
    }

    os2::STARTDATA data = os2::IndependentStartRecord(Exe, params);
    data.Related = Related;
    data.FgBg = FgBg;
    data.PgmControl = Control;
    data.Environment = Environment;

    QString dir = Dir;
    // "C:\DATA\" becomes "C:\DATA"; a drive root keeps its "\".
    if (dir.size() > 3)
        dir.chop(1);
    os2::ChangeToDirectory(dir);
    os2::APIRET rc = os2::DosStartSession(&data, nullptr, ProcessId);
    if (rc == os2::ERROR_FILE_NOT_FOUND) {
        // Once more from the program's own folder, for a program named relative to it.
        dir = FolderPartOf(Exe);
        dir.chop(1);
        os2::ChangeToDirectory(dir);
        rc = os2::DosStartSession(&data, nullptr, ProcessId);
    }
    // Back at the listed folder (MainFormListing.cpp), whatever folder the start needed.
    os2::ChangeToDirectory(CurrentFolder);
    if (rc != os2::NO_ERROR)
        ReportStartError(Exe, rc);
    return true;
}

std::optional<QString> TMainForm::StartParameters(const QString& Exe, const QStringList& Arguments)
{
    std::optional<QString> text = os2::QuoteArguments(Arguments);
    if (!text)
        ReportStartError(Exe, os2::ERROR_INVALID_PARAMETER);
    return text;
}

void TMainForm::ReportStartError(const QString& Exe, os2::APIRET rc)
{
    if (IsCopier(Exe))
        return;
    const QImage glyph = bNewWindow->Glyph();
    qor::ReportFailedStart(this, Exe, rc, &glyph);
}

uint16_t TMainForm::ExecMsgDlgMainColor(const QString& Text, const QString& Caption, const QImage* Glyph)
{
    return qor::ExecMsgDlgOwnerColor(this, Text, Caption, Glyph);
}

} // namespace brenvik
