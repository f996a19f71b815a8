/*
 * Provides three linked file-system controls: a folder list drawn as an indented tree, a drive
 * box, and a file list, all filled from platform drive, folder and search calls. A drive box's
 * Change moves its folder list's drive. The folder list's Change moves its file list's folder. A
 * file list moving on its own moves its folder list back. Each setter returns early when the value
 * is unchanged, which ends these loops after one round. Lines are read only once the window
 * exists: setters called earlier just store the value, and WindowCreated reads it.
 */
#include "controls/CustomFileControls.h"

#include "controls/FolderPictures.h"
#include "controls/FolderTreeAccessible.h"
#include "controls/PathTokens.h"

#include "platform/os/DirSearch.h"
#include "platform/os/DriveTable.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/MountWatcher.h"
#include "platform/os/Paths.h"
#include "platform/pm/Accessibility.h"
#include "platform/pm/ShownPath.h"
#include "platform/pm/SysColors.h"

#include <QKeyEvent>

#include <algorithm>

namespace qor {

namespace {

QChar upperAZ(QChar c)
{
    // Folds only ASCII a to z, by the fixed distance of 32 between the cases ('q', 0x71, becomes
    // 'Q', 0x51). Every other character, accented letters included, is returned as it is.
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
}

QChar firstChar(const QString& s)
{
    return s.isEmpty() ? QChar() : s.at(0);
}

QString upperAZ(const QString& s)
{
    QString u = s;
    for (QChar& c : u)
        c = upperAZ(c);
    return u;
}

// The current folder of a drive as the run-time library gives it ("D:\Work", "D:\"),
// false when the drive has none.
bool currentFolderOf(QChar letter, QString* folder)
{
    // Drive numbers count from 1 for A, so 'd' becomes 'D' and then number 4; anything outside A
    // to Z has no number and fails.
    const QChar drive = upperAZ(letter);
    if (drive < u'A' || drive > u'Z')
        return false;
    QString rest;
    // The call gives the folder without drive or leading "\", so the result is rebuilt as drive,
    // ":\", rest; an empty rest gives the root, "D:\".
    if (os2::DosQueryCurrentDir(drive.unicode() - 'A' + 1, &rest) != os2::NO_ERROR)
        return false;
    *folder = QString(drive) + QStringLiteral(":\\") + rest;
    return true;
}

// The class library's string order: byte by byte, the case of A to Z ignored.
bool defaultOrderLess(const QString& a, const QString& b)
{
    // Compares UTF-8 bytes after folding, so "A_" sorts before "b" ('A' 0x41 < 'B' 0x42), and
    // names starting with non-ASCII letters come after all ASCII ones.
    return upperAZ(a).toUtf8() < upperAZ(b).toUtf8();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Folder list

TCustomDirectoryListBox::TCustomDirectoryListBox(QWidget* parent) : TListBox(parent)
{
    setObjectName(QStringLiteral("DirectoryListBox"));
    // Registered once per class, so the tree's accessible form is set up once however many lists
    // are made.
    pm::RegisterAccessibleOnce<TCustomDirectoryListBox, &TFolderTreeAccessible::Make>();
    // Called before the window exists, so this only stores the current folder; the lines are read
    // in WindowCreated.
    SetDirectory(QString());
    SetStyle(lbOwnerdrawFixed);
    m_pictureOpen = LoadBitmapResource(QStringLiteral("FolderOpen"));
    CreateTransparencyMask(*m_pictureOpen, m_maskOpen);
    m_pictureClosed = LoadBitmapResource(QStringLiteral("FolderClosed"));
    CreateTransparencyMask(*m_pictureClosed, m_maskClosed);
}

TCustomDirectoryListBox::~TCustomDirectoryListBox() = default;

void TCustomDirectoryListBox::SetDirectory(const QString& path)
{
    setDirectory(path, nullptr);
}

void TCustomDirectoryListBox::SetDirectory(const QString& path, const QStringList& subfolders)
{
    setDirectory(path, &subfolders);
}

void TCustomDirectoryListBox::setDirectory(const QString& path, const QStringList* subfolders)
{
    QString p = path;
    if (p.isEmpty()) {
        p = os2::CurrentFolder();
    } else if (p.size() < 2 || p.at(1) != u':') {
        QString current;
        currentFolderOf(GetDrive(), &current);
        p = AddBackslash(RemoveBackslash(current)) + p;
    }
    p = RemoveBackslash(p);
    const bool same = p == m_directory;
    // Given subfolders always force a new reading, even for the same folder; without them the same
    // folder does nothing.
    if (same && !subfolders)
        return;
    if (subfolders)
        m_givenSubfolders = *subfolders;
    else
        m_givenSubfolders.reset();
    // Must be set before reading, since ReadDirectoryNames builds the lines from m_directory.
    m_directory = p;
    if (HandleAllocated())
        ReadDirectoryNames();
    // A rereading of the same folder skips the drive sync and Change, so linked controls and
    // OnChange see nothing.
    if (same)
        return;
    // The drive box is moved first. Its Change calls back SetDrive here, which returns at once
    // because the drives now match.
    if (m_driveCombo && upperAZ(m_driveCombo->Drive()) != upperAZ(GetDrive()))
        m_driveCombo->SetDrive(GetDrive());
    Change();
}

void TCustomDirectoryListBox::SetDrive(QChar letter)
{
    if (upperAZ(letter) == upperAZ(GetDrive()))
        return;
    QString folder;
    if (currentFolderOf(letter, &folder))
        SetDirectory(folder);
}

QChar TCustomDirectoryListBox::GetDrive() const
{
    return m_directory.isEmpty() ? QChar() : m_directory.at(0);
}

void TCustomDirectoryListBox::ReadDirectoryNames()
{
    BeginUpdate();
    ClearItems();
    m_lineNames.clear();
    // Root line has value 0; each path component gets depth 1, 2, ... For "C:\Work\Src", mid(3) is
    // "Work\Src", giving lines "C:\" (0), "Work" (1), "Src" (2). For a root, "C:", nothing is left
    // after it.
    const QString root = QString(GetDrive()) + QStringLiteral(":\\");
    Add(root, 0);
    m_lineNames.append(root);

    QString rest = m_directory.mid(3);
    int depth = 0;
    while (!rest.isEmpty()) {
        // The line shows the name trimmed; opening it needs the name as it is.
        const qsizetype end = rest.indexOf(QLatin1Char('\\'));
        const QString name = end < 0 ? rest : rest.left(end);
        // The exact name is taken first because CutToken returns the trimmed name and also
        // shortens rest, which is what ends the loop.
        const QString shown = CutToken(rest, QLatin1Char('\\'));
        Add(os2::ShownName(shown), ++depth);
        m_lineNames.append(name);
    }
    // Highlights the last path line, the folder shown, before the subfolders are appended below
    // it.
    SetItemIndex(Count() - 1);

    QStringList folders;
    if (m_givenSubfolders) {
        // Given subfolders are used for one reading only; resetting makes any later reading search
        // the disk again.
        folders = std::move(*m_givenSubfolders);
        m_givenSubfolders.reset();
    } else {
        os2::DirSearch search;
        for (os2::APIRET rc = search.first(AddBackslash(m_directory) + QStringLiteral("*.*"), os2::FILE_DIRECTORY);
             rc == os2::NO_ERROR; rc = search.next()) {
            const os2::FileFindBuf& e = search.entry();
            // The search can also return plain files, so the attribute is checked again; "." and
            // ".." are dropped.
            if ((e.attributes & os2::FILE_DIRECTORY) && !os2::IsDotEntry(e.name))
                folders.append(e.name);
        }
        search.close();
    }
    // Stable sorting keeps the search's order among names equal under folding, such as "work" and
    // "WORK".
    std::stable_sort(folders.begin(), folders.end(), defaultOrderLess);
    for (const QString& folder : std::as_const(folders)) {
        // Subfolder lines sit one level deeper than the folder shown and carry the 256 bit: under
        // "Src" (depth 2) each has value 3 + 256 = 259.
        Add(os2::ShownName(folder), (depth + 1) + SubfolderLine);
        m_lineNames.append(folder);
    }
    EndUpdate();
}

QString TCustomDirectoryListBox::LinePath(int index) const
{
    if (index < 0 || index >= m_lineNames.size())
        return QString();
    QString path = m_lineNames.at(index);
    // Walks upward, prefixing each path line and skipping sibling subfolder lines. With lines
    // "C:\", "Work", "Src", subfolders "A" and "Lib", the "Lib" line gives "C:\Work\Src\Lib".
    for (int i = index - 1; i >= 0; --i)
        if (!(ItemValue(i) & SubfolderLine))
            path = AddBackslash(m_lineNames.at(i)) + path;
    return path;
}

QString TCustomDirectoryListBox::HighlightedDirectory() const
{
    const QString path = LinePath(ItemIndex());
    // Out-of-range or no current line gives an empty path, so the folder shown is returned; the
    // root line's "C:\" loses its "\" to match Directory.
    return path.isEmpty() ? m_directory : RemoveBackslash(path);
}

void TCustomDirectoryListBox::SetDirLabel(QLabel* label)
{
    m_dirLabel = label;
    if (label)
        label->setText(os2::ShownName(m_directory));
}

void TCustomDirectoryListBox::SetFileList(TCustomFilelistBox* fileList)
{
    // The previous list's back link is cleared first, so at most one folder list points to each
    // file list through this link; friendship allows writing its private field.
    if (m_fileList)
        m_fileList->m_folderList = nullptr;
    m_fileList = fileList;
    if (fileList)
        fileList->m_folderList = this;
}

void TCustomDirectoryListBox::SetPictureOpen(const QImage* bitmap)
{
    // Repaint at once, as the line heights and text positions depend on the picture widths only
    // while drawing.
    AssignMaskedBitmap(m_pictureOpen, m_maskOpen, bitmap);
    viewport()->update();
}

void TCustomDirectoryListBox::SetPictureClosed(const QImage* bitmap)
{
    AssignMaskedBitmap(m_pictureClosed, m_maskClosed, bitmap);
    viewport()->update();
}

void TCustomDirectoryListBox::Change()
{
    if (m_dirLabel)
        m_dirLabel->setText(os2::ShownName(m_directory));
    // The file list's SetDirectory comes back here only through its own sync, which stops because
    // the folders then match.
    if (m_fileList)
        m_fileList->SetDirectory(m_directory);
    emit OnChange();
}

void TCustomDirectoryListBox::WindowCreated()
{
    TListBox::WindowCreated();
    // The first reading happens here, once the window handle exists, using whatever folder was
    // stored before.
    ReadDirectoryNames();
}

void TCustomDirectoryListBox::ItemSelect(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The lines are rebuilt for the opened folder before the base class handles the selection.
    SetDirectory(LinePath(index));
    TListBox::ItemSelect(index);
}

void TCustomDirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    const int line = ItemIndex();
    // Keypad arrows count as plain arrows; any other modifier leaves the key to the base list.
    if (line >= 0 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const int32_t value = ItemValue(line);
        if (event->key() == Qt::Key_Right) {
            // From another line Right opens it; on the folder shown it only moves to the next
            // line, the first subfolder, without opening.
            if (LinePath(line) != Directory())
                ItemSelect(line);
            else if (line + 1 < Count())
                SetItemIndex(line + 1);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Left) {
            int above = line - 1;
            // Looks for the nearest line above with a smaller depth (low 8 bits). From "Src" (2)
            // it stops at "Work" (1); from the root (0) it finds none and nothing happens.
            while (above >= 0 && (ItemValue(above) & 0xFF) >= (value & 0xFF))
                --above;
            if (above >= 0) {
                // A subfolder's parent is the folder already shown, so it is only highlighted;
                // from a path line the parent is opened.
                if (value & SubfolderLine)
                    SetItemIndex(above);
                else
                    ItemSelect(above);
            }
            event->accept();
            return;
        }
    }
    TListBox::keyPressEvent(event);
}

void TCustomDirectoryListBox::MeasureItem(int index, int& height)
{
    TListBox::MeasureItem(index, height);
    // Lines are at least 15 pixels high so the 13-pixel-high pictures centred in DrawItem fit.
    if (height < 15)
        height = 15;
}

void TCustomDirectoryListBox::DrawItem(pm::TCanvas& canvas, int index, pm::TRect rect, unsigned state)
{
    const bool selected = state & odSelected;
    const pm::TColor textColor = selected ? pm::clHighlightText : pm::PenColorOf(this);
    // Coordinates grow upward: Bottom is below Top, so the text band height h is Top minus (Bottom
    // + 1).
    rect.Top -= 1;
    rect.Left += 1;
    canvas.FillRect(rect, selected ? pm::clHighlight : pm::ColorOf(this));

    const int32_t value = ItemValue(index);
    int x = rect.Left + 1;
    const int y = rect.Bottom + 1;
    const int h = rect.Top - y;
    // Indents 5 pixels per depth level; a subfolder under "Src" (depth 3) starts 15 pixels in.
    x += 5 * (value & 0xFF);
    int py = (h - 13) / 2 + y;
    // Clamped so that in a line lower than the picture it starts at the bottom edge instead of
    // below it.
    if (py < rect.Bottom + 1)
        py = rect.Bottom + 1;
    py += 1;
    const bool closed = value & SubfolderLine;
    const TBitmapField& picture = closed ? m_pictureClosed : m_pictureOpen;
    DrawMaskedBitmap(picture, closed ? m_maskClosed : m_maskOpen, canvas, x, py);
    // With no picture the text starts just 5 pixels after the indent.
    if (picture)
        x += picture->width();
    x += 5;

    int ty = (h - canvas.TextHeight()) / 2 + y;
    if (ty < rect.Bottom)
        ty = rect.Bottom;
    // Transparent so the text doesn't paint over the highlight fill behind it.
    canvas.SetBrushMode(pm::bmTransparent);
    canvas.SetPenColor(textColor);
    canvas.TextOut(x, ty, ItemText(index));
    canvas.SetBrushMode(pm::bmOpaque);
}

// ---------------------------------------------------------------------------------------
// Drive box

TCustomDriveComboBox::TCustomDriveComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("DriveComboBox"));
    setEditable(false);
    addMissingDrives();
    // No line and a null m_drive at first, so the next SetDrive never returns early and searches
    // for the current drive's line.
    setCurrentIndex(-1);
    SetDrive(firstChar(os2::CurrentFolder()));
    connect(this, &QComboBox::activated, this, [this](int index) { SelectionMade(index); });
    // Without a watcher the list changes only through SetDrive, showPopup or RefreshDrives.
    if (os2::MountWatcher* watcher = os2::MountWatcher::instance())
        connect(watcher, &os2::MountWatcher::DrivesChanged, this, &TCustomDriveComboBox::RefreshDrives);
}

