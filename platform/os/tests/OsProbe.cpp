// A small program that the tests start for real: it reports how it was started, takes part
// in shared-memory exchanges between processes, names a copy in progress, or saves a file
// until it is killed, or is killed midway through deleting an entry of the Trash for good or
// through copying a file.
#include "platform/os/CopyEngine.h"
#include "platform/os/CopyInProgress.h"
#include "platform/os/DragItems.h"
#include "platform/os/SharedMemory.h"
#include "platform/os/Sessions.h"
#include "platform/os/TextFile.h"
#include "platform/os/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace os2;

namespace {

int reportStart(const QString& out, const QStringList& args)
{
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 3;
    const SessionHints hints = CurrentSessionHints();
    f.write("cwd=" + QDir::currentPath().toUtf8() + '\n');
    f.write("invisible=" + QByteArray::number(hints.invisible) + '\n');
    f.write("background=" + QByteArray::number(hints.background) + '\n');
    for (const QString& a : args.mid(1))
        f.write("arg=" + a.toUtf8() + '\n');
    return 0;
}

void waitForStdinToClose()
{
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

} // namespace

#ifdef __SANITIZE_ADDRESS__
// Started as another user with this user's real id, the probe may not be traced, and the
// leak check, which stops its threads by tracing them, would end it with an error. The
// sanitizers cannot read the options in its environment (/proc/self/environ is closed to
// such a process), hence this default; memory errors are still reported.
extern "C" const char* __asan_default_options()
{
    return geteuid() != getuid() ? "detect_leaks=0" : "";
}
#endif

int main(int argc, char** argv)
{
    // The tests start it as another user with this user's real id, to take this user's names.
    QCoreApplication::setSetuidAllowed(true);
    QCoreApplication app(argc, argv);
    const QString out = qEnvironmentVariable("QOR_PROBE_OUT");
    if (!out.isEmpty())
        return reportStart(out, app.arguments());

    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == u"drag-create") {
        // drag-create <path>: holds a drag item block until stdin closes.
        const APIRET rc = CreateDragItemsBlock(args.value(2));
        std::printf("%u\n", rc);
        std::fflush(stdout);
        if (rc != NO_ERROR)
            return 1;
        waitForStdinToClose();
        return ReleaseDragItemsBlock() == NO_ERROR ? 0 : 1;
    }
    if (mode == u"drag-read") {
        QString path;
        const APIRET rc = ReadDragItemsBlock(DragItemsBlockName(), &path);
        std::printf("%u %s\n", rc, path.toUtf8().constData());
        return 0;
    }
    if (mode == u"raw-create") {
        // raw-create <name> <hex bytes>: holds a block of exactly these bytes.
        const QByteArray bytes = QByteArray::fromHex(args.value(3).toLatin1());
        void* base = nullptr;
        const APIRET rc = DosAllocSharedMem(&base, args.value(2), ULONG(bytes.size()), PAG_COMMIT | PAG_READ | PAG_WRITE);
        if (rc == NO_ERROR)
            memcpy(base, bytes.constData(), size_t(bytes.size()));
        std::printf("%u\n", rc);
        std::fflush(stdout);
        if (rc != NO_ERROR)
            return 1;
        waitForStdinToClose();
        return DosFreeMem(base) == NO_ERROR ? 0 : 1;
    }
    if (mode == u"copy-name") {
        // copy-name: the name this process gives a copy in progress.
        std::printf("%s\n", NewCopyName().constData());
        return 0;
    }
    if (mode == u"trash-delete-killed") {
        // trash-delete-killed <entry>: deletes the entry of the user's Trash (XDG_DATA_HOME) for
        // good, and is killed as the deletion enters a folder named "deep" inside it.
        for (const TrashEntry& entry : TrashEntries()) {
            if (entry.name != args.value(2))
                continue;
            TrashDeletion deletion;
            deletion.entering = [](const QByteArray& path) {
                if (path.endsWith("/deep"))
                    ::raise(SIGKILL);
            };
            return DeleteFromTrash(entry, &deletion) == NO_ERROR ? 0 : 1;
        }
        return 1;
    }
    if (mode == u"copy-killed") {
        // copy-killed <from folder> <to folder>: copies the file "a" as "first" and removes that
        // copy (what the target's file system names is known then), then copies it as "a",
        // says "copying" once a part is copied and waits there to be killed.
        const int from = open(QFile::encodeName(args.value(2)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int to = open(QFile::encodeName(args.value(3)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (from < 0 || to < 0 || CopyEntryAt(from, "a", FileKind::Regular, to, "first", nullptr, 0, nullptr) != NO_ERROR
            || unlinkat(to, "first", 0) != 0)
            return 1;
        CopyProgress progress;
        progress.partBytes = 4096;
        progress.partDone = [](int64_t) {
            std::printf("copying\n");
            std::fflush(stdout);
            for (;;)
                ::pause();
            return true;
        };
        CopyEntryAt(from, "a", FileKind::Regular, to, "a", nullptr, DCPY_AS_SOURCE, &progress);
        return 1;
    }
    if (mode == u"save-loop") {
        // save-loop <host path>: replaces the file with 1 MiB of "b" until killed.
        std::printf("saving\n");
        std::fflush(stdout);
        const QByteArray text(1 << 20, 'b');
        for (;;)
            ReplaceFileAtomically(args.value(2), text);
    }
    return 2;
}
