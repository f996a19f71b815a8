// Files the association table names no program for open as the rest of the desktop opens
// them: in the user's default application, from Open with, and launchers as programs.
#include "file-manager/tests/MainFormTesting.h"

#include "file-manager/OpenWithDialog.h"

#include "controls/BmpList.h"
#include "linked-dialogs/tests/LinkedDialogsTesting.h"
#include "platform/os/HostNames.h"
#include "platform/pm/IconHandles.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/StandInApplication.h"
#include "platform/testing/StandInIconTheme.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace brenvik;
using namespace brenvik::testing;
using linked_testing::ModalScript;
using qor::testing::StandInApplication;
using qor::testing::StandInIconTheme;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

const QString OdtType = QStringLiteral("application/vnd.oasis.opendocument.text");

void SetFileMode(const QString& hostPath, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(hostPath).constData(), mode), 0);
}

void PressAnswer(QWidget* box, const QString& caption)
{
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == caption) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

QByteArray ReadHostFile(const QString& hostPath)
{
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// An executable file without an extension runs only when it is a program: a binary, or a
// script (which asks); a text or an empty file that carries the permission, as every file
// of a FAT stick does, opens in the editor, never fails to start.
TEST(Opening, ExecutableFilesRunOnlyWhenTheyArePrograms)
{
    ProgramDrive drive;
    drive.associations({});
    drive.write(QStringLiteral("Stick/tool"), QByteArray("\x7f" "ELF\x02\x01\x01\0", 8));
    drive.write(QStringLiteral("Stick/tidy"), "#!/bin/sh\necho tidy\n");
    drive.write(QStringLiteral("Stick/README"), "Read me first.\r\n");
    drive.write(QStringLiteral("Stick/EMPTY"), "");
    for (const char* name : {"tool", "tidy", "README", "EMPTY"})
        SetFileMode(drive.host(QStringLiteral("Stick/") + QLatin1String(name)), 0755);
    TestWindow w({QStringLiteral("C:\\Stick")});
    TMainForm& f = w.show();
    const struct {
        const char* item;
        bool asks;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {"tool", false, "C:\\Stick\\tool", {}},
        {"tidy", true, "C:\\Stick\\tidy", {}},
        {"README", false, "C:\\prog\\editor.exe", {QStringLiteral("C:\\Stick\\README")}},
        {"EMPTY", false, "C:\\prog\\editor.exe", {QStringLiteral("C:\\Stick\\EMPTY")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        StartLog log;
        w.select(QLatin1String(c.item));
        if (c.asks)
            WhileModal([&] { f.mOpen2->trigger(); }, [](QWidget* box) { PressAnswer(box, QStringLiteral("&Запустить")); });
        else
            WithoutModal([&] { f.mOpen2->trigger(); });
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().PgmName, QLatin1String(c.program));
        EXPECT_EQ(log.arguments(), c.arguments);
    }
}

// A document the table names no program for reaches the user's default application, by
// Return and by a double click, its path whole; the table keeps priority where it names one.
TEST(Applications, ADocumentOpensInTheDefaultApplication)
{
    ProgramDrive drive;
    drive.associations({".pdf C:\\BIN\\VIEW.EXE pdf.ico"});
    StandInApplication writer(QStringLiteral("Writer"), {OdtType, QStringLiteral("application/pdf")},
                              {OdtType, QStringLiteral("application/pdf")});
    const QByteArray names[] = {"report.odt", "with blanks.odt", "100% %f.odt", "Отчёт über.odt", "bad\xff.odt"};
    drive.mkdir(QStringLiteral("DOCS"));
    for (const QByteArray& name : names)
        drive.writeRaw("DOCS/" + name, "PK\x03\x04");
    drive.write(QStringLiteral("DOCS/table.pdf"), "%PDF-1.4\n");
    TestWindow w({QStringLiteral("C:\\DOCS")});
    TMainForm& f = w.show();
    QApplication::setActiveWindow(&f);
    f.vFiles->setFocus();
    StartLog log;
    int starts = 0;
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.constData());
        const QString item = os2::HostNameFromBytes(name);
        const QByteArray host = QFile::encodeName(drive.host(QStringLiteral("DOCS"))) + '/' + name;
        w.press(item);
        WithoutModal([&] { QTest::keyClick(f.vFiles, Qt::Key_Return); });
        ASSERT_TRUE(writer.waitForStarts(++starts));
        EXPECT_EQ(writer.starts().last(), QList<QByteArray>{host});
        WithoutModal([&] { w.press(item, true); });
        ASSERT_TRUE(writer.waitForStarts(++starts));
        EXPECT_EQ(writer.starts().last(), QList<QByteArray>{host});
    }
    EXPECT_EQ(log.count(), 0);
    // The table's program where it names one.
    w.select(QStringLiteral("table.pdf"));
    f.mOpen2->trigger();
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\BIN\\VIEW.EXE"));
    EXPECT_EQ(writer.starts().size(), starts);
}

