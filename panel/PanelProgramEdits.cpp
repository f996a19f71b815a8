// The commands of a program button's menu pmApps: move the entry left or right, delete it;
// each writes the program list whole. The buttons keep their places: a move exchanges what
// two buttons show and start.
#include "panel/PanelWindow.h"

#include "panel/ProgramListWriter.h"

#include "platform/pm/IconHandles.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/SessionEnd.h"
#include "settings/KeptFile.h"
#include "settings/Translate.h"

namespace tolvane {

namespace {

void exchange(TProgramEntry& a, TProgramEntry& b, const QString& programFolder, const QStringList& suiteCaptions)
{
    // The records without their buttons, and the index that stays with the place.
    std::swap(a.ProgType, b.ProgType);
    std::swap(a.IconPath, b.IconPath);
    std::swap(a.Path, b.Path);
    std::swap(a.WorkDir, b.WorkDir);
    std::swap(a.Params, b.Params);
    a.Button->setToolTip(ProgramHint(a, programFolder, suiteCaptions));
    b.Button->setToolTip(ProgramHint(b, programFolder, suiteCaptions));
    // Neither icon is freed or loaded; the icon setter repaints each button.
    const pm::HPOINTER icon = a.Button->Icon();
    a.Button->SetIcon(b.Button->Icon());
    b.Button->SetIcon(icon);
}

} // namespace

void TMainForm::SaveProgramList()
{
    QVector<TPanelProgram> records;
    for (int i = 1; i <= ProgramCount(); ++i)
        records.append(Program(i));
    // The records beyond the table go back as they were read.
    records += m_beyondTable;
    // A list written by hand or by another program since the bar read or wrote it is not
    // written over unasked, also when that happens while the question is up or as the list is
    // written; left as it is, it is what the bar shows from now on.
    os2::FileStamp written;
    const os2::APIRET rc = qor::SaveAskingAboutChanges(
        ProgramListPath(), m_listStamp, [this](bool) { return OverwriteChangedProgramList(); },
        [&](const os2::FileStamp& state) { return SaveProgramListFile(records, &written, {state, {}}); });
    if (rc == os2::ERROR_INTERRUPT) {
        mReloadOnClick();
    } else if (rc != os2::NO_ERROR) {
        // A list that cannot be written stays as it was, and the user is told: the bar shows
        // what the file does not hold.
        ShowProgramListError(rc);
    } else {
        m_listStamp = written;
    }
}

bool TMainForm::OverwriteChangedProgramList()
{
    const QString text = qor::Translate(QStringLiteral("qpListChanged"),
                                        QStringLiteral("Файл %1 изменён или удалён после того, как панель прочла или "
                                                       "записала его: его изменил пользователь или другая программа. "
                                                       "Заменить его списком программ панели?"));
    const QString overwrite = qor::Translate(QStringLiteral("qpBtnOverwrite"), QStringLiteral("~Заменить"));
    const pm::TMsgDlgButtons buttons = pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbCancel);
    const pm::TMsgDlgBtn answer = pm::MessageBox(text.arg(ProgramListPath()), pm::mtWarning, buttons, this,
                                                 {{overwrite, QString()}, pm::mbCancel});
    return !pm::SessionEnding() && answer == pm::mbYes;
}

void TMainForm::ShowProgramListError(os2::APIRET rc)
{
    pm::MessageBox(qor::Translate(QStringLiteral("qpListNotSaved"),
                                  QStringLiteral("Список программ не записан в файл:"))
                       + u'\n' + ProgramListPath() + u' '
                       + qor::Translate(QStringLiteral("dlgErrorCode"), QStringLiteral("Код ошибки:")) + u' '
                       + QString::number(rc),
                   pm::mtError, pm::mbOkButton, this);
}

void TMainForm::MoveEntryLeft(int i)
{
    if (i > 1 && i <= ProgramCount())
        exchange(Program(i), Program(i - 1), ProgramFolder, m_suiteCaptions);
}

void TMainForm::MoveEntryRight(int i)
{
    if (i >= 1 && i < ProgramCount())
        exchange(Program(i), Program(i + 1), ProgramFolder, m_suiteCaptions);
}

void TMainForm::mMoveLeftOnClick()
{
    MoveEntryLeft(SelectedProgram);
    SaveProgramList();
}

void TMainForm::mMoveRightOnClick()
{
    MoveEntryRight(SelectedProgram);
    SaveProgramList();
}

void TMainForm::mDeleteOnClick()
{
    // A menu left from before a rebuild may name an entry that is gone.
    if (SelectedProgram < 1 || SelectedProgram > ProgramCount())
        return;
    for (int i = SelectedProgram; i < ProgramCount(); ++i)
        MoveEntryRight(i);
    RemoveLastProgram();
    SelectedProgram = 0;
    SaveProgramList();
    AdjustPanelWidth();
}

} // namespace tolvane
