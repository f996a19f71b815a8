/*
 * Adapts the linked open-file dialog to the library for ordinal 7. The subclass asks for new
 * folder names with the library's prompt, reports a failed folder creation with its OK box and
 * checks each result against the short-string limit. OpenFileDialogExport runs a fresh form,
 * publishing it in QOROpenDialog for the run, and the export copies the path into the caller's
 * buffer.
 */
#include "dialogs-library/LibraryOpenDialog.h"

#include "dialogs-library/Frame.h"
#include "dialogs-library/LibraryMessageBoxes.h"
#include "dialogs-library/LibraryPrompt.h"

#include "platform/pm/IconHandles.h"
#include "settings/Translate.h"
#include "controls/XplorBtn.h"

#include <QScopeGuard>

#include <memory>

namespace qordlgs {

TQOROpenDialog* QOROpenDialog = nullptr;

TQOROpenDialog::TQOROpenDialog() : qor::TQOROpenDialog(nullptr, qor::TDialogBuild::Library)
{
    QOROpenDialogOnCreate();
}

void TQOROpenDialog::QOROpenDialogOnCreate()
{
    BuildDialog(qor::TDialogBuild::Library);
}

QString TQOROpenDialog::AskNewFolderName()
{
    // The prompt's default is empty, and Cancel also yields "", so the caller cannot tell an empty
    // entry from a cancelled one.
    return PromptDialog(qor::Translate(QStringLiteral("qorDlgCreateFolder"), QStringLiteral("Введите имя новой папки")),
                        qor::Translate(QStringLiteral("qorDlgHint5"), QStringLiteral("Создать папку")), QString());
}

void TQOROpenDialog::ReportCreateDirError()
{
    // The box draws an icon: the home button's glyph becomes one for as long as it shows.
    const QImage glyph = qor::GlyphAsDrawn(XBHOME->Glyph());
    // A null glyph leaves the handle at NULLHANDLE, and the box then draws no icon.
    const pm::HPOINTER icon = glyph.isNull() ? pm::NULLHANDLE : pm::LoadIconHandle(QIcon(QPixmap::fromImage(glyph)));
    // The handle is freed only as this function returns, after the modal box has closed, so it
    // lives just as long as the box shows it.
    const auto free = qScopeGuard([icon] {
        if (icon != pm::NULLHANDLE)
            pm::WinFreeFileIcon(icon);
    });
    MessageBoxOk(qor::Translate(QStringLiteral("dlgErrorOnFolderCreate"), QStringLiteral("Hе удается создать папку.")),
                 qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Ошибка")), icon);
}

bool TQOROpenDialog::ResultFits(const QString& Path) const
{
    // The check is made inside the dialog, so a path that would not fit is refused there rather
    // than cut at the boundary.
    return FitsShort(Path);
}

QString OpenFileDialogExport(const QString& Caption, const QString& InitialDir, const QString& Filter)
{
    auto form = std::make_unique<TQOROpenDialog>();
    const auto restore = qScopeGuard([outer = QOROpenDialog] { QOROpenDialog = outer; });
    QOROpenDialog = form.get();
    return qor::RunOpenDialog(*form, Caption, InitialDir, Filter);
}

} // namespace qordlgs

extern "C" QorShortString* QOROPENFILEDIALOG(const QorShortString* Caption, const QorShortString* InitialDir,
                                             const QorShortString* Filter, QorShortString* Result)
{
    // With no buffer there is nothing to write, and the null pointer itself is returned.
    if (!Result)
        return Result;
    // The buffer is emptied before the dialog runs, so a cancel, a failure inside the guarded call
    // or a path that does not fit all leave the caller "".
    Result->Length = 0;
    qordlgs::GuardedVoid([&] {
        const QString path = qordlgs::OpenFileDialogExport(qordlgs::FromShort(Caption), qordlgs::FromShort(InitialDir),
                                                           qordlgs::FromShort(Filter));
        // The dialog hands back no path longer than the buffer: one would never be cut.
        if (qordlgs::FitsShort(path))
            qordlgs::ToShort(path, Result);
    });
    return Result;
}
