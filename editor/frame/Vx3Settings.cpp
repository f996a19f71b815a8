#include "editor/frame/Vx3Settings.h"

#include "settings/ConfigFormat.h"
#include "settings/KeptFile.h"
#include "settings/Settings.h"
#include "platform/pm/SysColors.h"
#include "platform/os/TextFile.h"

namespace editor {

namespace {

constexpr int LineCount = 12;

QString Flag(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// A flag line: "true" or "false" in any letter case; any other text says nothing.
void ReadFlag(const QString* line, bool& flag)
{
    if (!line)
        return;
    const QString word = qor::FoldKey(*line);
    if (word == u"false")
        flag = false;
    else if (word == u"true")
        flag = true;
}

// A number of the suite's conversion; none for a line that is no number.
bool Number(const QString& line, int32_t& value)
{
    return qor::StrToIntQor(line, &value);
}

// An RGB colour or one of the system colours; anything else would draw in some colour the
// user never chose (black for a line that is no number).
bool IsColour(int32_t value)
{
    if (value >= 0)
        return value <= 0xFFFFFF;
    const auto bits = uint32_t(value);
    return bits >= 0x80000000u && bits < 0x80000000u + uint32_t(pm::SystemColorCount);
}

} // namespace

QStringList Vx3Lines(const TVx3Settings& s)
{
    return {
        QStringLiteral("//Configuration of Vx3.exe"),
        QString::number(s.Top),
        QString::number(s.Left),
        QString::number(s.Width),
        QString::number(s.Height),
        Flag(s.BtnBar),
        Flag(s.Status),
        Flag(s.WordWrap2),
        QString::number(s.BgColor),
        QString::number(s.FgColor),
        s.FontFace,
        QString::number(s.FontSize),
    };
}

os2::APIRET WriteVx3Settings(const QString& os2Path, const TVx3Settings& settings)
{
    return qor::WriteKeptLines(os2Path, Vx3Lines(settings));
}

bool ReadVx3Settings(const QString& os2Path, TVx3Settings& settings)
{
    os2::TextLineReader reader;
    if (!reader.open(os2Path)) {
        qor::NoteUnreadable(os2Path);
        return false;
    }
    QStringList lines;
    QString line;
    while (lines.size() < LineCount && reader.readLine(&line))
        lines << line;
    if (reader.failed())
        return false;
    // Lines the file lacks read as nothing at all, not as empty values.
    auto at = [&](int number) -> const QString* { return number <= lines.size() ? &lines[number - 1] : nullptr; };

    int32_t value = 0;
    if (const QString* l = at(2); l && Number(*l, value) && value != 0)
        settings.Top = value;
    if (const QString* l = at(3); l && Number(*l, value) && value != 0)
        settings.Left = value;
    // A negative size would make the window vanish.
    if (const QString* l = at(4); l && Number(*l, value) && value > 100)
        settings.Width = value;
    if (const QString* l = at(5); l && Number(*l, value) && value > 100)
        settings.Height = value;
    ReadFlag(at(6), settings.BtnBar);
    ReadFlag(at(7), settings.Status);
    ReadFlag(at(8), settings.WordWrap2);
    if (const QString* l = at(9); l && Number(*l, value) && IsColour(value))
        settings.BgColor = value;
    if (const QString* l = at(10); l && Number(*l, value) && IsColour(value))
        settings.FgColor = value;
    const QString* face = at(11);
    const QString* size = at(12);
    if (face && size && !face->isEmpty() && Number(*size, value) && value > 0) {
        settings.FontFace = *face;
        settings.FontSize = value;
    }
    return true;
}

} // namespace editor
