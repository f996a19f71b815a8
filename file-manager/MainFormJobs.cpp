// File jobs: copy, move and delete of the case (or the current item) and the case's paste,
// written as the copier's job list and handed to the copier. A move that is renames alone
// (one file system, no name taken) needs no copier: it is done here at once, by the rule
// the copier's own renames follow (os2::MoveByRenaming), and the folder listed again.
//
// Each list is a new file of the user's private temporary folder, named to the copier in
// its environment; the copier takes it for itself and deletes it when done. The case is
// emptied only once the copier has started: a list that cannot be written, or a copier
// that does not start, is reported and the case stays for another try. The folder is
// listed again when the copier's process ends, keeping the selected item.
#include "file-manager/MainForm.h"

#include "file-manager/JobList.h"
#include "file-manager/LibraryImports.h"
#include "file-manager/SessionWaits.h"
#include "linked-dialogs/MsgDlg.h"
#include "linked-dialogs/TrashDialog.h"

#include "controls/ListBox.h"
#include "controls/PathTokens.h"
#include "controls/XplorBtn.h"
#include "platform/os/HostNames.h"
#include "platform/os/MoveByRenaming.h"
#include "platform/os/Paths.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/os/Sessions.h"
#include "platform/os/Trash.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace brenvik {

namespace {

QString Tr(const char* key, const char* text)
{
    return qor::Translate(QLatin1String(key), QString::fromUtf8(text));
}

QString CopyingTitle()
{
    return Tr("dlgCopying", "Копирование");
}

QString MovingTitle()
{
    return Tr("dlgMoving", "Перемещение");
}

QString DeletingTitle()
{
    return Tr("dlgDeleting", "Удаление");
}

QString ErrorCaption()
{
    return Tr("dlgError", "Ошибка");
}

} // namespace

void TMainForm::PrepareJobs() {}

QString TMainForm::CurrentItemPath() const
{
    const int32_t current = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    return current < 0 ? QString() : CurrentFolder + vFiles->GetItem(current)->Text;
}

void TMainForm::RunSingleOrCaseJob(const QString& Op, const QString& Title)
{
    // The current item stands in for an empty case only for this job: when the job does
    // not start, the next command must not find it in the case.
    QString added;
    if (CaseList()->Count() == 0) {
        added = CurrentItemPath();
        CaseList()->Add(added);
    }
    RunFileJob(Op, Title);
    if (!added.isEmpty() && CaseList()->Count() == 1 && CaseList()->ItemText(0) == added && !m_gatheringJob)
        CaseList()->ClearItems();
}

void TMainForm::CopyOrMove(const QString& Op, const QString& Title)
{
    if (vFiles->GetCount() == 0 && CaseList()->Count() == 0)
        return;
    if (CaseList()->Count() == 0 && CurrentItemPath().isEmpty())
        return;
    const QString answer = QorChooseDirDialog(Title, Tr("dlgChooseDest", "Choose destination folder:"));
    if (!answer.isEmpty()) {
        // A chosen drive root ends with "\" already.
        JobDestination = qor::AddBackslash(answer);
        RunSingleOrCaseJob(Op, Title);
    }
    activateWindow();
}

void TMainForm::bCopyOnClick()
{
    CopyOrMove(JobCopy, CopyingTitle());
}

void TMainForm::bMoveOnClick()
{
    CopyOrMove(JobMove, MovingTitle());
}

void TMainForm::bDeleteOnClick()
{
    DeleteItems(false);
}

void TMainForm::vFilesOnDeleteKey()
{
    DeleteItems(true);
}

QStringList TMainForm::DeletedEntries()
{
    if (CaseList()->Count() > 0)
        return CaseEntries();
    const QString current = vFiles->GetCount() > 0 ? CurrentItemPath() : QString();
    return current.isEmpty() ? QStringList() : QStringList{current};
}

bool TMainForm::AskDelete(const QString& Question, bool ForGood)
{
    const QImage glyph = bDelete->Glyph();
    const QString text = QStringLiteral("\r\n") + Question;
    const QString caption = Tr("dlgAffirmate", "Подтвердите") + u' ' + DeletingTitle();
    // A Return typed by habit never deletes for good.
    return (ForGood ? qor::AskForGoodOwnerColor(this, text, caption, &glyph) : ExecMsgDlgMainColor(text, caption, &glyph)) == 0;
}

void TMainForm::DeleteItems(bool AlwaysAsk)
{
    const QStringList entries = DeletedEntries();
    if (entries.isEmpty())
        return;
    MoveEntriesToTrash(entries, CaseList()->Count() > 0, AlwaysAsk);
    activateWindow();
}

void TMainForm::mDelForGoodOnClick()
{
    const QStringList entries = DeletedEntries();
    if (entries.isEmpty())
        return;
    // Nothing goes for good without the user saying so, whatever general.cfg says.
    if (AskDelete(Tr("dlgDeleteForGood", "Удалить навсегда:") + u' ' + qor::DeletedObjectsText(entries) + u'?', true)) {
        JobDestination.clear();
        RunSingleOrCaseJob(JobDelete, DeletingTitle());
    }
    activateWindow();
}

