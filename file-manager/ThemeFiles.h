#pragma once
// Themes of the file manager: folders below "Bitmaps" whose names end in "_theme". Each may
// hold a theme file `Theme.cfg` (colours, tool-bar size and captions, the tool bar's
// background picture), "preview.bmp" for the settings dialog, the tool-bar pictures and the
// logo in "Brenvik\", and, for an icon theme, the file-type pictures in "FileTypes\".
//
// The theme file lies below the home folder ("Bitmaps\<theme>\Theme.cfg") and is read with
// the settings files' line rules; nothing caches it and nothing writes it. A theme name
// that is no plain folder name (it holds "\" or is "..") names no theme file.

#include "platform/os/DirSearch.h"
#include "settings/ConfigFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace brenvik {

// "_theme": the ending of every theme folder's name.
QString ThemeFolderEnding();

// The theme file of a theme: home folder + "\Bitmaps\" + Theme + "\Theme.cfg"; "" when the
// name is no plain folder name.
QString ThemeFilePath(const QString& Theme);

// The value of Key in the theme file; when the theme has no theme file, in "Theme.cfg" of
// the current folder; "" when neither holds it.
QString ReadThemeValue(const QString& Theme, const QString& Key);
// The value as a number, from the theme file only: 0 when it is missing or no number; the
// low 16 bits, signed (70000 gives 4464).
int16_t ReadThemeInt(const QString& Theme, const QString& Key);
// ReadThemeInt, or Default when that is 0 (a stored 0 never beats the default).
int16_t GetThemeInt(const QString& Theme, const QString& Key, int16_t Default);
// As ReadThemeInt, with the whole 32-bit value (colours).
int32_t ReadThemeLong(const QString& Theme, const QString& Key);

// One reading of a theme's file, for the many look-ups made while the window takes the
// theme: each answers what the reader of the same name above gives for the file as it was
// read.
class ThemeFile {
public:
    explicit ThemeFile(const QString& Theme);
    QString ReadValue(const QString& Key) const;
    int16_t ReadInt(const QString& Key) const;
    int16_t GetInt(const QString& Key, int16_t Default) const;
    int32_t ReadLong(const QString& Key) const;
    // Whether the theme has a theme file (otherwise the window keeps its own colours).
    bool Present() const { return m_present; }

private:
    bool m_present = false;
    std::shared_ptr<const qor::ConfigEntries> m_entries;  // the theme file's; null: unreadable
    std::shared_ptr<const qor::ConfigEntries> m_fallback; // "Theme.cfg" of the current folder
};

// The theme folders in folder + "Bitmaps\" (folder ends with "\"), in the order the
// folder's search returns them; files whose names end in "_theme" are none.
QStringList ThemeFolders(const QString& folder);

// The files of one folder of a theme's pictures, from one listing of it: a name is found as
// a path to it would be (the entry of that very name, else the platform's match without
// regard to case) and read from the folder the listing opened. A theme's dozen pictures,
// named as their files are, cost one reading of the folder, not a look-up each.
class ThemePictureFolder {
public:
    // Folder ends with "\".
    explicit ThemePictureFolder(const QString& folder);
    // The bytes of each named file; empty for a name the folder has no entry of, or whose
    // entry is no regular file that can be read within maxBytes.
    QList<QByteArray> read(const QStringList& names, qint64 maxBytes) const;

private:
    QString m_hostFolder;
    os2::DirSearch m_search;
    std::vector<os2::FileFindBuf> m_entries;
};

} // namespace brenvik
