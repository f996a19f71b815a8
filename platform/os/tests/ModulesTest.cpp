#include "platform/os/Modules.h"

#include <QFile>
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
