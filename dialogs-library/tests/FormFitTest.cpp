// Every form of the library and of the linked dialogs, shown as its callers show it, in
// English and in Russian: no text wider than its control, no two controls on each other.
#include "dialogs-library/ChooseFolderDialog.h"
#include "dialogs-library/Components.h"
#include "dialogs-library/CopyTargetDialog.h"
#include "dialogs-library/DiskUsageWindow.h"
#include "dialogs-library/LibraryAboutBox.h"
#include "dialogs-library/LibraryColorDialog.h"
#include "dialogs-library/LibraryMessageBoxes.h"
#include "dialogs-library/LibraryOpenDialog.h"
#include "dialogs-library/LibraryPrompt.h"
#include "dialogs-library/ListDialog.h"
#include "dialogs-library/LoginForm.h"
#include "dialogs-library/MenuConversionDialog.h"
#include "dialogs-library/MineGameWindow.h"
#include "dialogs-library/PasswordManager.h"
#include "dialogs-library/ProgressWindow.h"
#include "dialogs-library/QorShortString.h"
#include "dialogs-library/RunDialog.h"
#include "dialogs-library/ShutdownDialog.h"

#include "linked-dialogs/CommonDialogs.h"
#include "platform/testing/FormLayoutCheck.h"
#include "platform/testing/TempDrive.h"
#include "settings/Translate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using qordlgs::MakeShort;

namespace {

// Each test runs once for every language name given at instantiation; `GetParam()` is that name
// and is written into the configuration before any form is shown.
class FormFit : public ::testing::TestWithParam<const char*> {
protected:
    // Builds a scratch drive with the configuration, language and bookmark folders, copies the two
    // shipped language files into it and writes a configuration that selects the language under
    // test. `ASSERT_TRUE` in the loop ends `SetUp` at the first file that fails to copy.
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.mkdir(QStringLiteral("qor/Languages"));
        drive.mkdir(QStringLiteral("qor/root/Bookmarks"));
        const QString shipped = qor::testing::sourceDir() + QStringLiteral("/home/Languages/");
        for (const char* file : {"en_en.nls", "ru_ru.nls"})
            ASSERT_TRUE(QFile::copy(shipped + QLatin1String(file), drive.host(QStringLiteral("qor/Languages/") + QLatin1String(file))));
        // For the parameter "ru_ru" this writes the single line "language=ru_ru" followed by CR
        // LF.
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), QByteArray("language=") + GetParam() + "\r\n");
        // The about box below is given this file's host path, so the file has to exist before that
        // test runs.
        drive.write(QStringLiteral("docs/about.txt"), "QOR\r\n");
    }

    // Runs `show`, which opens one modal form; once the form is up its layout is checked
    // and `close` ends it (the frame's close when none is given).
    void Check(const char* what, const std::function<void()>& show, const std::function<void(QWidget*)>& close = {})
    {
        // `current` remembers the form already handled, so the 10 ms poll checks and closes each
        // form only once. Being a `QPointer`, it becomes null once that form is destroyed.
        QPointer<QWidget> current;
        bool seen = false;
        QStringList faults;
        QTimer poll;
        poll.setInterval(10);
        // The lambda captures `seen` and `faults` by reference. `show()` blocks in the form's
        // modal loop, and the timer keeps firing inside that loop, which is where the form is
        // found.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* form = QApplication::activeModalWidget();
            // Skips ticks that come before the form is active, and ticks that come while the form
            // already handled is still closing.
            if (!form || form == current)
                return;
            current = form;
            seen = true;
            // The layout is read while the form is still on screen, before `close` runs.
            faults = qor::testing::LayoutFaults(form);
            if (close)
                close(form);
            else
                form->close();
        });
        // The timer starts before `show()`, because `show()` does not return until the form is
        // gone.
        poll.start();
        show();
        // `seen` stays false when `show()` returns without any modal widget ever becoming active.
        EXPECT_TRUE(seen) << what << ": no form came up";
        EXPECT_TRUE(faults.isEmpty()) << what << " (" << GetParam() << "):\n" << faults.join(u'\n').toStdString();
    }

    // The key and the Russian text both go to `qor::Translate`; which string comes back depends on
    // the language chosen in `SetUp`.
    static QString Tr(const char* key, const char16_t* text)
    {
        return qor::Translate(QLatin1String(key), QString::fromUtf16(text));
    }

    // The fixture is built anew for each test, so each test gets its own drive.
    qor::testing::TempDrive drive;
};

} // namespace

