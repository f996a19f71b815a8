// The window's program starter and its message box.
#include "file-manager/tests/MainFormTesting.h"

#include "controls/XplorBtn.h"
#include "platform/pm/SysColors.h"
#include "platform/testing/TestEnvironment.h"

#include <QPushButton>

using namespace brenvik;
using namespace brenvik::testing;

// The request as the window fills it; one parameter reaches the program whole, quotes and
// blanks included, and empty parameters stay empty; a parameter text is passed unchanged.
TEST(Starter, RequestAndParameters)
{
    ProgramDrive drive;
    TestWindow w;
    StartLog log;
    // The three trailing 1s are expected back in Related, FgBg and PgmControl below, and the empty
    // second argument leaves TermQ, Environment and IconFile null.
    w->RunProgram(QStringLiteral("C:\\APPS\\VIEW.EXE"), QString(), QStringLiteral("a b.txt"), false, 1, 1, 1);
    ASSERT_EQ(log.count(), 1);
    const os2::STARTDATA& d = log.last();
    EXPECT_EQ(d.Length, 60);
    EXPECT_EQ(d.Related, 1);
    EXPECT_EQ(d.FgBg, 1);
    EXPECT_EQ(d.PgmControl, 1);
    EXPECT_EQ(d.TraceOpt, 0);
    EXPECT_EQ(d.PgmTitle, QStringLiteral("C:\\APPS\\VIEW.EXE"));
    EXPECT_EQ(d.PgmName, d.PgmTitle);
    // With the fourth argument false, the one parameter "a b.txt" reaches the program whole,
    // wrapped in double quotes because it holds a blank.
    EXPECT_EQ(d.PgmInputs, QStringLiteral("\"a b.txt\""));
    EXPECT_TRUE(d.TermQ.isNull() && d.Environment.isNull() && d.IconFile.isNull());
    EXPECT_EQ(d.InheritOpt, os2::SSF_INHERTOPT_PARENT);
    EXPECT_EQ(d.SessionType, os2::SSF_TYPE_DEFAULT);
    EXPECT_EQ(d.PgmHandle, 0u);
    EXPECT_EQ(d.InitXPos, 0);
    EXPECT_EQ(d.InitYPos, 0);
    EXPECT_EQ(d.InitXSize, 200);
    EXPECT_EQ(d.InitYSize, 140);
    EXPECT_EQ(d.ObjectBuffer, nullptr);

    // RunIndependent fills the same request but with Related, FgBg and PgmControl all 0.
    w->RunIndependent(QStringLiteral("tool.exe"), QString(), QString(), false);
    EXPECT_EQ(log.last().Related, 0);
    EXPECT_EQ(log.last().FgBg, 0);
    EXPECT_EQ(log.last().PgmControl, 0);

    // Each case pairs a parameter text and its noQuote flag with the arguments the started program
    // is expected to split it into, as log.arguments() reports them.
    const struct {
        const char* params;
        bool noQuote;
        QStringList arguments;
    } cases[] = {
        {"", false, {}},
        {"C:\\My Docs\\", false, {"C:\\My Docs\\"}},
        {"say \"hi\" twice", false, {"say \"hi\" twice"}},
        {"\"quoted\"", false, {"\"quoted\""}},
        {"a\"b c\"d", false, {"a\"b c\"d"}},
        {"-a \"x y\" z", true, {"-a", "x y", "z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        w->RunIndependent(QStringLiteral("tool.exe"), QString(), QString::fromUtf8(c.params), c.noQuote);
        EXPECT_EQ(log.arguments(), c.arguments);
        // An empty text or a noQuote text goes into PgmInputs unchanged. Any other text is wrapped
        // in one pair of quotes, except "a\"b c\"d", for which only the split arguments are
        // checked.
        if (c.noQuote || !*c.params) {
            EXPECT_EQ(log.last().PgmInputs, QString::fromUtf8(c.params));
        } else if (c.arguments.first() != u"a\"b c\"d") {
            EXPECT_EQ(log.last().PgmInputs, u'"' + c.arguments.first() + u'"');
        }
        // Even the empty parameter gives an empty, not a null, PgmInputs.
        EXPECT_FALSE(log.last().PgmInputs.isNull());
    }
}

// A parameter that no parameter text can carry whole starts nothing and is reported.
TEST(Starter, ParameterThatCannotBePassedIsRefused)
{
    ProgramDrive drive;
    // execerrors=1 lets the refused start show its message box.
    drive.general("execerrors=1\r\n");
    TestWindow w;
    StartLog log;
    // Both texts mix a blank with an unpaired quote, so no quoting rebuilds them as one argument.
    // The request log must stay empty and the box must end with code 87.
    for (const char* param : {"a b\"c d", "a \"b c"}) {
        const ShownBox box = BoxShownBy([&] { w->RunIndependent(QStringLiteral("e.exe"), QString(), QLatin1String(param), false); });
        EXPECT_EQ(log.count(), 0);
        EXPECT_TRUE(box.shown) << param;
        EXPECT_TRUE(box.text.endsWith(QStringLiteral(" 87"))) << box.text.toStdString();
    }
    std::optional<QString> text;
    const ShownBox box = BoxShownBy([&] {
        // StartParameters refuses the same way when any one argument of a list cannot be carried:
        // no text comes back and the box is shown.
        text = w->StartParameters(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("C:\\a b\"c d.cmd")});
    });
    EXPECT_FALSE(text.has_value());
    EXPECT_TRUE(box.shown);
    // The list includes an empty argument and one with blanks. Splitting the built text again must
    // give back all four, the empty one kept in its place.
    const QStringList fine{QStringLiteral("/c"), QStringLiteral("C:\\My Apps\\run.cmd"), QString(), QStringLiteral("x")};
    text = w->StartParameters(QStringLiteral("cmd.exe"), fine);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(os2::SplitArguments(*text), fine);
}

// The working folder becomes the current drive and folder and stays so; an empty one
// changes nothing.
TEST(Starter, WorkingFolder)
{
    ProgramDrive drive;
    drive.mkdir(QStringLiteral("DATA"));
    drive.mkdir(QStringLiteral("x"));
    drive.mkdir(QStringLiteral("d/APPS"));
    // Drive C maps to the temporary root and D to its d folder, so both drives exist for the cases
    // below.
    qor::testing::ScopedEnv drives("QOR_DRIVES", QStringLiteral("C=%1;D=%1/d").arg(drive.root()).toUtf8());
    TestWindow w;
    StartLog log;
    const struct {
        const char* dir;
        const char* current;
    } cases[] = {
        {"C:\\DATA\\", "C:\\DATA"}, {"D:\\", "D:\\"}, {"", "D:\\"}, {"c:\\x\\", "C:\\x"}, {"D:\\APPS\\", "D:\\APPS"},
        {"", "D:\\APPS"},
    };
    for (const auto& c : cases) {
        w->RunIndependent(QStringLiteral("tool.exe"), QLatin1String(c.dir), QString(), true);
        EXPECT_EQ(log.folders.last().toUpper(), QString::fromLatin1(c.current).toUpper()) << c.dir;
    }
    // The last folder set stays current after the window's calls return.
    EXPECT_EQ(os2::CurrentFolder().toUpper(), QStringLiteral("D:\\APPS"));
}

// "File not found" is tried once more from the program's own folder; nothing else is.
TEST(Starter, RetryAfterFileNotFound)
{
    ProgramDrive drive;
    drive.mkdir(QStringLiteral("DATA"));
    drive.mkdir(QStringLiteral("d/APPS"));
    qor::testing::ScopedEnv drives("QOR_DRIVES", QStringLiteral("C=%1;D=%1/d").arg(drive.root()).toUtf8());
    os2::DosSetCurrentDir(QStringLiteral("D:\\"));
    TestWindow w;
    const struct {
        const char* exe;
        os2::APIRET first;
        QStringList folders;
    } cases[] = {
        {"tool.exe", 2, {"C:\\DATA", "C:\\DATA"}},
        {"D:\\TOOL.EXE", 2, {"C:\\DATA", "D:\\"}},
        {"D:\\APPS\\TOOL.EXE", 2, {"C:\\DATA", "D:\\APPS"}},
        // D is made current with its own current folder.
        {"D:\\TOOL.EXE", 2, {"C:\\DATA", "D:\\APPS"}},
        {"D:\\APPS\\TOOL.EXE", 3, {"C:\\DATA"}},
        {"D:\\APPS\\TOOL.EXE", 0, {"C:\\DATA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        StartLog log;
        // The first start attempt answers c.first and a retry answers 2. With 2 the start is tried
        // once more from the program's folder: a bare name retries in C:\DATA again, "D:\TOOL.EXE"
        // in D:\. Answers 3 and 0 log only the first folder.
        log.answers = {c.first, 2};
        w->RunIndependent(QLatin1String(c.exe), QStringLiteral("C:\\DATA\\"), QStringLiteral("x"), false);
        QStringList upper;
        for (const QString& f : std::as_const(log.folders))
            upper << f.toUpper();
        EXPECT_EQ(upper, c.folders);
        // Every attempt, the retry included, carries the parameter quoted the same way.
        for (const os2::STARTDATA& d : std::as_const(log.requests))
            EXPECT_EQ(d.PgmInputs, QStringLiteral("\"x\""));
    }
}

// The start error box: only with execerrors=1, never for the copier sorvak.exe (with its
// exact small letters); its texts and picture.
TEST(Starter, ErrorBox)
{
    ProgramDrive drive;
    TestWindow w;
    const struct {
        const char* general;
        const char* exe;
        bool shown;
    } cases[] = {
        {"execerrors=1\r\n", "C:\\X\\PROG.EXE", true},
        {"", "C:\\X\\PROG.EXE", false},
        {"execerrors=0\r\n", "C:\\X\\PROG.EXE", false},
        {"execerrors=2\r\n", "C:\\X\\PROG.EXE", false},
        {"execerrors=1\r\n", "C:\\prog\\Utils\\sorvak.exe", false},
        {"execerrors=1\r\n", "sorvak.exe", false},
        {"execerrors=1\r\n", "C:\\prog\\Utils\\SORVAK.EXE", true},
    };
    // Of the three sorvak.exe cases, only the exact lower-case name suppresses the box;
    // "SORVAK.EXE" still shows it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.general) + c.exe);
        drive.general(c.general);
        StartLog log;
        // Both attempts fail with 2, so two requests are logged and the box, where shown, reports
        // code 2.
        log.answers = {2, 2};
        const ShownBox box =
            BoxShownBy([&] { w->RunIndependent(QLatin1String(c.exe), QString(), QStringLiteral("a.txt"), false); });
        EXPECT_EQ(log.count(), 2);
        EXPECT_EQ(box.shown, c.shown);
        if (c.shown) {
            EXPECT_EQ(box.caption, QStringLiteral("Ошибка запуска"));
            EXPECT_EQ(box.text, QStringLiteral("Программа: %1\r\nКод ошибки: 2").arg(QLatin1String(c.exe)));
        }
    }

    // The picture is the new-window button's; a success shows nothing.
    drive.general("execerrors=1\r\n");
    StartLog log;
    // Code 5 is not "file not found", so there is no retry and the box ends with ": 5".
    log.answers = {5};
    bool pictured = false;
    // WhileModal runs the first function and hands the modal dialog it opens to the second.
    qor::testing::WhileModal([&] { w->RunIndependent(QStringLiteral("C:\\X\\PROG.EXE"), QString(), QString(), true); },
                             [&](QWidget* modal) {
                                 auto* dlg = qobject_cast<qor::TMsgDlg*>(modal);
                                 ASSERT_NE(dlg, nullptr);
                                 pictured = dlg->PIMG->HasPicture();
                                 EXPECT_TRUE(dlg->LABEL1->text().endsWith(QStringLiteral(": 5")));
                             });
    EXPECT_TRUE(pictured);
    // This run is the success case: no modal dialog may open.
    qor::testing::WithoutModal([&] { w->RunIndependent(QStringLiteral("C:\\X\\PROG.EXE"), QString(), QString(), true); });
}

// Only OK gives 0; the box and its buttons take the window's colour.
TEST(Starter, MainColourMessageBox)
{
    ProgramDrive drive;
    TestWindow w;
    constexpr pm::TColor dark = 0x202040;
    // The dark colour is set on the window so the box can be checked for taking it over.
    pm::SetColor(w.form.get(), dark);
    const QImage glyph = w->bDelete->Glyph();
    const struct {
        const char* how;
        uint16_t result;
    } cases[] = {{"ok", 0}, {"enter", 0}, {"cancel", 1}, {"esc", 1}, {"frame", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Starting from 9, a result the dialog never wrote fails every case, since the expected
        // values are only 0 and 1.
        uint16_t result = 9;
        qor::testing::WhileModal(
            [&] { result = w->ExecMsgDlgMainColor(QStringLiteral("Delete?"), QStringLiteral("Case"), &glyph); },
            [&](QWidget* modal) {
                auto* dlg = qobject_cast<qor::TMsgDlg*>(modal);
                ASSERT_NE(dlg, nullptr);
                EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Case"));
                EXPECT_EQ(dlg->LABEL1->text(), QStringLiteral("Delete?"));
                EXPECT_TRUE(dlg->PIMG->HasPicture());
                EXPECT_EQ(pm::ColorOf(dlg), dark);
                // Both buttons must show the window's colour in their palette, not only the dialog
                // itself.
                for (QPushButton* b : {dlg->BOK, dlg->BCANCEL})
                    EXPECT_EQ(b->palette().color(QPalette::Button), pm::ToQColor(dark));
                const QString how = QLatin1String(c.how);
                if (how == u"ok")
                    QTest::mouseClick(dlg->BOK, Qt::LeftButton);
                else if (how == u"cancel")
                    QTest::mouseClick(dlg->BCANCEL, Qt::LeftButton);
                else if (how == u"enter")
                    QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_Return);
                else if (how == u"esc")
                    QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_Escape);
                else
                    dlg->close();
            });
        // Only the OK button and Enter give 0; Cancel, Escape and closing the frame all give 1.
        EXPECT_EQ(result, c.result);
    }
}