TCustomDriveComboBox::~TCustomDriveComboBox() = default;

void TCustomDriveComboBox::RefreshDrives()
{
    os2::ULONG current = 0;
    os2::ULONG map = 0;
    os2::DosQueryCurrentDisk(&current, &map);
    // Goes backward so that removing a line doesn't shift lines not yet checked. Bit 0 of the map
    // is A, so D is bit 3 (mask 8).
    for (int i = count() - 1; i >= 0; --i) {
        const QChar letter = upperAZ(firstChar(itemText(i)));
        if (letter < u'A' || letter > u'Z' || !(map & (1u << (letter.unicode() - 'A'))))
            removeItem(i);
    }
    addMissingDrives();
    // The line of the drive still chosen, which removing another may have moved.
    const int line = lineOfDrive(upperAZ(m_drive));
    // If the chosen drive was removed, no line is made current again and m_drive stays as it was.
    if (line >= 0)
        setCurrentIndex(line);
}

int TCustomDriveComboBox::lineOfDrive(QChar letter) const
{
    for (int i = 0; i < count(); ++i)
        if (upperAZ(firstChar(itemText(i))) == letter)
            return i;
    return -1;
}

void TCustomDriveComboBox::addMissingDrives()
{
    os2::ULONG current = 0;
    os2::ULONG map = 0;
    os2::DosQueryCurrentDisk(&current, &map);
    for (int bit = 0; bit < 26; ++bit) {
        if (!(map & (1u << bit)))
            continue;
        const QChar letter(char16_t('A' + bit));
        if (lineOfDrive(letter) >= 0)
            continue;
        int at = 0;
        // Inserts before the first line with a later letter, keeping the box in letter order.
        while (at < count() && upperAZ(firstChar(itemText(at))) < letter)
            ++at;
        // A drive the desktop mounted shows its label from the first: the table has it, with
        // nothing read (a fixed drive's is read when it is chosen).
        const os2::Drive* drive = os2::DriveTable::current().find(letter);
        const QString line = QString(letter) + QLatin1Char(':');
        // Only a drive the table marks as added and with a label gets " [label]" here; others get
        // bare "X:" until chosen.
        insertItem(at, drive && drive->added && !drive->label.isEmpty() ? line + QStringLiteral(" [") + os2::ShownName(drive->label) + u']' : line);
    }
}

