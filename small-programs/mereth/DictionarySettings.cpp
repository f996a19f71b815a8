/*
 * Reads and writes the dictionary's four-line settings file: right margin, bottom, auto search and
 * short mode, each as a number on its own line. Reading is lenient: a file that cannot be opened
 * is noted through qor::NoteUnreadable, and a missing line or a non-number gives 0 for that value.
 * PullOntoScreen keeps a saved place within the screen.
 */
#include "small-programs/mereth/DictionarySettings.h"

#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"

#include <QStringList>

#include <algorithm>

namespace mereth {

namespace {

int Number(const QStringList& lines, int index)
{
    // A line the file does not have reads as 0.
    if (index >= lines.size())
        return 0;
    bool ok = false;
    const int value = lines[index].trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TDictionarySettings ReadDictionarySettings(const QString& os2Path)
{
    os2::TextLineReader reader;
    QStringList lines;
    if (reader.open(os2Path)) {
        QString line;
        // Only the first four lines are read; any further lines are ignored.
        while (lines.size() < 4 && reader.readLine(&line))
            lines << line;
    } else {
        qor::NoteUnreadable(os2Path);
    }
    TDictionarySettings settings;
    settings.Place = {Number(lines, 0), Number(lines, 1)};
    // Auto search needs exactly 1, while short mode takes any nonzero number. So a line "2" leaves
    // auto search off but would turn short mode on.
    settings.AutoSearch = Number(lines, 2) == 1;
    settings.ShortMode = Number(lines, 3) != 0;
    return settings;
}

os2::APIRET WriteDictionarySettings(const QString& os2Path, const TDictionarySettings& settings)
{
    return qor::WriteKeptLines(os2Path, {
        QString::number(settings.Place.RightMargin),
        QString::number(settings.Place.Bottom),
        QString::number(settings.AutoSearch ? 1 : 0),
        QString::number(settings.ShortMode ? 1 : 0),
    });
}

TScreenMargins PullOntoScreen(TScreenMargins place, QSize outer, QSize screen)
{
    // Off the screen the compact bar, which has neither title bar nor task-list entry,
    // could never be reached again.
    const int maxRight = screen.width() - outer.width();
    const int maxBottom = screen.height() - outer.height();
    // On a 1024-pixel screen with a 255-pixel window, the margin is clamped to 0..769. When the
    // window is wider than the screen, maxRight is negative and the range collapses to maxRight
    // alone; the std::min keeps the lower bound from passing the upper, which std::clamp requires.
    return {std::clamp(place.RightMargin, std::min(0, maxRight), maxRight),
            std::clamp(place.Bottom, std::min(0, maxBottom), maxBottom)};
}

} // namespace mereth
