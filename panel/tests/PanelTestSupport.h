#pragma once
// A panel on a private drive: the home folder C:\qor (also the program folder, as when
// installed), its tolvane.cfg and qpanel.progs, the library's exports bound, every start
// recorded.

#include "panel/LibraryImports.h"
#include "panel/PanelMenu.h"
#include "panel/PanelWindow.h"

#include "platform/os/Sessions.h"
#include "platform/testing/TempDrive.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tolvane::testing {

inline const QString ProgramFolder = QStringLiteral("C:\\qor\\");

// The comment line that heads a program list as the panel writes it, with its line end.
inline const QByteArray ProgramListHead = "//Programs on Panel (near the menu button): [type, name, path, parameters]\r\n";

// The record of program `i`: C:\apps\p<i>.exe, started in C:\apps\ with "-n <i>".
inline QByteArray ProgramRecord(int i)
{
    const QByteArray n = QByteArray::number(i);
    return "APP\r\n\r\nC:\\apps\\p" + n + ".exe\r\nC:\\apps\\\r\n-n " + n + "\r\n";
}

// A program list of the records of programs 1 to `count`.
inline QByteArray ProgramRecords(int count)
{
    QByteArray text = ProgramListHead;
    for (int i = 1; i <= count; ++i)
        text += ProgramRecord(i);
    return text;
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.mkdir(QStringLiteral("qor/Bitmaps/Tolvane"));
        recorder.forceResult = true;
        ASSERT_TRUE(BindQordlgsImports(&imports, nullptr));
    }

    void settings(const QByteArray& text) const { drive.write(QStringLiteral("qor/QORConf/tolvane.cfg"), text); }
    void programs(const QByteArray& text) const { drive.write(QStringLiteral("qor/QORConf/qpanel.progs"), text); }

    // A new panel, shown: created, first shown, loaded, painted, and its panel menu's
    // folder menus built after that paint.
    TMainForm& start()
    {
        form.reset();
        form = std::make_unique<TMainForm>(imports, ProgramFolder);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->MMenu().FolderMenusBuilt(); }));
        return *form;
    }

    qor::testing::TempDrive drive;
    os2::RecordedSessions recorder;
    os2::ScopedSessionRecorder scoped{&recorder};
    TQordlgsImports imports;
    std::unique_ptr<TMainForm> form;
};

} // namespace tolvane::testing
