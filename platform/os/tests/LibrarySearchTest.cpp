#include "platform/os/Clock.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The folders the loader looks in for the libraries the suite's shared library needs: each
// an absolute folder, or one relative to the library's own ($ORIGIN). An empty entry is the
// folder the program was started in, where a library of a needed name would then be loaded
// by any of the suite's programs started there.
TEST(LibrarySearch, ThePlatformLibraryLooksInNoFolderOfTheStart)
{
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&DosGetDateTime), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    const QString library = QString::fromLocal8Bit(info.dli_fname);
    ASSERT_TRUE(library.endsWith(QLatin1String("/libqor_platform.so"))) << library.toStdString();

    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        GTEST_SKIP() << "no readelf to read the library's dynamic section";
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
        for (const QByteArray& folder : line.mid(open + 1, close - open - 1).split(':'))
            if (!folder.startsWith('/') && !folder.startsWith("$ORIGIN"))
                relative += " '" + folder.toStdString() + "'";
    }
    EXPECT_EQ(relative, "");
}

} // namespace
