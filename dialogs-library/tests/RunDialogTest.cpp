// The run dialog through RUNDIALOGS and RUNDIALOGR, with the starts recorded.
#include "dialogs-library/tests/ServicesTestSupport.h"

#include "dialogs-library/RunDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace servicestest;
using namespace qordlgs;

namespace {

enum class Close { Ok, EnterOnOk, Cancel, Esc, Window };

class RunDialog : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The base fixture's setup runs first; then the data folder that the folder test types is
        // made, along with two programs: tools/prog, which the program tests start, and
        // qor/brenvik, which the folder test expects to be started for any folder.
        drive.mkdir(QStringLiteral("data"));
        Executable(QStringLiteral("tools/prog"));
        Executable(QStringLiteral("qor/brenvik"));
    }

    // Types `text`, closes the dialog the given way and returns the export's result.
    QString Run(uint16_t ordinal, const QString& text, Close how, QString* box = nullptr)
    {
        // The script expects exactly one modal window, RunForm; pending() is checked after the
        // call to prove that it came up and that its handler ran.
        ModalScript script({QStringLiteral("RunForm")});
        script.on(QStringLiteral("RunForm"), [text, how](QWidget*) {
            TRunForm* f = qordlgs::RunForm;
            // The name field is empty on every opening, so text typed in an earlier run does not
            // carry over.
            EXPECT_TRUE(f->edName->text().isEmpty());
            f->edName->setFocus();
            QTest::keyClicks(f->edName, text);
            switch (how) {
            case Close::Ok:
                QTest::mouseClick(f->bOK, Qt::LeftButton);
                break;
            case Close::EnterOnOk:
                f->bOK->setFocus();
                // Space on the focused OK button activates it from the keyboard, unlike the mouse
                // click of Close::Ok.
                QTest::keyClick(f->bOK, Qt::Key_Space);
                break;
            case Close::Cancel:
                QTest::mouseClick(f->bCancel, Qt::LeftButton);
                break;
            case Close::Esc:
                QTest::keyClick(f->edName, Qt::Key_Escape);
                break;
            case Close::Window:
                f->close();
                break;
            }
        });
        if (box)
            script.box(box);
        // The results compared below depend only on the typed text, not on these first two
        // strings.
        const QorShortString a = MakeShort(QStringLiteral("ignored")), b = MakeShort(QString());
        QorShortString result;
        // The length is preset to 7, so the empty results expected for Cancel, Esc and a closed
        // window show that the export writes the length itself.
        result.Length = 7;
        // Both ordinals are called through the FnRUNDIALOGS signature. The export must return the
        // buffer it was given.
        QorShortString* returned = Export<FnRUNDIALOGS>(ordinal)(&a, &b, 0xDEADBEEF, &result);
        EXPECT_EQ(returned, &result);
        EXPECT_EQ(script.pending(), 0);
        return FromShort(&result);
    }
};

} // namespace

TEST_F(RunDialog, AFolderOpensInTheFileManager)
{
    for (const QString& typed : {QStringLiteral("c:\\data"), QStringLiteral("c:\\data\\"), QStringLiteral("C:\\DATA"),
                                 QStringLiteral("c:\\")}) {
        SCOPED_TRACE(typed.toStdString());
        QFile::remove(drive.host(QStringLiteral("sessions.log")));
        // Each form gives back the typed text with one trailing backslash: "c:\data" returns
        // "c:\data\", while "c:\data\" and "c:\" come back as typed.
        const QString expected = typed.endsWith(u'\\') ? typed : typed + u'\\';
        EXPECT_EQ(Run(ordRUNDIALOGR, typed, Close::Ok), expected);
        const auto starts = Starts();
        ASSERT_EQ(starts.size(), 1);
        // The program name is the same whatever case was typed, as the "C:\DATA" case shows.
        EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("C:\\qor\\brenvik.exe"));
        EXPECT_EQ(starts[0].data.PgmInputs, "\"" + expected + "\"");
        EXPECT_EQ(starts[0].rc, os2::NO_ERROR);
        // The file manager gets the folder as one argument, and starts in the home folder.
        EXPECT_EQ(starts[0].arguments, QStringList{expected});
        EXPECT_EQ(QDir(starts[0].workingFolder), QDir(drive.host(QStringLiteral("qor"))));
    }
}

// Unlike a folder, a program is started as typed, with no inputs, in its own folder.
TEST_F(RunDialog, AProgramStartsInItsFolderWithoutParameters)
{
    EXPECT_EQ(Run(ordRUNDIALOGR, QStringLiteral("c:\\tools\\prog.exe"), Close::EnterOnOk),
              QStringLiteral("c:\\tools\\prog.exe"));
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("c:\\tools\\prog.exe"));
    EXPECT_EQ(starts[0].data.PgmInputs, QString());
    EXPECT_TRUE(starts[0].arguments.isEmpty());
    EXPECT_EQ(starts[0].rc, os2::NO_ERROR);
    EXPECT_EQ(QDir(starts[0].workingFolder), QDir(drive.host(QStringLiteral("tools"))));
    // The comparison is lowercased, so only the folder itself is checked, not its case.
    EXPECT_EQ(LibraryCurrentFolder().toLower(), QStringLiteral("c:\\tools"));
}

