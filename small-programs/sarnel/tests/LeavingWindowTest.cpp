// The window of the session's end as the user answers it: the waiting line's offer to end the
// program waited for, and the power tool's countdown, which Cancel or Escape cancels until it
// has run out; in English and in Russian.
#include "small-programs/sarnel/session/LeavingWindow.h"
#include "small-programs/sarnel/session/PowerAction.h"

#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace sarnel;
using qor::testing::ScopedEnv;
using qor::testing::TempDrive;

namespace {

// The shipped language file of `language` ("en_en", "ru_ru") in force on the drive.
void UseLanguage(const TempDrive& drive, const QString& language)
{
    QFile shipped(qor::testing::sourceDir() + QStringLiteral("/home/Languages/") + language + QStringLiteral(".nls"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
    drive.write(QStringLiteral("qor/Languages/") + language + QStringLiteral(".nls"), shipped.readAll());
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=" + language.toUtf8() + "\r\n");
}

QString Text(const TLeavingWindow& window)
{
    return window.findChild<QLabel*>(QStringLiteral("text"))->text();
}

const struct Language {
    const char* name;
    const char* endNow;
    const char* cancel;
    const char* turningOff; // with 30 s
    const char* cancelled;
} Languages[] = {
    {"en_en", "End now", "Cancel", "The computer is turned off in 30 s.", "Cancelled: the computer is not turned off."},
    {"ru_ru", "Завершить сейчас", "Отмена", "Компьютер будет выключен через 30 с.",
     "Отменено: компьютер не выключается."},
};

} // namespace

// The line that waits for a program offers to end it; the click says so once, and the offer
// goes with the line.
TEST(LeavingWindow, TheWaitingLineOffersToEndThatProgram)
{
    for (const Language& language : Languages) {
        SCOPED_TRACE(language.name);
        TempDrive drive;
        UseLanguage(drive, QString::fromLatin1(language.name));
        TLeavingWindow window;
        window.Tell(QStringLiteral("Waiting for \"Mereth\" to close..."));
        EXPECT_TRUE(window.EndProgramButton()->isHidden());
        window.OfferEndProgram(true);
        ASSERT_TRUE(window.EndProgramButton()->isVisible());
        EXPECT_EQ(window.EndProgramButton()->text(), QString::fromUtf8(language.endNow));
        QSignalSpy ended(&window, &TLeavingWindow::endProgram);
        QTest::mouseClick(window.EndProgramButton(), Qt::LeftButton);
        EXPECT_EQ(ended.count(), 1);
        EXPECT_TRUE(window.EndProgramButton()->isHidden());
        // The question to end the whole session stays a question of its own.
        EXPECT_FALSE(window.Asking());
    }
}

namespace {

// The power action's turn-off through the stand-in for the power tool, shown in the window;
// its power-off recorded in a log of the test's own.
class Countdown : public ::testing::Test {
protected:
    Countdown()
        : log(drive.host(QStringLiteral("actions.log")).toUtf8()),
          actions("QOR_SYSTEM_ACTIONS", "record"),
          actionsLog("QOR_SYSTEM_ACTIONS_LOG", log),
          // A second lasts 50 ms: the countdowns take 1.5 s, time enough to answer them.
          fastClock("QOR_FAST_CLOCK", "20")
    {
    }

    QString tool() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/power-tool-stand-in"); }
    QByteArray recorded() const { return drive.exists(QStringLiteral("actions.log")) ? drive.read(QStringLiteral("actions.log")) : QByteArray(); }

    TempDrive drive;
    QByteArray log;
    ScopedEnv actions, actionsLog, fastClock;
};

} // namespace

// Left alone, the countdowns run out, the offer to cancel goes at their end, and the power-off
// goes through the system-actions service.
TEST_F(Countdown, LeftAloneItTurnsTheComputerOff)
{
    UseLanguage(drive, QStringLiteral("en_en"));
    TLeavingWindow window;
    TPowerAction power(QStringLiteral("turnoff"), tool());
    window.Follow(&power);
    QObject::connect(&power, &TPowerAction::status, &window, &TLeavingWindow::Tell);
    QSignalSpy finished(&power, &TPowerAction::finished);
    QSignalSpy cancellable(&power, &TPowerAction::cancellable);
    power.Start();
    EXPECT_EQ(Text(window), QStringLiteral("The computer is turned off in 30 s."));
    EXPECT_TRUE(window.CancelButton()->isVisible());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(Text(window), QStringLiteral("The computer is turned off in 0 s."));
    EXPECT_TRUE(window.CancelButton()->isHidden());
    ASSERT_GE(cancellable.count(), 2);
    EXPECT_EQ(cancellable.first().at(0).toBool(), true);
    EXPECT_EQ(cancellable.last().at(0).toBool(), false);
    EXPECT_FALSE(power.Cancelled());
    EXPECT_TRUE(recorded().contains("poweroff, power tool stand-in")) << recorded().constData();
}

// While it counts down, Cancel or Escape ends the power tool before it turns anything off:
// the window says so, in the session's language.
TEST_F(Countdown, CancelOrEscapeStopsItBeforeThePowerGoes)
{
    for (const Language& language : Languages) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(language.name) + (escape ? " Escape" : " Cancel"));
            UseLanguage(drive, QString::fromLatin1(language.name));
            TLeavingWindow window;
            TPowerAction power(QStringLiteral("turnoff"), tool());
            window.Follow(&power);
            QObject::connect(&power, &TPowerAction::status, &window, &TLeavingWindow::Tell);
            QSignalSpy finished(&power, &TPowerAction::finished);
            power.Start();
            EXPECT_EQ(Text(window), QString::fromUtf8(language.turningOff));
            ASSERT_TRUE(window.CancelButton()->isVisible());
            EXPECT_EQ(window.CancelButton()->text(), QString::fromUtf8(language.cancel));
            // Once the first second has gone, as a user would see it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Text(window) != QString::fromUtf8(language.turningOff); }, 60000));
            if (escape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
            ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
            EXPECT_TRUE(power.Cancelled());
            EXPECT_EQ(Text(window), QString::fromUtf8(language.cancelled));
            EXPECT_TRUE(window.CancelButton()->isHidden());
            EXPECT_EQ(recorded(), QByteArray());
        }
    }
}
