#pragma once
// A program folder C:\prog\ on a private drive, filled from the fixtures in data/.

#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace mereth_testing {

inline const QString ProgramFolder = QStringLiteral("C:\\prog\\");

// A text written in the source, in UTF-8.
inline QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

inline QByteArray Fixture(const char* name)
{
    QFile file(::qor::testing::dataFile(QOR_TEST_FOLDER, QString::fromUtf8(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { drive.mkdir(QStringLiteral("prog")); }

    // A file of the program folder, from a fixture or from bytes.
    void Put(const QString& name, const QByteArray& contents) const { drive.write(QStringLiteral("prog/") + name, contents); }
    void PutFixture(const char* fixture, const QString& as) const { Put(as, Fixture(fixture)); }
    QByteArray Read(const QString& name) const { return drive.read(QStringLiteral("prog/") + name); }
    bool Exists(const QString& name) const { return drive.exists(QStringLiteral("prog/") + name); }

    ::qor::testing::TempDrive drive;
};

} // namespace mereth_testing
