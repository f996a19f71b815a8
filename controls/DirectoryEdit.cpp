/*
 * Tab completion is one directory search held open across Tab presses. `firstFolder` opens it on
 * the typed text plus '*' and stops on the first folder entry. `completeFolder` moves it on,
 * `showFolderFound` writes the folder part, the entry name and a backslash, and `endCompletion`
 * closes it. `m_searchCount` counts the Tabs and tells whether a search is open. Keys arrive
 * through `event` (Tab and Backtab, before Qt moves the focus) or `keyPressEvent`; both pass key
 * codes to `ScanKey`, where a code set to 0 means the key was consumed.
 */
#include "controls/DirectoryEdit.h"

#include "platform/x11/Beep.h"
#include "platform/os/Paths.h"
#include "platform/pm/ShownPath.h"

#include <QKeyEvent>

namespace qor {

namespace {

void beep()
{
    os2::DosBeep(1000, 50);
}

bool isFolderEntry(const os2::FileFindBuf& e)
{
    // The "." and ".." entries also carry the directory attribute, so they are skipped here.
    return (e.attributes & os2::FILE_DIRECTORY) && !os2::IsDotEntry(e.name);
}

} // namespace

TDirectoryEdit::TDirectoryEdit(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("DirectoryEdit"));
    // `textEdited` fires only for the user's edits, so a path set through `pm::SetShownPath` does
    // not count as typed.
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
}

TDirectoryEdit::~TDirectoryEdit() = default;

bool TDirectoryEdit::IsExistingDirectory(const QString& path)
{
    if (path.isEmpty())
        return true;
    QString p = path;
    if (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    // Example: "c:\" loses its backslash and becomes "c:", the letter becomes 'C', and the result
    // is bit 2 of the drive map (bit 0 is A). A non-ASCII letter is not upper-cased and fails the
    // range test.
    if (p.size() == 2 && p.at(1) == u':') {
        const QChar letter = p.at(0).unicode() < 0x80 ? p.at(0).toUpper() : p.at(0);
        if (letter < u'A' || letter > u'Z')
            return false;
        os2::ULONG drive = 0;
        os2::ULONG map = 0;
        os2::DosQueryCurrentDisk(&drive, &map);
        return map & (1u << (letter.unicode() - 'A'));
    }
    return os2::IsExistingFolder(p);
}

bool TDirectoryEdit::firstFolder()
{
    const QString t = pm::ShownFieldPath(this);
    // Examples: for "C:\Work\Pr" the cut is at the last backslash, giving "C:\Work\"; for "C:Pr"
    // the cut is at the colon, giving "C:"; with no separator the cut is -1, giving an empty
    // folder part.
    const qsizetype cut = std::max(t.lastIndexOf(QLatin1Char('\\')), t.lastIndexOf(QLatin1Char(':')));
    m_searchFolder = t.left(cut + 1);
    const bool found = onFolder(m_folderSearch.first(t + QLatin1Char('*'), os2::FILE_DIRECTORY) == os2::NO_ERROR);
    // A failed start closes the search, so `isOpen` stays false and a later `completeFolder` only
    // beeps.
    if (!found && m_folderSearch.isOpen())
        m_folderSearch.close();
    return found;
}

bool TDirectoryEdit::onFolder(bool found)
{
    while (found && !isFolderEntry(m_folderSearch.entry()))
        found = m_folderSearch.next() == os2::NO_ERROR;
    return found;
}

void TDirectoryEdit::completeFolder()
{
    // When no search is open, the short-circuit skips `next`. The count rises even after a beep,
    // so later Tabs stay consumed until another key ends the cycle.
    if (onFolder(m_folderSearch.isOpen() && m_folderSearch.next() == os2::NO_ERROR))
        showFolderFound();
    else
        beep();
    ++m_searchCount;
}

void TDirectoryEdit::showFolderFound()
{
    pm::SetShownPath(this, m_searchFolder + m_folderSearch.entry().name + QLatin1Char('\\'));
}

void TDirectoryEdit::endCompletion()
{
    // A search opened by a Tab is closed here only after `m_searchCount` was set; a search that
    // found nothing was already closed in `firstFolder`.
    if (m_searchCount > 0)
        m_folderSearch.close();
    m_searchCount = 0;
}

void TDirectoryEdit::ScanKey(pm::TKeyCode& KeyCode, int)
{
    if (KeyCode == pm::kbTab) {
        if (m_searchCount > 0) {
            // While a cycle runs, every Tab is consumed, even when no folder is left and it only
            // beeps.
            KeyCode = 0;
            completeFolder();
            return;
        }
        // A path the user has not typed at, or one no folder completes, leaves Tab to move
        // the focus on: a field reached by Tab is left by Tab.
        if (!m_typed || !firstFolder())
            return;
        KeyCode = 0;
        showFolderFound();
        m_searchCount = 1;
        return;
    }
    // Any key other than Tab ends a running cycle before it is handled itself.
    endCompletion();
    if (KeyCode == pm::kbEnter) {
        // Enter is always consumed, whether or not the path names a folder.
        KeyCode = 0;
        if (const QString path = pm::ShownFieldPath(this); IsExistingDirectory(path))
            emit OnChangeDirectory(path);
        else
            beep();
    } else if (KeyCode == pm::kbCtrlTab) {
        // The form moves the focus as for a plain Tab.
        focusNextPrevChild(true);
        KeyCode = 0;
    }
}

void TDirectoryEdit::CharKey(QChar)
{
    endCompletion();
}

bool TDirectoryEdit::event(QEvent* event)
{
    // Tab and Shift+Tab reach the field's own handlers before the focus moves.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            pm::TKeyCode code = pm::KeyCodeOf(key);
            ScanKey(code, key->count());
            // An unconsumed Tab goes on to `QLineEdit::event`, which passes it to Qt's focus
            // navigation.
            if (code == 0) {
                key->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void TDirectoryEdit::focusInEvent(QFocusEvent* event)
{
    // Clearing this on every focus-in makes Tab leave a field that was entered with an old path
    // still shown.
    m_typed = false;
    QLineEdit::focusInEvent(event);
}

void TDirectoryEdit::keyPressEvent(QKeyEvent* event)
{
    const pm::TKeyStroke stroke = pm::TranslateKey(event);
    pm::TKeyCode code = stroke.code;
    if (code != 0) {
        ScanKey(code, stroke.repeat);
        if (code == 0) {
            event->accept();
            return;
        }
    }
    // A typed character ends the cycle through `CharKey` and is then inserted by the base handler.
    if (!stroke.character.isNull())
        CharKey(stroke.character);
    QLineEdit::keyPressEvent(event);
}

} // namespace qor
