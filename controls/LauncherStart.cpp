/*
 * Reads launchers in the locale of the suite's translations and starts their programs. A launcher
 * not marked executable is started only after the user is asked first. OpenLauncherAsking reads
 * the launcher once, and both the question and the start use that one reading, so the command
 * named to the user is the command started.
 */
#include "controls/LauncherStart.h"

#include "platform/os/Paths.h"
#include "platform/os/HostNames.h"
#include "platform/pm/MessageBox.h"
#include "settings/Translate.h"

namespace qor {

os2::TLauncher ReadShownLauncher(const QString& os2Path)
{
    return os2::ReadLauncher(os2Path, TranslationLocale());
}

TLauncherOutcome OpenLauncherAsking(const QString& os2Path, QWidget* owner)
{
    TLauncherOutcome outcome;
    const os2::TLauncher launcher = ReadShownLauncher(os2Path);
    // An entry of some other kind is reported as NoApplication. Any kind besides Application,
    // including a file that did not read, returns just below with the outcome as set so far.
    if (launcher.Launch == os2::TLauncher::Other)
        outcome.Outcome = TLauncherOutcome::NoApplication;
    if (launcher.Launch != os2::TLauncher::Application)
        return outcome;
    const QString name = os2::NamePartOf(os2Path);
    // An empty application name falls back to the file's own name part, which is also what the
    // question shows.
    outcome.Program = launcher.App.Name.isEmpty() ? name : launcher.App.Name;
    if (!launcher.Executable) {
        const pm::TMsgDlgBtn answer = pm::MessageBox(
            Translate(QStringLiteral("bkRunLauncher"),
                      QStringLiteral("%1 запускает программу «%2» (%3), но не помечен как разрешённый к запуску. "
                                     "Запускайте его, только если доверяете его источнику. Запустить?"))
                // Its name is its own writing: what it runs is shown beside it.
                .arg(os2::ShownName(name), os2::ShownName(outcome.Program), os2::ShownName(launcher.Command)),
            pm::mtWarning, pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbNo) | pm::ButtonSet(pm::mbCancel), owner,
            {{Translate(QStringLiteral("bkRunScript"), QStringLiteral("~Запустить")),
              Translate(QStringLiteral("bkOpenScript"), QStringLiteral("~Открыть")),
              Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена"))},
             pm::mbCancel});
        // The Open button answers mbNo and yields OpenAsText; Cancel, or any answer other than
        // Yes, yields NotStarted with nothing run.
        if (answer == pm::mbNo) {
            outcome.Outcome = TLauncherOutcome::OpenAsText;
            return outcome;
        }
        if (answer != pm::mbYes) {
            outcome.Outcome = TLauncherOutcome::NotStarted;
            return outcome;
        }
    }
    outcome.Result = os2::StartLauncher(launcher);
    // Started only when StartLauncher returns NO_ERROR; any other code is kept in Result beside
    // Failed.
    outcome.Outcome = outcome.Result == os2::NO_ERROR ? TLauncherOutcome::Started : TLauncherOutcome::Failed;
    return outcome;
}

} // namespace qor