// Open with lists the applications for the file's type by name, opens the file with the
// one chosen, and Choose program makes one the default for every program of the desktop
// (the user's mimeapps.list), in place of the table's entry for the extension.
TEST(Applications, OpenWithListsThemAndMakesOneTheDefault)
{
    ProgramDrive drive;
    drive.associations({".odt C:\\BIN\\OLDWRITER.EXE odt.ico"});
    StandInApplication writer(QStringLiteral("Writer"), {OdtType}, {OdtType});
    StandInApplication other(QStringLiteral("Other"), {OdtType});
    drive.write(QStringLiteral("DOCS/my letter.odt"), "PK\x03\x04");
    const QByteArray host = QFile::encodeName(drive.host(QStringLiteral("DOCS/my letter.odt")));
    TestWindow w({QStringLiteral("C:\\DOCS")});
    TMainForm& f = w.show();
    StartLog log;
    w.select(QStringLiteral("my letter.odt"));

    emit f.mOpenWith->aboutToShow();
    QStringList captions;
    QAction* otherEntry = nullptr;
    for (QAction* entry : f.mOpenWith->actions()) {
        if (entry->objectName() == QStringLiteral("mApplication")) {
            captions << entry->text();
            if (entry->text() == QStringLiteral("Other"))
                otherEntry = entry;
        }
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Writer"), QStringLiteral("Other")}));
    ASSERT_TRUE(otherEntry);
    otherEntry->trigger();
    ASSERT_TRUE(other.waitForStarts(1));
    EXPECT_EQ(other.starts().last(), QList<QByteArray>{host});
    // Shown again, the menu lists them once.
    emit f.mOpenWith->aboutToShow();
    int listed = 0;
    for (QAction* entry : f.mOpenWith->actions())
        listed += entry->objectName() == QStringLiteral("mApplication");
    EXPECT_EQ(listed, 2);

    // Choose program: the applications first, by name; the default box only for them.
    QStringList lines;
    bool boxForProgram = true;
    ModalScript script;
    script.on(QStringLiteral("TypesForm"), [&](pm::TForm*) {
        for (int i = 0; i < TypesForm->AppsBox->Count(); ++i)
            lines << TypesForm->AppsBox->ItemText(i);
        TypesForm->AppsBox->setCurrentRow(int(lines.indexOf(QStringLiteral("C:\\BIN\\OLDWRITER.EXE"))));
        boxForProgram = TypesForm->cbDefault->isEnabled();
        TypesForm->AppsBox->setCurrentRow(int(lines.indexOf(QStringLiteral("Other"))));
        EXPECT_TRUE(TypesForm->cbDefault->isEnabled());
        EXPECT_FALSE(TypesForm->cbDefault->accessibleName().isEmpty());
        TypesForm->cbDefault->setChecked(true);
        QTest::mouseClick(TypesForm->bOK, Qt::LeftButton);
    });
    f.mEditAssoc2->trigger();
    EXPECT_EQ(script.pending(), 0);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{QStringLiteral("Writer"), QStringLiteral("Other")}));
    EXPECT_FALSE(boxForProgram);
    ASSERT_TRUE(other.waitForStarts(2));
    EXPECT_EQ(other.starts().last(), QList<QByteArray>{host});
    EXPECT_EQ(log.count(), 0);
    const QByteArray list = ReadHostFile(StandInApplication::userMimeAppsList());
    EXPECT_TRUE(list.contains(OdtType.toUtf8() + '=' + other.id().toUtf8())) << list.constData();
    // The table no longer names a program for .odt: the file opens as the desktop says.
    EXPECT_EQ(f.AssocLookup.Find(QStringLiteral("my letter.odt")), -1);
    EXPECT_FALSE(drive.read(QStringLiteral("prog/QORConf/Associations.cfg")).contains("OLDWRITER"));
    w.select(QStringLiteral("my letter.odt"));
    f.mOpen2->trigger();
    ASSERT_TRUE(other.waitForStarts(3));
    EXPECT_EQ(log.count(), 0);
}

