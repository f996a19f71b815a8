#include "platform/os/Modules.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace os2;

// A module named without a folder is found where the loader finds libraries; one missing,
// a file that is no library and a missing entry point are told by their system numbers.
TEST(Modules, LoadedByNameWithTheirEntryPoints)
{
    QString why;
    HMODULE zlib = nullptr;
    ASSERT_EQ(DosLoadModule(&why, QStringLiteral("libz.so.1"), &zlib), NO_ERROR) << why.toStdString();
    ASSERT_NE(zlib, nullptr);
    void* entry = nullptr;
    EXPECT_EQ(DosQueryProcAddr(zlib, "zlibVersion", &entry), NO_ERROR);
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(DosQueryProcAddr(zlib, "noSuchEntryPoint", &entry), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(entry, nullptr);
    HMODULE again = nullptr;
    EXPECT_EQ(DosLoadModule(nullptr, QStringLiteral("libz.so.1"), &again), NO_ERROR);
    EXPECT_EQ(again, zlib) << "loaded once in the process";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notALibrary = dir.filePath(QStringLiteral("libtext.so"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text, not a library\n");
    file.close();
    for (const QString& name : {QStringLiteral("libqor-no-such-module.so"), notALibrary}) {
        HMODULE module = reinterpret_cast<HMODULE>(1);
        why.clear();
        EXPECT_EQ(DosLoadModule(&why, name, &module), ERROR_MOD_NOT_FOUND) << name.toStdString();
        EXPECT_EQ(module, nullptr);
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_EQ(DosQueryProcAddr(nullptr, "zlibVersion", &entry), ERROR_PROC_NOT_FOUND);
}

// A library the loader finds only through its cache, in a folder its configuration adds
// (/usr/local/lib and the like), is loaded by its bare name too. The smallest one the cache
// lists outside the system's own folders, if any.
TEST(Modules, FoundThroughTheLoadersCache)
{
    QProcess ldconfig;
    ldconfig.start(QStringLiteral("/sbin/ldconfig"), {QStringLiteral("-p")});
    if (!ldconfig.waitForFinished() || ldconfig.exitCode() != 0)
        GTEST_SKIP() << "the loader's cache cannot be listed";
    // "libz.so.1 (libc6,x86-64) => /lib/x86_64-linux-gnu/libz.so.1"
    const QString architecture = QSysInfo::buildCpuArchitecture().replace(u'_', u'-');
    const QRegularExpression entry(QStringLiteral("^\\s*(\\S+) \\(([^)]*)\\) => (/.*)$"));
    const QRegularExpression systemFolder(QStringLiteral("^/(usr/)?lib(64)?(/[^/]*-linux-gnu[^/]*)?$"));
    QString name;
    qint64 smallest = 0;
    for (const QString& line : QString::fromLocal8Bit(ldconfig.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch() || !m.captured(2).contains(u',' + architecture, Qt::CaseInsensitive))
            continue;
        const QFileInfo file(m.captured(3));
        if (systemFolder.match(file.absolutePath()).hasMatch() || !file.exists())
            continue;
        if (name.isEmpty() || file.size() < smallest) {
            name = m.captured(1);
            smallest = file.size();
        }
    }
    if (name.isEmpty())
        GTEST_SKIP() << "the loader's cache lists no library outside the system's folders here";
    QString why;
    HMODULE module = nullptr;
    EXPECT_EQ(DosLoadModule(&why, name, &module), NO_ERROR) << name.toStdString() << ": " << why.toStdString();
    EXPECT_NE(module, nullptr);
}
