/*
 * Reads a theme's settings file below the home folder, and lists theme folders and the picture
 * files inside one. ThemeFile reads its file once in its constructor. Each free ReadTheme and
 * GetTheme function builds a fresh ThemeFile, so every call reads the file again.
 * ThemePictureFolder lists its folder once when built. Its read matches the asked names against
 * that listing and then reads all matched entries in one readEntries call through the same search
 * object.
 */
#include "file-manager/ThemeFiles.h"

#include "platform/os/DirSearch.h"
#include "platform/os/CaseInsensitiveMatch.h"
#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"
#include "settings/ConfigFormat.h"
#include "settings/Settings.h"

#include <algorithm>

namespace brenvik {

namespace {

} // namespace

QString ThemeFolderEnding()
{
    return QStringLiteral("_theme");
}

QString ThemeFilePath(const QString& Theme)
{
    // A name that fails the plain-name check gives no path, so the readers see no theme file.
    if (!qor::IsPlainFileName(Theme))
        return QString();
    const QString path = qor::HomeFolder() + QStringLiteral("\\Bitmaps\\") + Theme + QStringLiteral("\\Theme.cfg");
    // A path beyond the platform's limit also gives "", which the constructor treats as no theme
    // file.
    return qor::FitsPathLimit(path) ? path : QString();
}

ThemeFile::ThemeFile(const QString& Theme)
{
    const QString path = ThemeFilePath(Theme);
    if (!path.isEmpty())
        m_entries = qor::ReadPresentConfigFile(path, &m_present);
    // Only the tool bar's picture is looked for in the current folder.
    bool fallbackPresent = false;
    // The fallback file is only read when the theme file is absent. ReadValue consults it; the
    // number readers never do.
    if (!m_present)
        m_fallback = qor::ReadPresentConfigFile(QStringLiteral("Theme.cfg"), &fallbackPresent);
}

QString ThemeFile::ReadValue(const QString& Key) const
{
    // Either pointer may be null (file unreadable or not read), which gives "".
    const auto& entries = m_present ? m_entries : m_fallback;
    QString value;
    // The key goes through os2::LimitChars with qor::MaxTextChars before the lookup. A missing key
    // gives "".
    if (!entries || !entries->find(os2::LimitChars(Key, qor::MaxTextChars), &value))
        return QString();
    return value;
}

int32_t ThemeFile::ReadLong(const QString& Key) const
{
    // Without a present theme file every number is 0, so GetInt then always returns its Default.
    return m_present && m_entries ? m_entries->number(Key) : 0;
}

int16_t ThemeFile::ReadInt(const QString& Key) const
{
    return qor::Low16Bits(ReadLong(Key));
}

int16_t ThemeFile::GetInt(const QString& Key, int16_t Default) const
{
    const int16_t value = ReadInt(Key);
    return value == 0 ? Default : value;
}

QString ReadThemeValue(const QString& Theme, const QString& Key)
{
    return ThemeFile(Theme).ReadValue(Key);
}

int16_t ReadThemeInt(const QString& Theme, const QString& Key)
{
    return ThemeFile(Theme).ReadInt(Key);
}

int16_t GetThemeInt(const QString& Theme, const QString& Key, int16_t Default)
{
    return ThemeFile(Theme).GetInt(Key, Default);
}

int32_t ReadThemeLong(const QString& Theme, const QString& Key)
{
    return ThemeFile(Theme).ReadLong(Key);
}

QStringList ThemeFolders(const QString& folder)
{
    QStringList names;
    os2::DirSearch search;
    // The pattern folder + "Bitmaps\*" + "_theme" already limits names to the ending. The check
    // below keeps directories only and drops the dot entries.
    for (os2::APIRET rc = search.first(folder + QStringLiteral("Bitmaps\\*") + ThemeFolderEnding(),
                                       os2::FILE_ANY_PRESENT);
         rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& e = search.entry();
        if ((e.attributes & os2::FILE_DIRECTORY) && e.name != u"." && e.name != u"..")
            names << e.name;
    }
    return names;
}

ThemePictureFolder::ThemePictureFolder(const QString& folder)
{
    // A path with a wildcard names no one file.
    if (folder.contains(u'*') || folder.contains(u'?'))
        return;
    // The host form of the folder is kept for the case-insensitive match in read.
    m_hostFolder = os2::ToHostPath(folder);
    for (os2::APIRET rc = m_search.first(folder + QStringLiteral("*"), os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR;
         rc = m_search.next()) {
        if (!os2::IsDotEntry(m_search.entry().name))
            m_entries.push_back(m_search.entry());
    }
}

QList<QByteArray> ThemePictureFolder::read(const QStringList& names, qint64 maxBytes) const
{
    std::vector<os2::FileFindBuf> found;
    std::vector<qsizetype> foundFor;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const auto exact = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const os2::FileFindBuf& e) { return e.name == name; });
        // An exact name match wins. Otherwise the platform's case-insensitive match of the name in
        // that folder is looked up in the listing, so a name written in other case still finds its
        // entry.
        auto best = exact;
        // Else the entry a path of this name leads to.
        if (best == m_entries.end() && !m_entries.empty()) {
            const QString match = os2::CaseInsensitiveMatch(m_hostFolder, name);
            best = std::find_if(m_entries.begin(), m_entries.end(),
                                [&](const os2::FileFindBuf& e) { return !match.isEmpty() && e.name == match; });
        }
        if (best != m_entries.end()) {
            found.push_back(*best);
            // foundFor maps each found entry back to the index of its name, so each result lands
            // in the slot of the name that asked for it.
            foundFor.push_back(i);
        }
    }
    // One empty array per name, so names not found and failed reads stay empty.
    QList<QByteArray> data(names.size());
    std::vector<QByteArray> bytes;
    std::vector<os2::APIRET> results;
    // If nothing was found, or the batched read fails as a whole, every name gets empty bytes.
    if (found.empty() || m_search.readEntries(found, maxBytes, &bytes, &results) != os2::NO_ERROR)
        return data;
    for (size_t k = 0; k < found.size(); ++k) {
        // Each file's own result decides; a failed one keeps its empty slot.
        if (results[k] == os2::NO_ERROR)
            data[foundFor[k]] = bytes[k];
    }
    return data;
}

} // namespace brenvik