// A launcher the user marked to run (their own, executable) runs its program; one that is
// not asks first: Run starts it, Open opens it in the editor, Cancel does nothing. A
// launcher that is no application's opens as the text it is.
TEST(Applications, LaunchersRunOrAsk)
{
    ProgramDrive drive;
    drive.associations({});
    StandInApplication app(QStringLiteral("Tool"), {QStringLiteral("application/x-qor-stand-in")});
    drive.write(QStringLiteral("Desk/trusted.desktop"), app.entry());
    drive.write(QStringLiteral("Desk/from stick.desktop"), app.entry());
    drive.write(QStringLiteral("Desk/web.desktop"), "[Desktop Entry]\nType=Link\nName=Web\nURL=http://example.org/\n");
    SetFileMode(drive.host(QStringLiteral("Desk/trusted.desktop")), 0755);
    SetFileMode(drive.host(QStringLiteral("Desk/from stick.desktop")), 0644);
    TestWindow w({QStringLiteral("C:\\Desk")});
    TMainForm& f = w.show();
    StartLog log;

    w.select(QStringLiteral("trusted.desktop"));
    WithoutModal([&] { f.mOpen2->trigger(); });
    ASSERT_TRUE(app.waitForStarts(1));

    const struct {
        const char* button;
        int starts;
        int editorStarts;
    } answers[] = {
        {"Отмена", 1, 0},
        {"&Открыть", 1, 1},
        {"&Запустить", 2, 1},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.button);
        w.select(QStringLiteral("from stick.desktop"));
        QString text;
        WhileModal([&] { f.mOpen2->trigger(); },
                   [&](QWidget* box) {
                       text = box->findChild<QLabel*>(QStringLiteral("MessageText"))->text();
                       PressAnswer(box, QString::fromUtf8(a.button));
                   });
        EXPECT_TRUE(text.contains(QStringLiteral("from stick.desktop"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Tool"))) << text.toStdString();
        ASSERT_TRUE(app.waitForStarts(a.starts));
        EXPECT_EQ(log.count(), a.editorStarts);
    }
    EXPECT_EQ(app.starts().size(), 2);
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.arguments(), QStringList{QStringLiteral("C:\\Desk\\from stick.desktop")});

    w.select(QStringLiteral("web.desktop"));
    WithoutModal([&] { f.mOpen2->trigger(); });
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\prog\\editor.exe"));
}

namespace {

QColor MiddleColour(const QIcon& icon)
{
    return qor::testing::StandInIconTheme::MiddleColour(icon);
}

} // namespace

// A type the suite's theme has no picture for shows the icon theme's picture of its MIME
// type, its own or the generic one; the suite's pictures stay where the table names one;
// Open with shows the applications' icons.
TEST(Applications, TypesAndApplicationsShowTheIconThemesPictures)
{
    const StandInIconTheme theme({{"application-vnd.oasis.opendocument.text", Qt::red},
                                  {"x-office-spreadsheet", Qt::green},
                                  {"qor-stand-in-Painter", Qt::blue}});
    ProgramDrive drive;
    drive.associations({".txt C:\\BIN\\SHOW.EXE text.ico"});
    StandInApplication painter(QStringLiteral("Painter"), {OdtType}, {OdtType});
    for (const char* name : {"letter.odt", "sums.ods", "notes.txt", "blob.qor-no-such-type"})
        drive.write(QStringLiteral("DOCS/") + QLatin1String(name), "x");
    TestWindow w({QStringLiteral("C:\\DOCS")});
    TMainForm& f = w.show();
    const pm::HPOINTER unknown = f.AssocIcons.value(assocUnknown);
    const auto iconOf = [&](const char* name) {
        w.select(QLatin1String(name));
        return f.vFiles->GetItem(f.vFiles->GetItemIndex())->Icon;
    };
    EXPECT_EQ(MiddleColour(pm::IconOf(iconOf("letter.odt"))), QColor(Qt::red));
    EXPECT_EQ(MiddleColour(pm::IconOf(iconOf("sums.ods"))), QColor(Qt::green));
    EXPECT_EQ(iconOf("notes.txt"), f.AssocIcons.value(f.AssocLookup.Find(QStringLiteral("notes.txt"))));
    EXPECT_EQ(iconOf("blob.qor-no-such-type"), unknown);

    w.select(QStringLiteral("letter.odt"));
    emit f.mOpenWith->aboutToShow();
    bool shown = false;
    for (QAction* entry : f.mOpenWith->actions()) {
        if (entry->text() == QStringLiteral("Painter")) {
            shown = true;
            EXPECT_EQ(MiddleColour(entry->icon()), QColor(Qt::blue));
        }
    }
    EXPECT_TRUE(shown);
}