void TCustomDriveComboBox::SetDrive(QChar letter)
{
    QChar drive = upperAZ(letter);
    // Compared by folded letter so Change and the folder list's sync stop after one round.
    if (drive == upperAZ(m_drive))
        return;
    if (!currentText().startsWith(drive)) {
        int line = lineOfDrive(drive);
        if (line < 0) {
            // A drive attached since the box was filled.
            addMissingDrives();
            line = lineOfDrive(drive);
        }
        if (line >= 0)
            setCurrentIndex(line);
        else
            drive = m_drive;
    }
    m_drive = drive;

    const QString text = currentText();
    const int line = currentIndex();
    // The label is read at most once per line: skipped when the text already has "[", or when the
    // current text differs from its line.
    if (line >= 0 && !text.contains(QLatin1Char('[')) && itemText(line) == text) {
        const QString label = QueryVolumeLabel(text.at(0));
        // "C:" with label "SYS" becomes "C: [SYS]"; an empty label leaves "C:".
        setItemText(line, label.isEmpty() ? text : text + QStringLiteral(" [") + label + QLatin1Char(']'));
    }
    Change();
}

QString TCustomDriveComboBox::QueryVolumeLabel(QChar letter) const
{
    const QChar drive = upperAZ(letter);
    if (drive < u'A' || drive > u'Z')
        return QString();
    os2::FsInfo info;
    // The drive number counts from 1 for A, as in currentFolderOf.
    os2::DosQueryFSInfo(drive.unicode() - 'A' + 1, &info);
    return info.label;
}

