// The Help menu: the first help file found, shown by an outside viewer; the program starter;
// the About box.
#include "editor/frame/EditorFrame.h"

#include "editor/frame/EditorFrameRules.h"

#include "linked-dialogs/AboutDlg.h"
#include "platform/os/DirSearch.h"
#include "linked-dialogs/MsgDlg.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QToolButton>

namespace editor {

// Tries each help candidate in its listed order and starts the first file that exists, with the
// viewer paired with that file, and then stops. If no candidate exists, the About box opens
// instead, so F1 still shows a window.
void TForm1::MHELPONCLICK()
{
    for (const THelpCandidate& candidate : HelpCandidates(qor::HomeFolder())) {
        if (os2::IsPresent(candidate.FileName)) {
            // Quoting is on, so a home folder with blanks still reaches the viewer as one
            // argument. The empty folder leaves the current folder as it is.
            RunProgram(candidate.Viewer, QString(), candidate.FileName, false);
            return;
        }
    }
    HELPBUTTON1ONCLICK();
}

// Starts Exe as an independent foreground session through DosStartSession, with Params as its
// argument text. A non-empty Dir is made the current folder first. If the start fails, a message
// box names the program and shows the numeric return code.
void TForm1::RunProgram(const QString& Exe, const QString& Dir, const QString& Params, bool NoQuote)
{
    QString params = Params;
    // Example: C:\My Docs\a.inf is passed as "C:\My Docs\a.inf". An empty Params stays empty, so
    // no bare pair of quotes reaches the program.
    if (!NoQuote && !params.isEmpty())
        params = QLatin1Char('"') + params + QLatin1Char('"');

    os2::STARTDATA data;
    data.Length = 60;
    data.Related = os2::SSF_RELATED_INDEPENDENT;
    data.FgBg = os2::SSF_FGBG_FORE;
    data.TraceOpt = os2::SSF_TRACEOPT_NONE;
    // Whole: a file name cut short would name another file.
    data.PgmTitle = Exe;
    // The program name and the session title are the same full Exe string.
    data.PgmName = data.PgmTitle;
    data.PgmInputs = params;
    data.InheritOpt = os2::SSF_INHERTOPT_PARENT;
    data.SessionType = os2::SSF_TYPE_DEFAULT;
    data.InitXSize = 200;
    data.InitYSize = 140;

    QString dir = Dir;
    // Drops the last character of any folder longer than three characters. "C:\Tools\" becomes
    // "C:\Tools", while a drive root such as "C:\" is kept whole.
    if (dir.size() > 3)
        dir.chop(1);
    if (!dir.isEmpty())
        os2::DosSetCurrentDir(dir);

    // The current folder changed above is not set back, whether or not the start succeeds.
    const os2::APIRET rc = os2::DosStartSession(&data);
    if (rc != os2::NO_ERROR) {
        // The help button's icon, drawn at 16 by 16 pixels, is the glyph of the error box.
        const QImage glyph = HelpButton1->icon().pixmap(16, 16).toImage();
        qor::ExecMsgDlg(qor::Translate(QStringLiteral("dlgRunErrorProgram"), QStringLiteral("Программа:"))
                            + QLatin1Char(' ') + Exe + QStringLiteral("\r\n")
                            + qor::Translate(QStringLiteral("dlgErrorCode"), QStringLiteral("Код ошибки:"))
                            + QLatin1Char(' ') + QString::number(rc),
                        qor::Translate(QStringLiteral("dlgRunErrorCaption"), QStringLiteral("Ошибка запуска")),
                        &glyph);
    }
}

// Builds the About box from three line lists. The product and description lines go through the
// language file. The author and thanks lines are fixed English text.
void TForm1::HELPBUTTON1ONCLICK()
{
    const QStringList aboutLines = {
        qor::Translate(QStringLiteral("qorName"), QStringLiteral(" Корвель Desktop Environment"))
            + QStringLiteral(" v.0.20"),
        QString(),
        qor::Translate(QStringLiteral("qorDescription1"), QStringLiteral("Графическая оболочка пользователя для")),
        qor::Translate(QStringLiteral("qorDescription2"), QStringLiteral("операционных систем OS/2 Warp и eCS")),
        QString(),
        qor::Translate(QStringLiteral("Vx3About2"), QStringLiteral("Текстовый редактор КOR")),
        QString(),
        qor::Translate(QStringLiteral("Vx3About3"), QStringLiteral("подсветка синтаксиса текстов программ")),
        qor::Translate(QStringLiteral("Vx3About4"),
                       QStringLiteral("перекодировка русских текстов (ANSI1251, IBM866, KOI8)")),
    };
    const QStringList authorLines = {
        QStringLiteral("Vx3 - the text editor of the QOR desktop"),
        QString(),
        QStringLiteral("The QOR developers"),
    };
    const QStringList thanksLines = {
        QStringLiteral("Thanks to everyone who tested the editor"),
        QStringLiteral("and sent keyword files and completion lists."),
    };
    // The frame's own window icon serves as the About box's logo.
    const QIcon logo = windowIcon();
    qor::ExecAboutDlg(&aboutLines, &authorLines, &thanksLines,
                      qor::Translate(QStringLiteral("menuAbout"), QStringLiteral("Информация о продукте")),
                      qor::Translate(QStringLiteral("Vx3About1"), QStringLiteral("Vx3 - редактор КOR")), QString(),
                      &logo);
}

} // namespace editor