void TMainForm::mTrashOnClick()
{
    if (!m_trashForm) {
        m_trashForm = new qor::TTrashForm(this);
        // What went back shows in the list once the view closes, if the folder's watch has
        // not shown it already.
        connect(m_trashForm, &QDialog::finished, this, [this] {
            if (m_trashForm->Changed())
                ListKeepingSelection();
        });
    } else if (!m_trashForm->isVisible()) {
        m_trashForm->LoadEntries();
    }
    m_trashForm->show();
    m_trashForm->raise();
    m_trashForm->activateWindow();
}

void TMainForm::MoveEntriesToTrash(const QStringList& Entries, bool FromCase, bool AlwaysAsk)
{
    qor::TTrashMoveDialogs dialogs;
    dialogs.Ask = [this](const QString& question) { return AskDelete(question); };
    dialogs.AskForGood = [this](const QString& question) { return AskDelete(question, true); };
    dialogs.Tell = [this](const QString& text) { ReportJobFailure(JobDelete, text); };
    dialogs.Moved = [&](const qor::TTrashMoves& moves) {
        // The case keeps what is still where it was, for another try.
        if (FromCase) {
            CaseList()->ClearItems();
            for (const QString& entry : moves.Failed + moves.NoTrash)
                CaseList()->Add(entry);
        }
        ListKeepingSelection();
    };
    // The deletion of a case is always asked.
    const qor::TTrashMoves moves = qor::MoveToTrashAsking(Entries, AlwaysAsk || FromCase, dialogs);
    QStringList noTrash = moves.NoTrash;
    const QStringList& failed = moves.Failed;
    if (!noTrash.isEmpty()
        && !AskDelete(qor::DeletedObjectsText(noTrash) + u' '
                          + Tr("dlgNoTrash", "нельзя переместить в Корзину: на этом диске её нет. Удалить навсегда?"),
                      true))
        noTrash.clear();
    // Names too long for the Trash whose deletion the user chose: asked already.
    noTrash += moves.ForGood;
    if (noTrash.isEmpty())
        return;
    // Deleted by the copier as Shift+Delete does. A current item is never left in the case;
    // what could not be moved stays in a case used, whether the copier started or not.
    CaseList()->ClearItems();
    for (const QString& entry : noTrash)
        CaseList()->Add(entry);
    JobDestination.clear();
    RunFileJob(JobDelete, DeletingTitle());
    if (m_gatheringJob)
        return;
    if (!FromCase) {
        CaseList()->ClearItems();
        return;
    }
    for (const QString& entry : failed)
        CaseList()->Add(entry);
}

void TMainForm::mVCasePasteInCurrentOnClick()
{
    if (CaseList()->Count() == 0)
        return;
    // The current folder holds an entry of the case: it would be copied onto itself.
    for (int i = 0; i < vFiles->GetCount(); ++i) {
        if (vFiles->GetItem(i)->Marked) {
            const QString text = Tr("dlgErrorUnknown", "Неизвестная ошибка");
            const QImage glyph = bMove->Glyph();
            ExecMsgDlgMainColor(QStringLiteral("\r\n") + text, text, &glyph);
            return;
        }
    }
    JobDestination = CurrentFolder;
    RunFileJob(JobCopy, CopyingTitle());
}