TEST_P(FormFit, LibraryDialogs)
{
    // `result` is the output buffer reused by every dialog below that hands back text.
    QorShortString result{};
    const QorShortString error = MakeShort(Tr("dlgErrorOnFolderCreate", u"Hе удается создать папку."));
    const QorShortString errorCaption = MakeShort(Tr("dlgError", u"Ошибка"));
    // Both boxes get the same text and caption, so the two variants are checked with identical
    // strings.
    Check("message box", [&] { QORMESSAGEBOXOK(&error, &errorCaption, 0); });
    Check("question box", [&] { QORMESSAGEBOX(&error, &errorCaption, 0); });

    const QorShortString prompt = MakeShort(Tr("qorDlgCreateFolder", u"Введите имя новой папки"));
    // An empty short string is passed wherever a text argument is not needed.
    const QorShortString empty = MakeShort(QString());
    Check("prompt", [&] { QORPROMPTDIALOG(&prompt, &prompt, &empty, &result); });

    const QorShortString about = MakeShort(drive.host(QStringLiteral("docs/about.txt")));
    const QorShortString aboutCaption = MakeShort(Tr("dlgAboutProgram", u"Информация о продукте"));
    const QorShortString program = MakeShort(Tr("Vx3About1", u"Vx3 - редактор КOR"));
    Check("about box", [&] { QORABOUTDIALOGS(&about, &empty, &empty, &aboutCaption, &program, &empty, 0); });

    // The list dialog takes the highest index rather than a count, so these two items are passed
    // as 1.
    const QorShortString items[2] = {MakeShort(QStringLiteral("C:\\")), MakeShort(QStringLiteral("D:\\"))};
    Check("list dialog", [&] { QORLISTDIALOG(&aboutCaption, &prompt, 1, items, &result); });

    const QorShortString name = MakeShort(QStringLiteral("C:\\docs\\about.txt"));
    const QorShortString action = MakeShort(Tr("dlgCopyButton", u"Копировать"));
    Check("copy target", [&] { QORCOPYDIALOG(&name, &action, &result); });
    Check("choose folder", [&] { QORCHOOSEDIRDIALOG(&aboutCaption, &prompt, &result); });
    // The rows are painted: each text of a large drive's row ends before the next begins.
    Check("disk usage", [] { QORDISKFREE(); }, [](QWidget* window) {
        auto* form = qobject_cast<qordlgs::TDiskFreeForm*>(window);
        ASSERT_NE(form, nullptr);
        // The table is filled only after the form is up, and only `RowTexts` reads it here.
        qordlgs::DriveTable[0] = {QStringLiteral("C"), 264212084, 78373152};
        qordlgs::DriveCount = 1;
        const qordlgs::DriveRowTexts row = qordlgs::RowTexts(qordlgs::DriveTable[0]);
        const QString texts[4] = {row.Drive, row.Capacity, row.Used, row.Free};
        const QFontMetrics fm(form->pBox->font());
        const std::array<int, 4> left = form->ColumnLefts();
        for (int column = 0; column < 4; ++column) {
            const int end = column < 3 ? left[column + 1] : form->pBox->width();
            EXPECT_LT(left[column] + fm.horizontalAdvance(texts[column]), end) << texts[column].toStdString();
        }
        form->close();
    });
    Check("mine game", [] { SHOWSAPER(); });

    // The colour is passed by address, so the dialog can write its choice back into it.
    uint32_t color = 0x336699;
    Check("colour dialog", [&] { QORCOLORDIALOG(&color); });
    const QorShortString folder = MakeShort(QStringLiteral("C:\\docs\\"));
    // The filter is a name followed by patterns in parentheses, and the entry ends with `|`.
    const QorShortString filter =
        MakeShort(Tr("qpPrograms", u"Программы") + QStringLiteral(" (*.exe;*.com;*.cmd;*.bat)|"));
    const QorShortString openCaption = MakeShort(Tr("qpOpenFile", u"Открытие файла"));
    Check("open-file dialog", [&] { QOROPENFILEDIALOG(&openCaption, &folder, &filter, &result); });

    const QorShortString user = MakeShort(QStringLiteral("ann")), password = MakeShort(QStringLiteral("secret"));
    // The logon window is ended by filling in both fields and clicking its login button, not by
    // closing the frame.
    Check("logon window", [&] { LOGINDLG(&user, &password, true, true); },
          [](QWidget* form) {
              form->findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("ann"));
              form->findChild<QLineEdit*>(QStringLiteral("edPass"))->setText(QStringLiteral("secret"));
              QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("bLogin")), Qt::LeftButton);
          });
    Check("password manager", [] { QORAUTHORIZATIONMANAGER(); });
    Check("run dialog", [&] { RUNDIALOGS(&empty, &empty, 0, &result); });
    Check("shutdown dialog", [] { QORSHUTDOWNDLG(); });
    Check("menu conversion", [] { QORWPS2QOR(); });

    // The progress window is shown without a modal run of its own.
    qordlgs::TProgressForm progress;
    // The text is set before `show()`, so the check measures the translated string.
    progress.TEXT1->setText(Tr("dlgPerforming", u"Выполняется..."));
    progress.show();
    const QStringList faults = qor::testing::LayoutFaults(&progress);
    EXPECT_TRUE(faults.isEmpty()) << "progress window (" << GetParam() << "):\n" << faults.join(u'\n').toStdString();
}

TEST_P(FormFit, LinkedDialogs)
{
    Check("message box", [] { qor::ExecMsgDlg(Tr("dlgErrorOnFolderCreate", u"Hе удается создать папку."), Tr("dlgError", u"Ошибка"), nullptr); });
    Check("prompt", [] { qor::ExecPromptDlg(Tr("qorDlgCreateFolder", u"Введите имя новой папки"), Tr("qorDlgCreateFolder", u"Введите имя новой папки")); });
    // The same one-line list is passed for all three list arguments of the about box.
    const QStringList lines{Tr("qorDescription1", u"Графическая оболочка пользователя для")};
    Check("about box", [&] {
        qor::ExecAboutDlg(&lines, &lines, &lines, Tr("menuAbout", u"Информация о продукте"), Tr("Vx3About1", u"Vx3 - редактор КOR"),
                          QString(), nullptr);
    });
    Check("open-file dialog", [] {
        // Two filter entries, each ending with `|`: all files, then programs.
        qor::ExecOpenDialog(Tr("qpOpenFile", u"Открытие файла"), QStringLiteral("C:\\docs\\"),
                            Tr("Vx3Str35", u"All files") + QStringLiteral(" (*.*)|") + Tr("qpPrograms", u"Программы")
                                + QStringLiteral(" (*.exe;*.com;*.cmd;*.bat)|"));
    });
    pm::TColor color = 0x336699;
    Check("colour dialog", [&] { qor::ExecColorDlg(color); });
}

// Runs both tests twice: once with the English language file and once with the Russian one.
INSTANTIATE_TEST_SUITE_P(Languages, FormFit, ::testing::Values("en_en", "ru_ru"));
