// The command line: message file choice, usage and help, the option scanner and parser.
#include "power-tool/PowerTool.h"

#include "platform/os/FileOps.h"

#include <QDate>

#include <climits>

namespace nuvap {

namespace {

struct CountryLanguage {
    os2::ULONG country;
    const char* code;
};

// Searched in this order; the first match counts.
constexpr CountryLanguage CountryTable[] = {
    {1, "Us"},  {2, "Fr"},  {7, "Ru"},  {31, "Nl"}, {32, "Be"}, {33, "Fr"},
    {34, "Es"}, {39, "It"}, {41, "Gr"}, {44, "Us"}, {45, "Dk"}, {46, "Se"},
    {47, "No"}, {49, "Gr"}, {61, "Us"}, {81, "Jp"}, {99, "Us"}, {358, "Fi"},
};

// Case is ignored the old way: bit 0x20 set on both sides.
bool sameName(const char* a, qsizetype aLength, const char* b)
{
    // Compares a counted name with a zero-ended one; lengths must match too, so "Verb" does not
    // match "Verbose", and bit 0x20 makes "VERBOSE" match it.
    qsizetype i = 0;
    for (; i < aLength && b[i]; ++i) {
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    }
    return i == aLength && !b[i];
}

// A number as the C library's text-to-integer conversion reads it (leading blanks, an
// optional sign, digits up to the first other character); held within int's range.
int textToInt(const QByteArray& field)
{
    // Blanks and the control characters tab to carriage return are skipped, as the C library does.
    qsizetype i = 0;
    while (i < field.size() && (field.at(i) == ' ' || (field.at(i) >= '\t' && field.at(i) <= '\r')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field.at(i) == '+' || field.at(i) == '-'))
        negative = field.at(i++) == '-';
    qint64 value = 0;
    for (; i < field.size() && field.at(i) >= '0' && field.at(i) <= '9'; ++i)
        value = qMin(value * 10 + (field.at(i) - '0'), qint64(INT_MAX) + 1);
    value = negative ? -value : value;
    return int(qBound(qint64(INT_MIN), qint64(value), qint64(INT_MAX)));
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

OptionValue PowerTool::FindOption(const char* name, bool wantsValue)
{
    // Every call starts from an unchanged copy of the argument text, because a found value is cut
    // out of m_argumentCopy.
    m_argumentCopy = m_argumentText;
    const QByteArray& t = m_argumentCopy;
    const qsizetype size = t.size();
    OptionValue result;
    if (size == 0)
        return result;

    qsizetype i = 0;
    while (i < size) {
        while (i < size && t.at(i) == ' ')
            ++i;
        if (i == size)
            break;
        const qsizetype wordStart = i;
        while (i < size && t.at(i) != ' ')
            ++i;
        const char first = t.at(wordStart);
        // Words start with "/" or "-" and must equal the name in full, so "/Poweroff-" matches
        // "Poweroff-" only, never "Poweroff".
        if ((first != '/' && first != '-') || !sameName(t.constData() + wordStart + 1, i - wordStart - 1, name))
            continue;
        // Without a wanted value the scan goes on to the end, so repeating the option still gives
        // one Found.
        if (!wantsValue) {
            result.kind = OptionValue::Found;
            continue;
        }
        // The value: the next word, or a text in double quotes.
        qsizetype v = i;
        while (v < size && t.at(v) == ' ')
            ++v;
        if (v == size) {
            result.kind = OptionValue::NoValue;
            return result;
        }
        qsizetype end;
        // A quoted value runs to the next double quote, or to the end of the text when none
        // follows, and may hold blanks: /Language "De" gives De.
        if (t.at(v) == '"') {
            ++v;
            end = t.indexOf('"', v);
        } else {
            end = t.indexOf(' ', v);
        }
        if (end < 0)
            end = size;
        // Truncating at the value's end leaves the value as the copy's tail, which mid(v) then
        // takes.
        m_argumentCopy.truncate(end); // the value is cut out of the copy
        result.kind = OptionValue::Value;
        result.value = m_argumentCopy.mid(v);
        return result;
    }
    return result;
}

void PowerTool::Run()
{
    // Country first, the language option over it.
    os2::ULONG country = 0;
    // Only the first table entry for the country counts, and its code replaces letters only in a
    // path that has a "."; failing to read the country keeps the path as it is.
    if (m_system.QueryCountry(&country) == os2::NO_ERROR) {
        for (const CountryLanguage& entry : CountryTable) {
            if (entry.country != country)
                continue;
            if (!m_selectedMessageFile.isEmpty() && m_selectedMessageFile.contains(QLatin1Char('.'))) {
                const QString path = LanguageFile(m_selectedMessageFile, entry.code);
                if (!path.isEmpty())
                    m_selectedMessageFile = path;
            }
            break;
        }
    }

    const OptionValue language = FindOption("Language", true);
    if (language.kind == OptionValue::Value) {
        // Only a plain code may become part of a path, and only while the path fits.
        const QString path = IsLanguageCode(language.value) ? LanguageFile(m_selectedMessageFile, language.value)
                                                            : QString();
        // A code that is not plain, a name too short for the code, or a path over 259 bytes ends
        // the run with exit code 5.
        if (path.isEmpty() || path.toUtf8().size() > MaxPathBytes) {
            ShowMessage(3);
            ShowMessage(5);
            m_exitCode = 5;
            throw ErrorNumber{5};
        }
        m_flags |= CustomMessageFile;
        m_selectedMessageFile = path;
    } else if (language.kind == OptionValue::NoValue) {
        ShowMessage(3);
        ShowMessage(5);
        m_exitCode = 5;
        throw ErrorNumber{5};
    }

    // A missing chosen file falls back to the default one; message 1 names it only when the
    // language option asked for it, while an existing file chosen by country also counts as
    // custom.
    if (m_selectedMessageFile != m_defaultMessageFile) {
        os2::FileStatus status;
        if (os2::DosQueryPathInfo(m_selectedMessageFile, &status) != os2::NO_ERROR) {
            if (m_flags & CustomMessageFile)
                ShowMessage(1, 1, m_selectedMessageFile);
            m_selectedMessageFile = m_defaultMessageFile;
        } else {
            m_flags |= CustomMessageFile;
        }
    }

    // No arguments at all: usage is shown and the run ends with exit code 5 without an exception.
    if (m_argc == 1) {
        ShowMessage(3);
        ShowMessage(4);
        ShowMessage(5);
        m_exitCode = 5;
        return;
    }

    ShowMessage(3);

    // Three entries are the program name, the language option and its value, so nothing else was
    // asked for.
    if (m_argc == 3 && language.kind == OptionValue::Value) {
        ShowMessage(4);
        ShowMessage(5);
        m_exitCode = 5;
        throw ErrorNumber{5};
    }

    if (FindOption("?").kind == OptionValue::Found) {
        ShowMessage(6);
        ShowMessage(7);
        m_exitCode = 6;
        return;
    }

    // Option errors are shown followed by message 7, driver and action errors without it; both set
    // the exit code to the error number and rethrow.
    try {
        ParseOptions();
    } catch (const ErrorNumber& error) {
        ShowMessage(error.number);
        ShowMessage(7);
        m_exitCode = error.number;
        throw;
    }

    try {
        Execute();
    } catch (const ErrorNumber& error) {
        ShowMessage(error.number);
        m_exitCode = error.number;
        throw;
    }
}

void PowerTool::ParseOptions()
{
    if (FindOption("Verbose").kind == OptionValue::Found)
        m_flags |= Verbose;

    static constexpr struct {
        const char* name;
        uint32_t flag;
    } Actions[] = {
        {"Ready", Ready},       {"Standby", Standby},       {"Suspend", Suspend},       {"Poweroff", Poweroff},
        {"Poweroff-", PoweroffMinus}, {"Poweroff+", PoweroffPlus}, {"Poweron", Poweron},
    };
    for (const auto& action : Actions) {
        if (FindOption(action.name).kind != OptionValue::Found)
            continue;
        // A second action option ends the run with error 9; one action repeated counts once,
        // because FindOption reports it once.
        if (m_flags & ActionMask)
            throw ErrorNumber{9};
        m_flags |= action.flag;
    }

    const OptionValue device = FindOption("Device", true);
    if (device.kind == OptionValue::NoValue)
        throw ErrorNumber{10};
    if (device.kind == OptionValue::Value) {
        static constexpr struct {
            const char* name;
            uint32_t flag;
        } Devices[] = {
            {"BIOS", BIOS}, {"All", All}, {"Display", Display}, {"Disk", Disk}, {"Parallel", Parallel}, {"Serial", Serial},
        };
        uint32_t flag = 0;
        for (const auto& d : Devices) {
            if (sameName(device.value.constData(), device.value.size(), d.name)) {
                flag = d.flag;
                break;
            }
        }
        if (!flag)
            throw ErrorNumber{10};
        m_flags |= flag;
    } else {
        // With no /Device option the action applies to all devices.
        m_flags |= All;
    }

    if (FindOption("Force").kind == OptionValue::Found)
        m_flags |= Force;

    const OptionValue schedule = FindOption("Schedule", true);
    if (schedule.kind == OptionValue::NoValue)
        throw ErrorNumber{47};
    if (schedule.kind == OptionValue::Value)
        readSchedule(schedule.value);

    // After the first check any remaining case has Verbose or an action, so error 51 means
    // /Schedule with /Verbose only.
    if (!(m_flags & (Verbose | ActionMask)))
        throw ErrorNumber{7};
    if ((m_flags & Schedule) && (m_flags & Verbose) && !(m_flags & ActionMask))
        throw ErrorNumber{51};
    if ((m_flags & Poweron) && !(m_flags & Schedule))
        throw ErrorNumber{52};
}

void PowerTool::readSchedule(const QByteArray& value)
{
    // Fields end at each ":"; a missing ":" names the field after which it was wanted.
    qsizetype at = 0;
    bool colon = false;
    // Each call reads up to the next ":" or to the end, sets colon to tell which, and moves at
    // past the field.
    const auto field = [&]() {
        const qsizetype end = value.indexOf(':', at);
        colon = end >= 0;
        const QByteArray text = value.mid(at, colon ? end - at : -1);
        at = colon ? end + 1 : value.size();
        return textToInt(text);
    };

    int year = 0, month = 0, day = 0, hour;
    const int first = field();
    // A first field above 1000 is a year, so "2030:1:2:7:30" is dated and "7:30" is today's 07:30;
    // a missing ":" after year, month, day or hour gives errors 45 to 48.
    if (first > 1000) {
        year = first;
        if (!colon)
            throw ErrorNumber{45};
        month = field();
        if (!colon)
            throw ErrorNumber{46};
        day = field();
        if (!colon)
            throw ErrorNumber{47};
        hour = field();
    } else {
        hour = first;
    }
    if (!colon)
        throw ErrorNumber{48};
    const int minute = field();
    // A ":" after the minute, as in "7:30:00", gives error 49.
    if (colon)
        throw ErrorNumber{49};

    if (!inRange(hour, 0, 23) || !inRange(minute, 0, 59))
        throw ErrorNumber{50};
    if (year) {
        if (!inRange(year, 1990, 2099) || !inRange(month, 1, 12) || !inRange(day, 1, 31))
            throw ErrorNumber{50};
        // A day the month lacks, or a minute already gone, would be waited for forever.
        if (!QDate::isValid(year, month, day))
            throw ErrorNumber{50};
        os2::DATETIME now;
        if (m_system.GetDateTime(&now) == os2::NO_ERROR) {
            const auto stamp = [](int y, int mo, int d, int h, int mi) {
                // Each multiplier is larger than the range of the field below it, so comparing
                // stamps orders moments by date and time; if the clock cannot be read the past
                // check is skipped.
                return ((((qint64(y) * 13 + mo) * 32 + d) * 24 + h) * 60) + mi;
            };
            if (stamp(year, month, day, hour, minute) < stamp(now.year, now.month, now.day, now.hours, now.minutes))
                throw ErrorNumber{50};
        }
    }

    // An undated schedule stores year, month and day as 0, which WaitOrSetResume reads as any day.
    m_schedule.hours = uint8_t(hour);
    m_schedule.minutes = uint8_t(minute);
    m_schedule.day = uint8_t(day);
    m_schedule.month = uint8_t(month);
    m_schedule.year = uint16_t(year);
    m_flags |= Schedule;
}

} // namespace nuvap