void TCustomDriveComboBox::SetDirList(TCustomDirectoryListBox* dirList)
{
    if (m_dirList)
        m_dirList->m_driveCombo = nullptr;
    m_dirList = dirList;
    if (dirList)
        dirList->m_driveCombo = this;
}

void TCustomDriveComboBox::showPopup()
{
    // Drives attached since the last fill are listed before the user sees the list.
    addMissingDrives();
    QComboBox::showPopup();
}

void TCustomDriveComboBox::Change()
{
    if (m_dirList)
        m_dirList->SetDrive(m_drive);
    emit OnChange();
}

void TCustomDriveComboBox::SelectionMade(int index)
{
    // OnItemSelect fires before the drive changes; the drive is the line text's first character,
    // so "C: [SYS]" gives 'C'.
    emit OnItemSelect(index);
    const QString text = currentText();
    if (!text.isEmpty())
        SetDrive(text.at(0));
}

// ---------------------------------------------------------------------------------------
// File list

TCustomFilelistBox::TCustomFilelistBox(QWidget* parent) : TCustomListBox(parent)
{
    setObjectName(QStringLiteral("FileListBox"));
    SetSorted(true);
    // Set before SetMask, as every setter below may call Change.
    m_fileType = ftNormal;
    SetMask(QString());
    // An empty mask becomes "*", which differs from the initial empty mask, so SetMask stores it
    // and fires Change; no reading happens before the window exists.
    SetDirectory(QString());
    SetExcludeMask(QString());
}