TEST_F(RunDialog, AStartThatFailsIsReported)
{
    struct Case {
        QString typed;
        const char* code;
    } cases[] = {
        // The whole text is the program's name; nothing is split off for a shell to read.
        {"c:\\tools\\prog.exe file.txt", "2"},
        {"c:\\tools\\prog.exe;touch c:\\x", "3"},
        // A pattern names no folder, however many it matches.
        {"c:\\da*", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QFile::remove(drive.host(QStringLiteral("sessions.log")));
        QString box;
        // A failed start still returns the typed text. The box holds a caption, then the text,
        // then the error code.
        EXPECT_EQ(Run(ordRUNDIALOGR, c.typed, Close::Ok, &box), c.typed);
        EXPECT_TRUE(box.startsWith(QStringLiteral("Ошибка запуска|"))) << box.toStdString();
        EXPECT_TRUE(box.contains(c.typed)) << box.toStdString();
        EXPECT_TRUE(box.endsWith(QStringLiteral("Код ошибки: ") + QLatin1String(c.code))) << box.toStdString();
        const auto starts = Starts();
        ASSERT_EQ(starts.size(), 1);
        // One start is recorded for each case, but it names no program.
        EXPECT_TRUE(starts[0].program.isEmpty());
        // The semicolon case ends with no x on the drive, so nothing after the semicolon ran.
        EXPECT_FALSE(drive.exists(QStringLiteral("x")));
    }
}

// Only RUNDIALOGS with OK returns the text. RUNDIALOGR is tried only with Cancel and a closed
// window. The check after the loop shows that no case started anything, not even RUNDIALOGS with
// OK.
TEST_F(RunDialog, OnlyOkHandsTheTextOn)
{
    struct Case {
        const char* what;
        uint16_t ordinal;
        Close how;
        QString result;
    } cases[] = {
        {"S, OK", ordRUNDIALOGS, Close::Ok, "c:\\tools\\prog.exe"},
        {"S, Cancel", ordRUNDIALOGS, Close::Cancel, ""},
        {"S, Esc", ordRUNDIALOGS, Close::Esc, ""},
        {"S, window closed", ordRUNDIALOGS, Close::Window, ""},
        {"R, Cancel", ordRUNDIALOGR, Close::Cancel, ""},
        {"R, window closed", ordRUNDIALOGR, Close::Window, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.ordinal, QStringLiteral("c:\\tools\\prog.exe"), c.how), c.result);
    }
    EXPECT_TRUE(Starts().isEmpty());
}

TEST_F(RunDialog, OkWithNothingTypedAndEnterInTheNameField)
{
    // Enter presses the browse button, never OK; the open-file dialog, once the library
    // carries it, comes up and is cancelled, which empties the field.
    const bool browses = FindExport(ordQOROPENFILEDIALOG) != nullptr;
    QString browseTexts;
    ModalScript script({QStringLiteral("RunForm")});
    script.on(QStringLiteral("RunForm"), [browses](QWidget*) {
        TRunForm* f = qordlgs::RunForm;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("RunForm"));
        EXPECT_EQ(f->Label1->text(), QStringLiteral("Label1"));
        EXPECT_EQ(f->bCancel->text(), QStringLiteral("Cancel"));
        // OK with an empty field leaves the dialog open.
        QTest::mouseClick(f->bOK, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        f->edName->setFocus();
        QTest::keyClicks(f->edName, QStringLiteral("c:\\tools\\prog.exe"));
        QTest::keyClick(f->edName, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        // The field is empty after Enter only when the browse dialog came up and was cancelled.
        // Otherwise the typed text stays.
        EXPECT_EQ(f->edName->text().isEmpty(), browses);
        QTest::keyClick(f->edName, Qt::Key_Escape);
    });
    // The browse dialog's caption is captured only when that dialog exists.
    if (browses)
        script.box(&browseTexts);
    QorShortString result{};
    // The call passes null strings and zero for the first three arguments.
    Export<FnRUNDIALOGR>(ordRUNDIALOGR)(nullptr, nullptr, 0, &result);
    EXPECT_EQ(script.pending(), 0);
    // Esc after the browse leaves an empty result, and no start is recorded.
    EXPECT_EQ(result.Length, 0);
    EXPECT_TRUE(Starts().isEmpty());
    if (browses) {
        EXPECT_TRUE(browseTexts.startsWith(QStringLiteral("Открытие файла"))) << browseTexts.toStdString();
    }
}
