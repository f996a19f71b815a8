#include "platform/os/Clock.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The folders the loader looks in for the libraries the suite's shared libraries need: each
// an absolute folder, or one relative to the library's own ($ORIGIN). An empty entry is the
// folder the program was started in, where a library of a needed name would then be loaded
// by any of the suite's programs started there. The libraries lie in one folder: this one's,
// and the system bus's and the window system's beside it.
TEST(LibrarySearch, ThePlatformLibrariesLookInNoFolderOfTheStart)
{
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&DosGetDateTime), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    const QString own = QString::fromLocal8Bit(info.dli_fname);
    ASSERT_TRUE(own.endsWith(QLatin1String("/libqor_os.so"))) << own.toStdString();

    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        GTEST_SKIP() << "no readelf to read the libraries' dynamic sections";
    const QString folder = own.left(own.lastIndexOf(u'/') + 1);
    for (const QString& library :
         {own, folder + QStringLiteral("libqor_bus.so"), folder + QStringLiteral("libqor_platform.so")}) {
        SCOPED_TRACE(library.toStdString());
        ASSERT_TRUE(QFileInfo(library).isFile());
        QProcess process;
        process.start(readelf, {QStringLiteral("-d"), QStringLiteral("-W"), library});
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0);
        std::string relative;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (!line.contains("(RUNPATH)") && !line.contains("(RPATH)"))
                continue;
            const qsizetype open = line.indexOf('[');
            const qsizetype close = line.lastIndexOf(']');
            ASSERT_TRUE(open >= 0 && close > open) << line.toStdString();
            for (const QByteArray& entry : line.mid(open + 1, close - open - 1).split(':'))
                if (!entry.startsWith('/') && !entry.startsWith("$ORIGIN"))
                    relative += " '" + entry.toStdString() + "'";
        }
        EXPECT_EQ(relative, "");
    }
}

} // namespace
