// The menu-conversion front end: the missing script, the recorded start, and one run at a time.
#include "dialogs-library/tests/ServicesTestSupport.h"

#include "dialogs-library/MenuConversionDialog.h"
#include "platform/testing/Waiting.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace servicestest;
using namespace qordlgs;

namespace {

// A fixture whose Run drives one opening of the menu-conversion front end and checks how it ends.
class Wps2Qor : public ServicesTest {
protected:
    // Runs the front end once, as its callers do. The form named WPS2QORForm is passed to `act`
    // through the library's global pointer. With `box`, the handler keyed by an empty name copies
    // the other window's texts into `box` and closes that window.
    void Run(std::function<void(TWPS2QORForm*)> act, QString* box = nullptr)
    {
        ModalScript script({QStringLiteral("WPS2QORForm")});
        script.on(QStringLiteral("WPS2QORForm"), [act](QWidget*) { act(qordlgs::WPS2QORForm); });
        if (box)
            script.on(QString(), [box](QWidget* window) {
                *box = WindowTexts(window);
                window->close();
                // The front end stays open after the message.
                EXPECT_TRUE(qordlgs::WPS2QORForm && qordlgs::WPS2QORForm->isVisible());
            });
        // The entry point is called through its export ordinal and returns only when its modal
        // form has ended, so the checks below see the state after the dialog.
        Export<FnQORWPS2QOR>(ordQORWPS2QOR)();
        // Every scripted window must have appeared, and the global form pointer must be cleared
        // once the form is gone.
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(qordlgs::WPS2QORForm, nullptr);
    }
};

} // namespace

TEST_F(Wps2Qor, AMissingScriptIsNotFound)
{
    QString box;
    Run(
        [](TWPS2QORForm* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Converting WPS objects in QOR shortcuts"));
            EXPECT_EQ(f->bConvert->text(), QStringLiteral("Convert"));
            EXPECT_EQ(f->bCancel->text(), QStringLiteral("Отмена"));
            // With no script on the drive, Convert raises the error box, which Run's handler reads
            // and closes before Esc is sent.
            QTest::keyClick(f->bConvert, Qt::Key_Return);
            // The box has come and gone; Esc ends the dialog.
            QTest::keyClick(f->bConvert, Qt::Key_Escape);
        },
        &box);
    // The box's texts joined by '|': the title, then the message with the full path it looked for
    // on the next line.
    EXPECT_EQ(box, QStringLiteral("Error|Not found\r\nC:\\qor\\Utils\\WPS2QOR\\WPS2QOR.CMD"));
    EXPECT_TRUE(Starts().isEmpty());
}

TEST_F(Wps2Qor, TheScriptRunsInItsFolderThroughTheCommandProcessor)
{
    // The script is written in lower case while the start data names it in upper case; the host
    // argument checked below is the lower-case file, so the name is found whatever its case.
    drive.write(QStringLiteral("qor/Utils/WPS2QOR/wps2qor.cmd"), "exit 0\n");
    Run([](TWPS2QORForm* f) {
        QTest::mouseClick(f->bConvert, Qt::LeftButton);
        // A recorded start has no run to wait for.
        EXPECT_TRUE(f->bConvert->isEnabled());
        QTest::mouseClick(f->bCancel, Qt::LeftButton);
    });
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1);
    const os2::STARTDATA& d = starts[0].data;
    // The command processor runs the script with /c and its quoted full path, in a background,
    // invisible session.
    EXPECT_EQ(d.PgmName, QStringLiteral("cmd.exe"));
    EXPECT_EQ(d.PgmInputs, QStringLiteral("/c \"C:\\qor\\Utils\\WPS2QOR\\WPS2QOR.CMD\""));
    EXPECT_EQ(d.FgBg, os2::SSF_FGBG_BACK);
    EXPECT_EQ(d.PgmControl, os2::SSF_CONTROL_INVISIBLE);
    EXPECT_EQ(starts[0].rc, os2::NO_ERROR);
    // No shell parses a command line: the script is an argument of its own.
    EXPECT_EQ(starts[0].program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(starts[0].arguments, QStringList{drive.host(QStringLiteral("qor/Utils/WPS2QOR/wps2qor.cmd"))});
    EXPECT_EQ(QDir(starts[0].workingFolder), QDir(drive.host(QStringLiteral("qor/Utils/WPS2QOR"))));
}

TEST_F(Wps2Qor, ConvertCannotStartASecondRunWhileOneIsAlive)
{
    // Each run leaves a line, then waits until the test lets it end.
    drive.write(QStringLiteral("qor/Utils/WPS2QOR/wps2qor.cmd"),
                "echo run >> runs.txt\nwhile [ ! -e done ]; do sleep 0.05; done\n");
    // Real sessions run the script, so Convert stays disabled while the script lives.
    UseRealSessions();
    const QString folder = drive.host(QStringLiteral("qor/Utils/WPS2QOR"));
    Run([folder](TWPS2QORForm* f) {
        // The first click starts a run; Return and a direct call of the click handler then each
        // try a second run while the first one waits.
        QTest::mouseClick(f->bConvert, Qt::LeftButton);
        EXPECT_FALSE(f->bConvert->isEnabled());
        QTest::keyClick(f->bConvert, Qt::Key_Return);
        f->bConvertOnClick();
        // Creating `done` lets the waiting script end; Convert must come back once the run is
        // over.
        QFile(folder + QStringLiteral("/done")).open(QIODevice::WriteOnly);
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->bConvert->isEnabled(); }, qor::testing::kWaitLimitMs));
        QTest::keyClick(f->bConvert, Qt::Key_Escape);
    });
    QFile runs(folder + QStringLiteral("/runs.txt"));
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    // One line in runs.txt: only the first click started a run.
    EXPECT_EQ(runs.readAll(), QByteArray("run\n"));
}

TEST_F(Wps2Qor, OnlyTheCancelButtonFollowsTheLanguageFile)
{
    // The configuration picks the German language file, which only has entries for the Cancel
    // button and the error box.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=de_de\r\n");
    drive.write(QStringLiteral("qor/Languages/de_de.nls"),
                "dlgCancelButton=Abbrechen\r\ndlgError=Fehler\r\ndlgErrorNotFound=Nicht gefunden\r\n");
    QString box;
    Run(
        [](TWPS2QORForm* f) {
            EXPECT_EQ(f->bCancel->text(), QStringLiteral("Abbrechen"));
            EXPECT_EQ(f->bConvert->text(), QStringLiteral("Convert"));
            EXPECT_EQ(f->Label3->text(), QStringLiteral("Caution!"));
            QTest::mouseClick(f->bConvert, Qt::LeftButton);
            f->close();
        },
        &box);
    // Both the title and the message of the error box come from the language file.
    EXPECT_EQ(box, QStringLiteral("Fehler|Nicht gefunden\r\nC:\\qor\\Utils\\WPS2QOR\\WPS2QOR.CMD"));
}
