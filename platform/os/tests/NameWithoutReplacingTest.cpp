// Naming an entry without ever replacing another: in one step where the file system allows
// it, else by a second link and the old name's removal (NFS, some FUSE file systems).
#include "platform/os/NameWithoutReplacing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace os2;

namespace {

// Every file system refusing the flag, as NFS does.
struct RenameRefused {
    explicit RenameRefused(bool refused) { RefuseNoReplaceRenameForTests(refused); }
    ~RenameRefused() { RefuseNoReplaceRenameForTests(false); }
};

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

TEST(NameWithoutReplacing, NamesAFreeNameAndNeverReplacesATakenOne)
{
    const struct {
        const char* from;
        const char* to;
        int result;
        QStringList after; // name=contents
    } cases[] = {
        {"a", "b", 0, {"b=A", "c=C"}},
        {"a", "c", EEXIST, {"a=A", "c=C"}},
        {"missing", "b", ENOENT, {"a=A", "c=C"}},
    };
    for (const bool refused : {false, true}) {
        const RenameRefused rename(refused);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(refused ? "link fallback: " : "rename: ") + c.from + " -> " + c.to);
            QTemporaryDir dir;
            for (const char* name : {"a", "c"}) {
                QFile file(dir.filePath(QLatin1String(name)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(name).toUpper());
            }
            const int folder = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(folder, 0);
            EXPECT_EQ(NameWithoutReplacing(folder, c.from, folder, c.to), c.result);
            close(folder);
            QStringList after;
            for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
                after << name + u'=' + QString::fromLatin1(Read(dir.filePath(name)));
            EXPECT_EQ(after, c.after);
        }
    }
}