TCustomFilelistBox::~TCustomFilelistBox() = default;

void TCustomFilelistBox::SetMask(const QString& mask)
{
    const QString value = mask.isEmpty() ? QStringLiteral("*") : mask;
    if (value == m_mask)
        return;
    m_mask = value;
    if (HandleAllocated())
        ReadFileNames();
    Change();
}

void TCustomFilelistBox::SetExcludeMask(const QString& mask)
{
    if (mask == m_excludeMask)
        return;
    m_excludeMask = mask;
    if (HandleAllocated())
        ReadFileNames();
    Change();
}

void TCustomFilelistBox::SetFileType(TFileType fileType)
{
    if (fileType == m_fileType)
        return;
    m_fileType = fileType;
    if (HandleAllocated())
        ReadFileNames();
    Change();
}

void TCustomFilelistBox::SetDirectory(const QString& path)
{
    QString p = path;
    if (p.isEmpty()) {
        p = os2::CurrentFolder();
    } else if (p.size() < 2 || p.at(1) != u':') {
        QString current;
        currentFolderOf(upperAZ(GetDrive()), &current);
        current = RemoveBackslash(current);
        // The "\" is added only when the path lacks one: with C's current folder "C:\Old", both
        // "Src" and "\Src" give "C:\Old\Src".
        if (!p.startsWith(QLatin1Char('/')) && !p.startsWith(QLatin1Char('\\')))
            current += QLatin1Char('\\');
        p = current + p;
    }
    p = RemoveBackslash(p);
    if (p == m_directory)
        return;
    m_directory = p;
    if (HandleAllocated())
        ReadFileNames();
    Change();
    // Folded comparison stops the round trip: the folder list's Change calls back here with the
    // same folder, which returns early.
    if (m_folderList && upperAZ(m_folderList->Directory()) != upperAZ(m_directory))
        m_folderList->SetDirectory(m_directory);
}

