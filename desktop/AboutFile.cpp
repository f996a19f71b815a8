/*
 * Gathers system values through OS/2 queries, turns them into the about box's text lines and
 * writes those lines to a file whose path the about box is given. QuerySystemFacts fills a
 * TSystemFacts with the caller's screen size and with the boot drive, version, memory and country
 * decimal separator. AboutFileLines formats those facts. TAboutFile writes the lines into the
 * program folder, or failing that into a private temporary file that it deletes when it is
 * destroyed, and leaves Path() empty when both writes fail.
 */
#include "desktop/AboutFile.h"

#include "platform/os/PrivateTempFiles.h"
#include "platform/os/SysInfo.h"
#include "platform/os/TextFile.h"
#include "settings/Translate.h"

namespace wex {

namespace {

uint64_t sysInfo(os2::ULONG index)
{
    uint64_t value = 0;
    // Any failing query yields 0, so a fact the system would not give shows as drive 0, version 0
    // or 0 bytes.
    return os2::DosQuerySysInfo(index, index, &value, 1) == os2::NO_ERROR ? value : 0;
}

} // namespace

TSystemFacts QuerySystemFacts(int screenWidth, int screenHeight)
{
    TSystemFacts facts;
    facts.ScreenWidth = screenWidth;
    facts.ScreenHeight = screenHeight;
    facts.BootDrive = sysInfo(os2::QSV_BOOT_DRIVE);
    facts.VersionMajor = sysInfo(os2::QSV_VERSION_MAJOR);
    facts.VersionMinor = sysInfo(os2::QSV_VERSION_MINOR);
    facts.TotalMemory = sysInfo(os2::QSV_TOTPHYSMEM);
    os2::COUNTRYINFO country;
    // Only a successful query with a non-empty separator replaces the default ".", so the version
    // line always has a separator.
    if (os2::DosQueryCtryInfo(&country) == os2::NO_ERROR && !country.szDecimal.isEmpty())
        facts.DecimalSeparator = country.szDecimal;
    return facts;
}

QStringList AboutFileLines(const TSystemFacts& facts)
{
    const QString minor = QString::number(facts.VersionMinor);
    // The minor number divided by 10 with one digit after the separator: 45 is "4.5".
    const QString warp = QString::number(facts.VersionMinor / 10) + facts.DecimalSeparator
                         + QString::number(facts.VersionMinor % 10);
    // Worked example: major 20 and minor 45 give "OS/2 Warp 4.5 ( 20.45 )". Boot drive 3 gives
    // QChar 64 + 3 = 'C', so the line reads "C:\OS2\". 536870912 bytes / 1048576 gives 512. The
    // empty strings become blank lines.
    return {
        QString(),
        qor::Translate("qorName", " Корвель Desktop Environment") + QStringLiteral(" v.0.20"),
        QString(),
        qor::Translate("qorDescription1", "Графическая оболочка пользователя для"),
        qor::Translate("qorDescription2", "операционных систем OS/2 Warp и eCS"),
        QString(),
        QStringLiteral("OS/2 Warp ") + warp + QStringLiteral(" ( ") + QString::number(facts.VersionMajor)
            + u'.' + minor + QStringLiteral(" )"),
        qor::Translate("qorDescription8", "Системная папка:") + u' ' + QChar(char16_t(64 + facts.BootDrive))
            + QStringLiteral(":\\OS2\\"),
        qor::Translate("qorDescription9", "Физическая память:") + u' '
            + QString::number(facts.TotalMemory / (1024 * 1024)) + qor::Translate("qorMemoryUnit", "Мб"),
        qor::Translate("qorDescription10", "Видеорежим:") + u' ' + QString::number(facts.ScreenWidth) + u'x'
            + QString::number(facts.ScreenHeight),
    };
}

TAboutFile::TAboutFile(const QString& programFolder, const QStringList& lines)
{
    // The folder is joined without adding a separator, so programFolder must already end in one.
    const QString path = programFolder + QStringLiteral("~ABOUT");
    // On success m_temporaryName stays empty, so the destructor leaves this file in place for the
    // next showing to replace.
    if (os2::WriteTextLines(path, lines) == os2::NO_ERROR) {
        m_path = path;
        return;
    }
    // Fallback: the same lines joined with CR LF, written by hand into a fresh private file.
    const QByteArray text = os2::JoinLinesCrLf(lines);
    os2::PrivateTempFile file;
    if (os2::CreatePrivateTempFile(QStringLiteral("~ABOUT-XXXXXX"), &file) != os2::NO_ERROR)
        return;
    // A short write or a failed flush counts as failure.
    const bool written = file.file.write(text) == text.size() && file.file.flush();
    file.file.close();
    // The error is read after close so that a failure on closing is caught too. On any failure the
    // file is deleted and m_path stays empty.
    if (!written || file.os2Path.isEmpty() || file.file.error() != QFileDevice::NoError) {
        os2::DeletePrivateTempFile(file.name);
        return;
    }
    m_path = file.os2Path;
    // Recording the name is what makes the destructor remove this file.
    m_temporaryName = file.name;
}

TAboutFile::~TAboutFile()
{
    if (!m_temporaryName.isEmpty())
        os2::DeletePrivateTempFile(m_temporaryName);
}

} // namespace wex
