// The properties of the current item: the file, drive and shortcut properties dialogs,
// chosen by what the item is, and the count of a folder's size.
#include "file-manager/MainForm.h"

#include "file-manager/DrivePropertiesDialog.h"
#include "file-manager/FilePropertiesDialog.h"
#include "file-manager/ShortcutDialog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

namespace brenvik {

namespace {

// The wait pointer while it lives, errors included.
struct WaitPointer {
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TMainForm::PrepareProperties()
{
    PropForm = new TPropForm(this);
    PropForm2 = new TPropForm2(this);
    PropForm3 = new TPropForm3(this);
}

void TMainForm::bPropertiesOnClick()
{
    const int32_t index = vFiles->GetCount() > 0 ? vFiles->GetItemIndex() : -1;
    if (index < 0)
        return;
    // A count of the item shown before would end in a dialog filled for another one.
    EndFolderCount();
    const QString name = vFiles->GetItem(index)->Text;
    const TItemProperties p = GatherItemProperties(CurrentFolder, name, AssocTable, AssocLookup);
    MakeDialogs();
    switch (p.Kind) {
    case TItemKind::Plain:
        PropForm->Fill(CurrentFolder, name, p);
        PropForm->show();
        PropForm->raise();
        PropForm->activateWindow();
        break;
    case TItemKind::ProgramShortcut:
    case TItemKind::FolderShortcut:
        PropForm3->FillFromFile(CurrentFolder, name);
        PropForm3->ShowModal();
        break;
    case TItemKind::DriveShortcut:
        PropForm2->FillForDrive(name, p.DriveNumber);
        PropForm2->ShowModal();
        break;
    }
}

QString TMainForm::FolderSizeText(const QString& Folder)
{
    TFolderCount count;
    return GetFolderSize(Folder, &count) ? FolderCountText(count) : QString();
}

bool TMainForm::GetFolderSize(const QString& Path, TFolderCount* Count)
{
    // The count lets the window repaint and take commands, but runs only once at a time;
    // whoever needs it ended (the dialog hidden, the window closed) ends it first.
    if (m_counting)
        return false;
    m_counting = true;
    m_endCount = false;
    bool done = false;
    {
        const WaitPointer wait;
        QElapsedTimer sincePause;
        sincePause.start();
        done = CountFolder(Path, Count, [&] {
            if (sincePause.elapsed() >= m_countPauseMs) {
                QCoreApplication::processEvents();
                sincePause.restart();
            }
            return !m_endCount;
        });
    }
    m_counting = false;
    if (m_closeAfterCount) {
        m_closeAfterCount = false;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
    return done;
}

void TMainForm::EndFolderCount()
{
    if (m_counting)
        m_endCount = true;
}

} // namespace brenvik
