// The search program the advice of Find names: the first known one that PATH holds.
#include "settings/SearchTools.h"

#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

using qor::testing::ScopedEnv;
using qor::testing::TempDrive;

TEST(SearchTools, TheFirstKnownOneInPath)
{
    TempDrive drive;
    // Writes a script into the given folder and marks it owner-executable only when asked; a file
    // without that mark does not count as installed.
    const auto program = [&](const QString& relative, bool executable) {
        drive.write(relative, "#!/bin/sh\n");
        if (executable)
            QFile::setPermissions(drive.host(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    program(QStringLiteral("one/kfind"), true);
    program(QStringLiteral("two/catfish"), true);
    program(QStringLiteral("three/catfish"), false);
    drive.mkdir(QStringLiteral("none"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "qorSearchToolFound=Use %1.\r\nqorNoSearchTool=Install one.\r\n");
    // In {one, two} catfish wins though kfind's folder comes first, so the known tools' own order
    // decides, not PATH's; a catfish that is not executable is passed over.
    const struct {
        QStringList folders;
        const char* tool;
        const char* advice;
    } cases[] = {
        {{"one", "two"}, "catfish", "Use catfish."},
        {{"one"}, "kfind", "Use kfind."},
        {{"three", "one"}, "kfind", "Use kfind."},
        {{"none", "three"}, "", "Install one."},
        {{}, "", "Install one."},
    };
    for (const auto& c : cases) {
        QStringList path;
        for (const QString& folder : c.folders)
            path << drive.host(folder);
        SCOPED_TRACE(path.join(u':').toStdString());
        // PATH is set for this case only, folders joined with ':'; no folders gives an empty PATH
        // and no tool.
        ScopedEnv env("PATH", path.join(u':').toUtf8());
        EXPECT_EQ(qor::InstalledSearchTool(), QLatin1String(c.tool));
        // The advice comes from the en_en language file chosen in general.cfg, with the tool's
        // name put in place of %1.
        EXPECT_EQ(qor::SearchToolAdvice(), QLatin1String(c.advice));
    }
}