void TMainForm::RunFileJob(const QString& Op, const QString& Title)
{
    if (CaseList()->Count() == 0)
        return;
    // What the job acts on is taken now: a job asked for while another is gathered keeps
    // its own case and destination.
    const QStringList entries = CaseEntries();
    QVector<TNameTaken> taken;
    if (!JobTaken.isEmpty()) {
        for (const QString& entry : entries)
            taken.append(JobTaken.value(entry, TNameTaken::AsTheJobSays));
        JobTaken.clear();
    }
    m_pendingJobs.append({Op, Title, JobDestination, entries, taken});
    if (m_gatheringJob)
        return;
    m_gatheringJob = true;
    m_stopGathering = false;
    while (!m_pendingJobs.isEmpty() && !m_stopGathering)
        RunOneJob(m_pendingJobs.takeFirst());
    m_pendingJobs.clear();
    m_gatheringJob = false;
    if (m_closeAfterJob) {
        m_closeAfterJob = false;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void TMainForm::RunOneJob(const PendingJob& job)
{
    if (job.Op == JobMove) {
        QStringList full;
        for (const QString& entry : job.Entries)
            full.append(os2::FullPath(entry));
        const qsizetype moved = os2::MoveByRenaming(full, job.Destination);
        if (moved == job.Entries.size()) {
            ClearJobCase();
            ListKeepingSelection();
            return;
        }
        if (moved > 0) {
            // Renamed all the same, the first ones are done; the rest goes to the copier, and
            // stays in the case should the copier not start.
            PendingJob rest = job;
            rest.Entries = job.Entries.mid(moved);
            rest.Taken = job.Taken.mid(moved);
            CaseList()->ClearItems();
            for (const QString& entry : std::as_const(rest.Entries))
                CaseList()->Add(entry);
            RunOneJob(rest);
            ListKeepingSelection();
            return;
        }
    }
    // The window repaints now and then while a large tree is gathered; the user's input
    // waits until the list is written.
    QElapsedTimer sincePause;
    sincePause.start();
    const TJobLines lines = GatherJobLines(job.Entries, [&] {
        if (sincePause.elapsed() >= m_pauseEveryMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePause.restart();
        }
        return !m_stopGathering;
    }, job.Taken);
    if (lines.Stopped)
        return;
    if (!lines.Unwritable.isEmpty()) {
        // A folder named like a drive ("c:") reads as a drive's path in the list.
        const QString why = os2::NamePartOf(lines.Unwritable).contains(u':')
            ? Tr("dlgJobNameColon", "Это имя нельзя использовать: в путях системы \":\" стоит только после буквы диска.")
            : Tr("dlgJobNameRefused", "Это имя нельзя передать копировщику:");
        ReportJobFailure(job.Op, why + QStringLiteral("\r\n") + os2::ShownName(lines.Unwritable));
        return;
    }

    os2::PrivateTempFile list;
    os2::APIRET rc = os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &list);
    const QString listName = list.name;
    if (rc == os2::NO_ERROR) {
        const QByteArray bytes = JobListBytes(job.Destination, lines.Lines);
        if (list.file.write(bytes) != bytes.size() || !list.file.flush())
            rc = os2::ERROR_WRITE_FAULT;
        list.file.close();
        if (rc != os2::NO_ERROR)
            os2::DeletePrivateTempFile(listName);
    }
    if (rc != os2::NO_ERROR) {
        ReportJobFailure(job.Op, Tr("dlgJobListNotWritten", "Не удалось записать список заданий:")
                                     + QStringLiteral("\r\n") + (list.os2Path.isEmpty() ? list.hostPath : list.os2Path)
                                     + QStringLiteral("\r\n") + Tr("dlgErrorCode", "Код ошибки:") + u' '
                                     + QString::number(rc));
        return;
    }
    os2::ULONG processId = 0;
    if (!StartCopier(job, listName, &processId)) {
        os2::DeletePrivateTempFile(listName);
        return;
    }
    ClearJobCase();
    // The list shows the folder as the job left it: listed again when the copier ends.
    m_sessionWaits->Start(processId, TSessionWaits::NoLimit, {}, [this](bool) { ListKeepingSelection(); });
}

void TMainForm::ClearJobCase()
{
    CaseList()->ClearItems();
    // The emptied case marks nothing.
    for (int32_t i = 0; i < vFiles->GetCount(); ++i)
        vFiles->GetItem(i)->Marked = false;
    vFiles->viewport()->update();
}

void TMainForm::ListKeepingSelection()
{
    const qor::TContainerList::TView view = vFiles->SaveView();
    LoadList();
    vFiles->RestoreView(view);
    // The status bar and the preview follow the item now selected.
    if (view.Index >= 0 && vFiles->GetCount() > 0)
        UpdateItemStatus();
}

// The copier is started here and not by RunIndependent: it must learn its list from its
// environment, and a failed start must be known (RunIndependent reports and returns no
// failure, and never one of the copier's), so that the case is kept for another try.
bool TMainForm::StartCopier(const PendingJob& job, const QString& listName, os2::ULONG* processId)
{
    const QString program = m_programFolder + QStringLiteral("Utils\\sorvak.exe");
    const QString overwrite =
        qor::GetConfigValue(QStringLiteral("general.cfg"), QStringLiteral("overwritefiles"), QStringLiteral("0"));
    os2::STARTDATA start;
    start.Related = os2::SSF_RELATED_INDEPENDENT;
    start.FgBg = os2::SSF_FGBG_FORE;
    start.PgmTitle = program;
    start.PgmName = program;
    start.PgmInputs = CopierParameters(job.Op, overwrite, job.Title);
    start.Environment = QLatin1String(JobListVariable) + u'=' + listName;
    start.InheritOpt = os2::SSF_INHERTOPT_PARENT;
    start.InitXSize = 200;
    start.InitYSize = 140;
    const os2::APIRET rc = os2::DosStartSession(&start, nullptr, processId);
    if (rc == os2::NO_ERROR)
        return true;
    ReportJobFailure(job.Op, Tr("dlgCopierNotStarted", "Не удалось запустить копировщик:") + QStringLiteral("\r\n")
                                 + program + QStringLiteral("\r\n") + Tr("dlgErrorCode", "Код ошибки:") + u' '
                                 + QString::number(rc));
    return false;
}

void TMainForm::ReportJobFailure(const QString& Op, const QString& Text)
{
    const qor::TExplorerButton* button = Op == JobDelete ? bDelete : Op == JobMove ? bMove : bCopy;
    const QImage glyph = button->Glyph();
    ExecMsgDlgMainColor(QStringLiteral("\r\n") + Text, ErrorCaption(), &glyph);
}

} // namespace brenvik
