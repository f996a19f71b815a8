// The case list: files and folders collected from any folders (l_case), the marks of the
// listed items that are in it, its commands and the Space key of the file list.
//
// A path is in the case when an entry equals it exactly (case-sensitive, nothing
// normalised). Commands over a whole listing look paths up in a hash set made once per
// command, so that a folder of many items is not scanned once per item.
#include "file-manager/MainForm.h"

#include "controls/ListBox.h"

#include <QAction>
#include <QSet>

#include <algorithm>

namespace brenvik {

namespace {

QSet<QString> PathSet(const QStringList& paths)
{
    return QSet<QString>(paths.begin(), paths.end());
}

} // namespace

void TMainForm::PrepareCaseList() {}

QStringList TMainForm::CaseEntries() const
{
    QStringList entries;
    if (!l_case)
        return entries;
    entries.reserve(l_case->Count());
    for (int i = 0; i < l_case->Count(); ++i)
        entries.append(l_case->ItemText(i));
    return entries;
}

void TMainForm::mVCaseShowOnClick()
{
    mVCaseShow->setChecked(!mVCaseShow->isChecked());
    CaseList()->setVisible(mVCaseShow->isChecked());
}

void TMainForm::mVCaseAddAllOnClick()
{
    if (vFiles->GetCount() > 0)
        MarkIntoCase(0, vFiles->GetCount() - 1);
    LoadList();
}

void TMainForm::MarkIntoCase(int32_t first, int32_t last)
{
    QSet<QString> inCase = PathSet(CaseEntries());
    CaseList()->BeginUpdate();
    for (int32_t i = first; i <= last; ++i) {
        TListViewNode* node = vFiles->GetItem(i);
        node->Marked = true;
        const QString path = CurrentFolder + node->Text;
        if (!inCase.contains(path)) {
            CaseList()->Add(path);
            inCase.insert(path);
        }
    }
    CaseList()->EndUpdate();
}

void TMainForm::mVCaseAddOnClick()
{
    if (vFiles->GetCount() == 0)
        return;
    // Items listed, none of them current: there is nothing to add or remove.
    const int32_t current = vFiles->GetItemIndex();
    if (current < 0)
        return;
    TListViewNode* node = vFiles->GetItem(current);
    node->Marked = !node->Marked;
    const QString path = CurrentFolder + node->Text;
    if (node->Marked) {
        CaseList()->Add(path);
    } else {
        const int at = CaseList()->IndexOf(path);
        if (at >= 0)
            delete CaseList()->takeItem(at);
    }
    // Asking for the current item shows its mark at once.
    vFiles->GetItemIndex();
}

void TMainForm::mVCaseClearOnClick()
{
    CaseList()->ClearItems();
    mVCaseShow->setChecked(false);
    CaseList()->hide();
    LoadList();
}

void TMainForm::MarkCaseItems()
{
    const int count = vFiles->GetCount();
    if (count == 0 || !l_case || l_case->Count() == 0)
        return;
    const QSet<QString> inCase = PathSet(CaseEntries());
    for (int i = 0; i < count; ++i) {
        TListViewNode* node = vFiles->GetItem(i);
        if (inCase.contains(CurrentFolder + node->Text))
            node->Marked = true;
    }
}

void TMainForm::vFilesOnMarkClick(int32_t Index, int32_t From, bool Range)
{
    if (Index < 0 || Index >= vFiles->GetCount())
        return;
    if (!Range || From < 0 || From >= vFiles->GetCount()) {
        // The press made the clicked item current.
        SpaceInFileList();
        return;
    }
    if (!mVCaseShow->isChecked()) {
        mVCaseShow->setChecked(true);
        CaseList()->show();
    }
    MarkIntoCase(std::min(Index, From), std::max(Index, From));
    vFiles->viewport()->update();
}

void TMainForm::SpaceInFileList()
{
    if (!mVCaseShow->isChecked()) {
        mVCaseShow->setChecked(true);
        CaseList()->show();
    }
    mVCaseAddOnClick();
}

} // namespace brenvik
