/*
 * Tests InstallTranslateMessageBox, which does two jobs. It routes Translate's failure report into
 * a modal message box, and it gives pm::MessageBox its title and button words from the language
 * named in general.cfg. Both the failing Translate and pm::MessageBox block in the box's own event
 * loop. So each test queues a timer callback first; the callback finds
 * QApplication::activeModalWidget, records what it shows and closes it. The hooks are global, so
 * each test clears them at its end to keep later tests from showing boxes.
 */
#include "settings/TranslateMessageBox.h"
#include "platform/testing/TempDrive.h"

#include "settings/Translate.h"

#include "platform/pm/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qor;
using qor::testing::TempDrive;

namespace {

// Reads a file from the home folder in the source tree. A missing file fails the expectation and
// yields an empty array.
QByteArray shipped(const char* relative)
{
    QFile f(::qor::testing::sourceDir() + "/home/" + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative;
    return f.readAll();
}

} // namespace

TEST(TranslateMessageBox, UnreadableLanguageFileShowsModalBox)
{
    TempDrive drive;
    // A directory stands where the language file should be. It exists but cannot be read as a
    // file.
    drive.mkdir("qor/Languages/en_en.nls"); // present, but no file to read
    InstallTranslateMessageBox();

    QString text, title;
    int buttons = 0;
    bool modal = false;
    QTimer poll;
    // Polls every 10 ms until the box appears. Stopping the timer first makes sure the OK click
    // happens only once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        text = box->text();
        title = box->windowTitle();
        buttons = box->buttons().size();
        modal = box->isModal();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start(10);

    // Translate returns only after the box is closed, and it still returns the default.
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK"));
    SetTranslateFailureHook(nullptr);

    EXPECT_EQ(text, QStringLiteral("QOR \"Languages\" folder not found!"));
    // The box title is the file name of the running executable.
    EXPECT_EQ(title, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
}

// The box's title and its standard buttons speak the language general.cfg names; a caption
// the caller gives stays as given; without the hook the box speaks English.
TEST(TranslateMessageBox, TheMessageBoxSpeaksTheUsersLanguage)
{
    TempDrive drive;
    drive.write("qor/Languages/en_en.nls", shipped("Languages/en_en.nls"));
    drive.write("qor/Languages/ru_ru.nls", shipped("Languages/ru_ru.nls"));
    const QStringList english = {"&Yes", "&No", "&Ok", "&Cancel", "&Abort", "&Retry", "&Ignore", "&All", "&Help"};
    const QStringList russian = {"&Да",        "&Нет",          "&OK",  "&Отмена",  "&Прервать",
                                 "Повто&рить", "&Игнорировать", "&Все", "&Справка"};
    struct Case {
        const char* language;
        bool hook;
        pm::TMsgDlgType kind;
        const char* title;
    } cases[] = {
        {"en_en", true, pm::mtWarning, "Warning"},
        {"en_en", true, pm::mtError, "Error"},
        {"en_en", true, pm::mtInformation, "Information"},
        {"en_en", true, pm::mtNone, "None"},
        {"en_en", true, pm::mtCritical, "Critical Error"},
        {"ru_ru", true, pm::mtWarning, "Предупреждение"},
        {"ru_ru", true, pm::mtError, "Ошибка"},
        {"ru_ru", true, pm::mtInformation, "Информация"},
        {"ru_ru", true, pm::mtNone, "Сообщение"},
        {"ru_ru", true, pm::mtCritical, "Критическая ошибка"},
        {"ru_ru", true, pm::mtApplication, "qor_settings_box_tests"},
        {"ru_ru", false, pm::mtWarning, "Warning"},
    };
    // Sets nine bits, one for each of the nine buttons from mbYes to mbHelp that the loop below
    // looks up.
    const pm::TMsgDlgButtons all = 0x1FF;
    for (const Case& c : cases) {
        // Each case rewrites general.cfg and then reinstalls the hook. The words are read when the
        // hook is installed, as the last test shows.
        drive.write("qor/QORConf/general.cfg", QByteArray("language=") + c.language + "\r\n");
        if (c.hook)
            InstallTranslateMessageBox();
        else
            pm::SetMessageBoxWordsHook(nullptr);
        QString title;
        QStringList captions;
        // A zero-delay timer runs inside MessageBox's modal loop. Buttons are found by the object
        // name "Button<n>", and a missing one records an empty caption. Escape closes the box with
        // mbCancel.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            for (int b = pm::mbYes; b <= pm::mbHelp; ++b) {
                auto* button = box->findChild<QPushButton*>(QStringLiteral("Button%1").arg(b));
                captions << (button ? button->text() : QString());
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(pm::MessageBox(QStringLiteral("Text"), c.kind, all), pm::mbCancel);
        // Russian words are expected only when the hook is installed and ru_ru is named. Without
        // the hook the box falls back to English.
        const bool ru = c.hook && QByteArray(c.language) == "ru_ru";
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.language << ' ' << c.kind;
        EXPECT_EQ(captions, ru ? russian : english) << c.language << ' ' << c.kind;
    }

    // A caption the caller chose stays; the others are the language's.
    InstallTranslateMessageBox();
    QStringList captions;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (const char* name : {"Button0", "Button1"})
            captions << box->findChild<QPushButton*>(QLatin1String(name))->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // The tilde in the caller's caption comes out as the "&" mnemonic. The button without a
    // caption gets the language's word.
    pm::MessageBox(QStringLiteral("Text"), pm::mtWarning, pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbNo), nullptr,
                   {{QStringLiteral("~Keep")}, -1});
    EXPECT_EQ(captions, QStringList({"&Keep", "&Нет"}));

    SetTranslateFailureHook(nullptr);
    pm::SetMessageBoxWordsHook(nullptr);
}

// The box's words come from one reading of the language files, not from a reading of
// general.cfg and the language file for every word: a change of either shows in the box
// once the hook is installed again (a program's next start).
TEST(TranslateMessageBox, TheLanguageIsReadOnceForEveryBox)
{
    TempDrive drive;
    drive.write("qor/Languages/en_en.nls", shipped("Languages/en_en.nls"));
    drive.write("qor/Languages/ru_ru.nls", shipped("Languages/ru_ru.nls"));
    drive.write("qor/QORConf/general.cfg", "language=ru_ru\r\n");
    InstallTranslateMessageBox();
    // The first word after installing comes from ru_ru.
    EXPECT_EQ(TranslateMessageBoxWord("msgBoxWarning", "Warning"), QStringLiteral("Предупреждение"));

    drive.write("qor/QORConf/general.cfg", "language=en_en\r\n");
    drive.write("qor/Languages/ru_ru.nls", "msgBoxYes=~Changed\r\n");
    // Both files have changed since installing, yet the Russian words from that one reading still
    // answer, even for a word not asked for before.
    EXPECT_EQ(TranslateMessageBoxWord("msgBoxYes", "~Yes"), QStringLiteral("~Да"));
    EXPECT_EQ(TranslateMessageBoxWord("msgBoxHelp", "~Help"), QStringLiteral("~Справка"));

    InstallTranslateMessageBox();
    // Reinstalling reads general.cfg again, which now names en_en.
    EXPECT_EQ(TranslateMessageBoxWord("msgBoxYes", "~Yes"), QStringLiteral("~Yes"));
    drive.write("qor/QORConf/general.cfg", "language=ru_ru\r\n");
    InstallTranslateMessageBox();
    // Installing with ru_ru reads the rewritten file. "~Changed" is its only entry, so msgBoxHelp
    // falls back to the default given.
    EXPECT_EQ(TranslateMessageBoxWord("msgBoxYes", "~Yes"), QStringLiteral("~Changed"));
    EXPECT_EQ(TranslateMessageBoxWord("msgBoxHelp", "~Help"), QStringLiteral("~Help"));

    SetTranslateFailureHook(nullptr);
    pm::SetMessageBoxWordsHook(nullptr);
}
