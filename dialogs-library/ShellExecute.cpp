#include "dialogs-library/ShellExecute.h"

#include "dialogs-library/Frame.h"
#include "dialogs-library/LibraryCalls.h"

#include "platform/os/DirSearch.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "platform/os/SystemActions.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

namespace qordlgs {

namespace {

// As much of a text as a short string holds.
QString CutToShort(const QString& text)
{
    const QorShortString s = MakeShort(text);
    return FromShort(&s);
}

// The program file as the suite names it, or the same name without ".exe" as it is
// installed here.
bool programPresent(const QString& path)
{
    if (os2::IsPresent(path))
        return true;
    return path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && os2::IsPresent(path.chopped(4));
}

} // namespace

os2::APIRET ShellExecuteSession(const QString& PgmName, const QString& WorkDir, const QString& Params, bool NoQuote,
                                uint16_t FgBg, uint16_t PgmControl, uint16_t Related, os2::ULONG* processId)
{
    QString inputs = Params;
    if (!NoQuote && !inputs.isEmpty())
        inputs = CutToShort(QLatin1Char('"') + inputs + QLatin1Char('"'));

    // The program starts in the folder made current below; a session inheriting from the
    // shell would start in the process's own start folder instead.
    os2::STARTDATA data = os2::IndependentStartRecord(PgmName, inputs);
    data.Related = Related;
    data.FgBg = FgBg;
    data.PgmControl = PgmControl;

    os2::ChangeToDirectory(os2::StartFolder(WorkDir));

    os2::ULONG sessionId = 0;
    os2::ULONG pid = 0;
    const os2::APIRET rc = os2::DosStartSession(&data, &sessionId, &pid);
    if (processId)
        *processId = rc == os2::NO_ERROR ? pid : 0;
    return rc;
}

QString StartErrorText(const QString& program, os2::APIRET rc)
{
    return qor::Translate(QStringLiteral("dlgRunErrorProgram"), QStringLiteral("Программа:")) + QLatin1Char(' ')
           + program + QStringLiteral("\r\n")
           + qor::Translate(QStringLiteral("dlgErrorCode"), QStringLiteral("Код ошибки:")) + QLatin1Char(' ')
           + QString::number(rc);
}

QString NuvapOption(const QString& mode)
{
    // Exact and case-sensitive: only the three words the callers pass ask for anything.
    if (mode == u"turnoff")
        return QStringLiteral("/Poweroff-");
    if (mode == u"standby")
        return QStringLiteral("/Standby");
    if (mode == u"suspend")
        return QStringLiteral("/Suspend");
    return QString();
}

QString NuvapPath()
{
    return QorFolder() + QStringLiteral("\\Utils\\Nuvap\\nuvap.exe");
}

void NuvapShutdown(const QString& mode)
{
    const QString option = NuvapOption(mode);
    if (option.isEmpty())
        return;
    // In a session the session turns off: it asks each program about its unsaved work first,
    // then runs the power tool, its countdowns on the screen.
    if (mode == u"turnoff" && os2::HandTurnOffToSession())
        return;
    const QString tool = NuvapPath();
    QString program = tool;
    os2::APIRET rc = os2::ERROR_FILE_NOT_FOUND;
    if (programPresent(tool)) {
        rc = ShellExecuteSession(tool, QString(), option, true, os2::SSF_FGBG_BACK, os2::SSF_CONTROL_INVISIBLE,
                                 os2::SSF_RELATED_INDEPENDENT);
    } else if (mode == u"turnoff") {
        // The system's own shutdown can only power off; it never stands in for sleep.
        program = QStringLiteral("shutdown.exe");
        rc = ShellExecuteSession(program, QString(), QString(), true, os2::SSF_FGBG_BACK, os2::SSF_CONTROL_INVISIBLE,
                                 os2::SSF_RELATED_INDEPENDENT);
    }
    if (rc != os2::NO_ERROR) {
        ShowErrorBox(StartErrorText(program, rc), qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Error")));
        return;
    }
    ShowProgress(qor::Translate(QStringLiteral("dlgPerforming"), QStringLiteral("Performing...")), 20);
}

QString QorFolder()
{
    return qor::HomeFolder();
}

} // namespace qordlgs

using namespace qordlgs;

extern "C" uint32_t _SHELLEXECUTE(const QorShortString* PgmName, const QorShortString* WorkDir,
                                  const QorShortString* Params, bool NoQuote, uint16_t FgBg, uint16_t PgmControl,
                                  uint16_t Related)
{
    return Guarded<uint32_t>(os2::ERROR_INVALID_PARAMETER, [&] {
        return ShellExecuteSession(FromShort(PgmName), FromShort(WorkDir), FromShort(Params), NoQuote, FgBg,
                                   PgmControl, Related);
    });
}

extern "C" uint32_t SHELLEXECUTE(const QorShortString* PgmName, const QorShortString* WorkDir,
                                 const QorShortString* Params, bool NoQuote)
{
    return _SHELLEXECUTE(PgmName, WorkDir, Params, NoQuote, 0, 0, 0);
}

extern "C" uint32_t SHELLEXECUTES(const QorShortString* PgmName, const QorShortString* WorkDir,
                                  const QorShortString* Params)
{
    return _SHELLEXECUTE(PgmName, WorkDir, Params, false, 0, 0, 0);
}

extern "C" void NUVAPSHUTDOWN(const QorShortString* Mode)
{
    GuardedVoid([&] { NuvapShutdown(FromShort(Mode)); });
}

extern "C" QorShortString* QORFOLDER(QorShortString* result)
{
    if (!result)
        return result;
    result->Length = 0;
    GuardedVoid([&] {
        // Other programs get the home folder as QOR_HOME names it, a closing "\" too (the
        // suite's own joins go without it).
        QString folder = QorFolder();
        const QByteArray set = qgetenv("QOR_HOME");
        if (set.endsWith('\\') && !folder.endsWith(u'\\'))
            folder += u'\\';
        ToShort(folder, result);
    });
    return result;
}
