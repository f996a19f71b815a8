#pragma once
// The large folder of the file manager's benchmarks, on a private drive C: the home
// folder's settings folder with the shipped brenvik.cfg and general.cfg (without it every
// look-up of the suite's settings would search the listed folder for a file of that name)
// and the English language file, the program's own files from the
// source tree below C:\prog
// (QOR_SOURCE_DIR names the tree; ./qor bench sets it), the empty folder C:\empty and
// C:\big: 100,000 files (one in eight without an extension, each a few bytes of text, so
// that those are all read as possible shortcuts) and 5 folders. And the floor of a listing:
// reading the folder and asking for each entry's state.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace brenvik_bench {

inline constexpr int Files = 100000;
inline constexpr int Folders = 5;

inline QString FileName(int i)
{
    static const char* const exts[] = {".txt", ".cpp", ".h", ".bmp", ".cfg", ".exe", ".ico", ""};
    return QStringLiteral("document_%1%2").arg(i, 6, 10, QLatin1Char('0')).arg(QLatin1String(exts[i % 8]));
}

inline bool CopyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to);
}

// The settings, language and type pictures a file manager on drive C: (at `root`) reads,
// copied from the source tree; false when one is missing.
inline bool CopyShippedFiles(const QString& root)
{
    const QString source = qEnvironmentVariable("QOR_SOURCE_DIR");
    QDir().mkpath(root + QStringLiteral("/qor/QORConf"));
    bool ok = !source.isEmpty()
        && CopyFile(source + QStringLiteral("/home/QORConf/Associations.cfg"),
                    root + QStringLiteral("/prog/QORConf/Associations.cfg"))
        && CopyFile(source + QStringLiteral("/home/QORConf/brenvik.cfg"), root + QStringLiteral("/qor/QORConf/brenvik.cfg"))
        && CopyFile(source + QStringLiteral("/home/QORConf/general.cfg"), root + QStringLiteral("/qor/QORConf/general.cfg"))
        && CopyFile(source + QStringLiteral("/home/Languages/en_en.nls"), root + QStringLiteral("/qor/Languages/en_en.nls"));
    const QString pictures = QStringLiteral("/Bitmaps/Default_theme/FileTypes/");
    const QDir icons(source + QStringLiteral("/home") + pictures);
    for (const QString& icon : icons.entryList(QDir::Files))
        ok = ok && CopyFile(icons.filePath(icon), root + QStringLiteral("/prog") + pictures + icon);
    return ok;
}

struct Tree {
    Tree()
    {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/empty"));
        ok = CopyShippedFiles(root);
        for (int i = 0; i < Folders; ++i)
            QDir().mkpath(root + QStringLiteral("/big/folder%1").arg(i));
        for (int i = 0; i < Files; ++i) {
            QFile f(root + QStringLiteral("/big/") + FileName(i));
            ok = ok && f.open(QIODevice::WriteOnly) && f.write("some text.\r\n") == 12;
        }
        qputenv("QOR_DRIVES", QStringLiteral("C=%1").arg(root).toUtf8());
        qputenv("QOR_HOME", "C:\\qor");
    }
    QString big() const { return dir.path() + QStringLiteral("/big"); }

    QTemporaryDir dir;
    bool ok = false;
};

// Made once, on first use.
inline Tree& TheTree()
{
    static Tree tree;
    return tree;
}

// The floor: each entry's name and state, as cheaply as the system gives them; the entries
// seen, -1 when the folder cannot be read.
inline int StatFloor(const QString& folder)
{
    DIR* d = opendir(QFile::encodeName(folder).constData());
    if (!d)
        return -1;
    int n = 0;
    struct stat st;
    while (dirent* e = readdir(d)) {
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            ++n;
    }
    closedir(d);
    return n;
}

} // namespace brenvik_bench