void TCustomFilelistBox::SetFileEdit(QLineEdit* edit)
{
    m_fileEdit = edit;
    if (edit) {
        const QString name = GetFileName();
        pm::SetShownPath(edit, name.isEmpty() ? m_mask : name);
    }
}

QString TCustomFilelistBox::GetFileName() const
{
    const int current = ItemIndex();
    if (current < 0 || current >= Count())
        return QString();
    if (m_directory.isEmpty())
        return ItemText(current);
    QString folder = m_directory;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + QLatin1Char('\\') + ItemText(current);
}

QChar TCustomFilelistBox::GetDrive() const
{
    return m_directory.isEmpty() ? QChar() : m_directory.at(0);
}

void TCustomFilelistBox::ReadFileNames()
{
    BeginUpdate();
    ClearItems();

    os2::ULONG attributes = 0;
    // Each TFileType flag maps to the search attribute of the same meaning; ftNormal and
    // ftVolumeID add no bits.
    if (m_fileType & ftReadOnly)
        attributes |= os2::FILE_READONLY;
    if (m_fileType & ftHidden)
        attributes |= os2::FILE_HIDDEN;
    if (m_fileType & ftSystem)
        attributes |= os2::FILE_SYSTEM;
    if (m_fileType & ftDirectory)
        attributes |= os2::FILE_DIRECTORY;
    if (m_fileType & ftArchive)
        attributes |= os2::FILE_ARCHIVED;

    // Pieces run up to the next ";" and are searched as written, blanks included.
    const auto forEachEntry = [&](QString patterns, const auto& take) {
        while (!patterns.isEmpty()) {
            const qsizetype end = patterns.indexOf(QLatin1Char(';'));
            const QString piece = end < 0 ? patterns : patterns.left(end);
            // Each piece gets its own search; "a.txt; b.txt" searches "a.txt" and " b.txt", blank
            // included.
            patterns = end < 0 ? QString() : patterns.mid(end + 1);
            os2::DirSearch search;
            for (os2::APIRET rc = search.first(m_directory + QLatin1Char('\\') + piece, attributes);
                 rc == os2::NO_ERROR; rc = search.next())
                take(search.entry());
        }
    };

    QSet<QString> excluded;
    // Exclusions are gathered first, folded to ASCII upper case, so "A.TXT" excludes "a.txt"; an
    // empty exclude mask searches nothing.
    forEachEntry(m_excludeMask, [&](const os2::FileFindBuf& e) { excluded.insert(upperAZ(e.name)); });
    forEachEntry(m_mask, [&](const os2::FileFindBuf& e) {
        if (excluded.contains(upperAZ(e.name)))
            return;
        Add((e.attributes & os2::FILE_DIRECTORY) ? QLatin1Char('[') + e.name + QLatin1Char(']') : e.name);
    });
    EndUpdate();
}

void TCustomFilelistBox::Change()
{
    if (m_fileEdit) {
        const QString name = GetFileName();
        pm::SetShownPath(m_fileEdit, name.isEmpty() ? m_mask : name);
        // The text is selected so that typing replaces it.
        m_fileEdit->selectAll();
    }
    emit OnChange();
}

void TCustomFilelistBox::WindowCreated()
{
    TCustomListBox::WindowCreated();
    ReadFileNames();
}

void TCustomFilelistBox::ItemFocus(int index)
{
    TCustomListBox::ItemFocus(index);
    // Change after the base class, so the edit shows the newly focused entry.
    Change();
}

} // namespace qor
