#include "controls/qorFileBox.h"

#include "controls/PathTokens.h"

#include "platform/pm/Canvas.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FolderWatch.h"
#include "platform/os/HostNames.h"
#include "platform/pm/ShownPath.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QApplication>

namespace qor {

namespace {

// The search pattern of every entry of a folder.
QString AllEntries(const QString& folder)
{
    return folder + (folder.endsWith(QLatin1Char('\\')) ? QStringLiteral("*.*") : QStringLiteral("\\*.*"));
}

// The hourglass while a folder is read.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TQORListBoxNode::TQORListBoxNode(TContainerList* Owner) : TContainerListNode(Owner)
{
    if (!qobject_cast<TQORListBox*>(Owner))
        throw EListViewError(QStringLiteral("Invalid listview item owner"));
}

TQORListBox::TQORListBox(QWidget* owner) : TContainerList(owner), m_watch(new os2::FolderWatch(this))
{
    connect(m_watch, &os2::FolderWatch::Changed, this, [this] { ReadAgain(); });
    connect(m_watch, &os2::FolderWatch::Gone, this, [this](const QString& folder) { FolderGone(folder); });
    BitmapSize = QSize(16, 18);
    OnMouseDown = [this](QObject* sender, pm::TMouseButton button, pm::TShiftState shift, int32_t x, int32_t y) {
        ListMouseDown(sender, button, shift, x, y);
    };
}

TQORListBox::~TQORListBox() = default;

std::unique_ptr<TContainerListNode> TQORListBox::CreateNode()
{
    return std::make_unique<TQORListBoxNode>(this);
}

TQORListBoxNode* TQORListBox::AddNode(const QString& Caption, int64_t Value, const QImage* Bitmap)
{
    return static_cast<TQORListBoxNode*>(TContainerList::AddNode(Caption, Value, Bitmap));
}

TQORListBoxNode* TQORListBox::AddFileItem(const QString& Name, int64_t Value, const QImage* Bitmap, bool IsFolder)
{
    // The entry shows its name as names are shown; its hidden text keeps the name.
    TQORListBoxNode* node = static_cast<TQORListBoxNode*>(NewNode(os2::ShownName(Name), Value, Bitmap));
    node->Text = Name;
    node->IsFolder = IsFolder;
    PlaceNode(node);
    return node;
}

TQORListBoxNode* TQORListBox::GetItem(int32_t Index) const
{
    return static_cast<TQORListBoxNode*>(TContainerList::GetItem(Index));
}

TQORListBoxNode* TQORListBox::ItemAtPos(pm::TPoint Point) const
{
    return static_cast<TQORListBoxNode*>(TContainerList::ItemAtPos(Point));
}

bool TQORListBox::FitsMask(const QString& name) const
{
    if (m_mask == QLatin1String("*.*"))
        return true;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // The extension, dot included, with A to Z made small; the mask's own case stays.
    QString ext = name.mid(dot);
    for (QChar& c : ext)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return m_mask.contains(ext);
}

// The subfolders, then the files that fit the mask, each in the order of the search; one
// search serves both, the files waiting until the folders are in. "." and ".." are known
// by name: a drive root has neither, and its first entry is as good as any other.
void TQORListBox::AddEntries(os2::DirSearch& search, os2::APIRET rc)
{
    const QImage* dirBitmap = m_hasDirBitmap ? &m_dirBitmap : nullptr;
    const QImage* fileBitmap = m_hasFileBitmap ? &m_fileBitmap : nullptr;
    QStringList files;
    for (; rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& e = search.entry();
        if (e.attributes & os2::FILE_DIRECTORY) {
            if (!os2::IsDotEntry(e.name))
                AddFileItem(e.name, 0, dirBitmap, true);
        } else if (FitsMask(e.name)) {
            files << e.name;
        }
    }
    search.close();
    for (const QString& name : std::as_const(files))
        AddFileItem(name, 0, fileBitmap, false);
}

void TQORListBox::ReadDirectory()
{
    // Followed from before it is read, so that no change made meanwhile is missed.
    if (!m_watch->Watch(m_path))
        m_watch->Stop();
    WaitPointer wait;
    BeginUpdate();
    os2::DirSearch search;
    AddEntries(search, search.first(AllEntries(m_path), m_searchAttributes));
    PlaceCursor();
    EndUpdate();
}

void TQORListBox::SetPath(const QString& NewPath)
{
    // A longer path would name some other folder once cut to the suite's limit.
    if (!FitsPathLimit(NewPath))
        return;
    os2::DirSearch search;
    const os2::APIRET rc = search.first(AllEntries(NewPath), m_searchAttributes);
    if (rc != os2::NO_ERROR || NewPath == m_path)
        return;
    WaitPointer wait;
    const QString left = m_path;
    m_path = NewPath;
    if (!m_watch->Watch(m_path))
        m_watch->Stop();
    if (m_selectedPath)
        pm::SetShownPath(m_selectedPath, m_path);
    Clear();
    // The search that found the folder lists it.
    BeginUpdate();
    AddEntries(search, rc);
    // Up from a folder, the cursor stands on the folder just left.
    PlaceCursor(NameTowards(m_path, left));
    EndUpdate();
}

void TQORListBox::SetMask(const QString& NewMask)
{
    if (NewMask == m_mask)
        return;
    m_mask = NewMask;
    Clear();
    ReadDirectory();
}

void TQORListBox::ReadAgain()
{
    const TView view = SaveView();
    Clear();
    ReadDirectory();
    RestoreView(view);
}

void TQORListBox::FolderGone(const QString& Folder)
{
    const QString nearest = os2::NearestExistingFolder(Folder);
    if (nearest.isEmpty()) {
        // Nothing of the drive is left to show.
        Clear();
    } else {
        SetPath(nearest);
    }
    if (OnFolderGone)
        OnFolderGone(Folder);
}

bool TQORListBox::OpenFolderItem(int32_t Index)
{
    const TQORListBoxNode* node = GetItem(Index);
    if (!node->IsFolder)
        return false;
    const QString path = m_path + (m_path.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\"))
        + node->Text + QLatin1Char('\\');
    if (!FitsPathLimit(path))
        return false;
    m_path = path;
    if (m_selectedPath)
        pm::SetShownPath(m_selectedPath, m_path);
    Clear();
    ReadDirectory();
    return true;
}

void TQORListBox::ControlNotification(int Code, pm::ContainerRecord* Record)
{
    if (Code != pm::CN_ENTER) {
        TContainerList::ControlNotification(Code, Record);
        return;
    }
    auto* node = dynamic_cast<TQORListBoxNode*>(NodeOfRecord(Record));
    if (!node)
        return;
    // An opened folder's entry is gone with the old listing: its index would name some
    // entry of the new one, so the event gets -1 (no entry) instead.
    int32_t index = node->Index();
    if (OpenFolderItem(index))
        index = -1;
    if (OnItemSelect)
        OnItemSelect(this, index);
}

void TQORListBox::ListMouseDown(QObject*, pm::TMouseButton, pm::TShiftState, int32_t X, int32_t Y)
{
    TQORListBoxNode* node = ItemAtPos({X, Y});
    if (!node)
        return;
    SelectItem(node->Index());
    if (m_selectedName)
        pm::SetShownPath(m_selectedName, node->Text);
}

void TQORListBox::PaintMarks(pm::TCanvas& canvas)
{
    const int32_t d = (BitmapSize.width() != 0 ? BitmapSize.width() : 16) / 4;
    canvas.SetPenMode(pm::pmNot);
    canvas.SetPenWidth(2);
    const auto& nodes = Nodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const TContainerListNode* node = it->get();
        if (!node->Marked)
            continue;
        const pm::TRect R = node->GetRecordRect();
        if (R.IsEmpty())
            continue;
        canvas.Line(R.Left, R.Bottom + d / 2, R.Left + d, R.Bottom + d / 2);
        canvas.Line(R.Left + d / 2, R.Bottom + d, R.Left + d / 2, R.Bottom);
    }
    canvas.SetPenMode(pm::pmCopy);
    canvas.SetPenWidth(1);
}

void TQORListBox::SetDirBitmap(const QImage* Value)
{
    if (Value) {
        m_dirBitmap = *Value;
        m_hasDirBitmap = true;
    }
}

void TQORListBox::SetFileBitmap(const QImage* Value)
{
    if (Value) {
        m_fileBitmap = *Value;
        m_hasFileBitmap = true;
    }
}

void TQORListBox::SetSelectedLabel(QLabel* Value)
{
    if (Value)
        m_selectedLabel = Value;
}

void TQORListBox::SetSelectedName(QLineEdit* Value)
{
    if (Value)
        m_selectedName = Value;
}

void TQORListBox::SetSelectedPath(QLineEdit* Value)
{
    if (Value)
        m_selectedPath = Value;
}

QString FolderGoneNote(const QString& Gone, const QString& Shown)
{
    return Translate(QStringLiteral("qorFolderGone"), QStringLiteral("The folder %1 is no longer there; %2 is shown instead."))
        .arg(os2::ShownName(Gone), os2::ShownName(Shown));
}

} // namespace qor
