#pragma once
// The about box as the programs call it through their bound QORABOUTDIALOGS: compiled into
// each program, so that the caption is translated in the program's own language.

#include "dialogs-library/Qordlgs.h"
#include "platform/pm/IconHandles.h"
#include "settings/Translate.h"

#include <QString>

#include <cstdint>

namespace qordlgs {

// The box with the six texts as short strings; 0, and nothing shown, when the call is not bound.
inline uint16_t CallAboutDialogs(FnQORABOUTDIALOGS call, const QString& AboutFile, const QString& AuthorsFile,
                                 const QString& ThanksFile, const QString& Caption, const QString& ProgramName,
                                 const QString& LicenceFile, pm::HPOINTER Icon)
{
    if (!call)
        return 0;
    const QorShortString about = MakeShort(AboutFile);
    const QorShortString authors = MakeShort(AuthorsFile);
    const QorShortString thanks = MakeShort(ThanksFile);
    const QorShortString caption = MakeShort(Caption);
    const QorShortString program = MakeShort(ProgramName);
    const QorShortString licence = MakeShort(LicenceFile);
    return call(&about, &authors, &thanks, &caption, &program, &licence, Icon);
}

// A program's about box: its about text, the AUTHORS, THANKS and COPYING files of its folder
// (which ends in a backslash) and its name, under the one caption every program shows. The
// icon handle (0 for none) is the caller's loan to the box and is freed afterwards.
inline uint16_t ShowProgramAbout(FnQORABOUTDIALOGS call, const QString& programFolder, const QString& aboutFile,
                                 const QString& programName, pm::HPOINTER icon)
{
    const uint16_t result = CallAboutDialogs(
        call, aboutFile, programFolder + QStringLiteral("AUTHORS"), programFolder + QStringLiteral("THANKS"),
        qor::Translate(QStringLiteral("dlgAboutProgram"), QStringLiteral("Информация о продукте")), programName,
        programFolder + QStringLiteral("COPYING"), icon);
    if (icon != pm::NULLHANDLE)
        pm::WinFreeFileIcon(icon);
    return result;
}

} // namespace qordlgs
