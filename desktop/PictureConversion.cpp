#include "desktop/PictureConversion.h"

#include "desktop/ProgramStarter.h"

#include "platform/os/Clock.h"
#include "platform/os/CommandLine.h"
#include "platform/os/DirSearch.h"
#include "platform/os/ErrorOutput.h"
#include "platform/os/FileOps.h"
#include "platform/os/Sessions.h"

#include <optional>

namespace wex {

namespace {

// How long a converter that was ended may take to be gone.
constexpr int KilledConverterMs = 2000;

} // namespace

QString ConvertedPicturePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("~wex.bmp");
}

QString PictureConverterPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("Utils\\gbmsize.exe");
}

const QStringList& PictureExtensions()
{
    static const QStringList extensions{
        QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpe"),
        QStringLiteral(".jpeg"), QStringLiteral(".gif"), QStringLiteral(".pcx"),
        QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".tga"),
        // and the other kinds the converter reads
        QStringLiteral(".png"), QStringLiteral(".dib"), QStringLiteral(".rle"), QStringLiteral(".xbm"),
    };
    return extensions;
}

bool IsPictureExtension(const QString& extension)
{
    return PictureExtensions().contains(extension);
}

QString PictureMasks()
{
    QStringList masks;
    for (const QString& extension : PictureExtensions())
        masks << u'*' + extension;
    return masks.join(u';');
}

QString LowerExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    QString extension = path.mid(dot);
    // Only A to Z, as the system's own case rule does.
    for (QChar& c : extension) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return extension;
}

os2::APIRET StartSession(const QString& PgmName, const QString& WorkDir, const QString& Params, bool NoQuote,
                         os2::USHORT FgBg, os2::USHORT PgmControl, os2::USHORT Related, const QString& Environment,
                         os2::ULONG* ProcessId)
{
    os2::STARTDATA data;
    data.Length = 60;
    data.Related = Related;
    data.FgBg = FgBg;
    data.TraceOpt = os2::SSF_TRACEOPT_NONE;
    data.PgmName = PgmName;
    data.PgmTitle = PgmName;
    data.PgmInputs = !NoQuote && !Params.isEmpty() ? u'"' + Params + u'"' : Params;
    data.InheritOpt = os2::SSF_INHERTOPT_PARENT;
    data.SessionType = os2::SSF_TYPE_DEFAULT;
    data.PgmControl = PgmControl;
    data.InitXPos = 0;
    data.InitYPos = 0;
    data.InitXSize = 200;
    data.InitYSize = 140;
    data.Environment = Environment;

    // The converter inherits the current drive and folder.
    MakeStartFolderCurrent(WorkDir);
    return os2::DosStartSession(&data, nullptr, ProcessId);
}

QString ConvertPicture(const QString& programFolder, const QString& source, QString* said,
                       std::optional<uint32_t> background)
{
    const QString target = ConvertedPicturePath(programFolder);
    os2::DosDelete(target);
    // An old bitmap still there would be taken for the new one.
    if (os2::IsPresent(target))
        return QString();
    // Two whole arguments: a path with a blank must not fall apart into two.
    QStringList arguments;
    if (background)
        arguments << QStringLiteral("-b") << QStringLiteral("%1").arg(*background, 6, 16, QLatin1Char('0'));
    arguments << source << target;
    const std::optional<QString> params = os2::QuoteArguments(arguments);
    if (!params)
        return QString();
    const os2::SessionErrorOutput errors;
    os2::ULONG processId = 0;
    StartSession(PictureConverterPath(programFolder), programFolder + QStringLiteral("Utils\\"), *params, true,
                 os2::SSF_FGBG_BACK, os2::SSF_CONTROL_INVISIBLE, os2::SSF_RELATED_CHILD, errors.environment(),
                 &processId);

    const auto waitMore = [&] {
        if (os2::IsPresent(target))
            return false;
        // A converter that has ended without the bitmap will not make it.
        return processId == 0 || !os2::WaitForSession(processId, 0);
    };
    os2::DosSleep(ConversionWaits[0]);
    for (size_t i = 1; i < ConversionWaits.size() && waitMore(); ++i)
        os2::DosSleep(ConversionWaits[i]);
    // A converter still at work is given up: it would go on for nothing, and could put its
    // bitmap in place long after, for another conversion to take.
    if (processId != 0 && !os2::WaitForSession(processId, 0)
        && os2::DosKillProcess(os2::DKP_PROCESS, processId) == os2::NO_ERROR)
        os2::WaitForSession(processId, KilledConverterMs);
    if (said)
        *said = os2::IsPresent(target) ? QString() : errors.text();
    return target;
}

} // namespace wex
