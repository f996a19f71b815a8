// Reads pictures as the converter reads its source (`convert`), or as the suite's loader
// reads a bitmap or an icon (`load`), with every picture reader already at hand, under a
// seccomp filter that lets it neither start a program nor open a file once the pictures are
// in its memory. It prints what it read, a line a file: "picture WIDTH HEIGHT DIGEST" (the
// digest of its pixels in ARGB32) or "refused CODE", and ends with 0. A program or process
// started, or a file opened, ends it at once with exit code 90 and the call named on the
// error output.
//
//   qor_gbmsize_read_probe convert|load FILE...
//   qor_gbmsize_read_probe open|start FILE   the filter's own check: FILE opened, or
//                                            /bin/true started, once it is on
#include "file-manager/gbmsize/MagickPictures.h"
#include "file-manager/gbmsize/PictureConverter.h"

#include "platform/pm/BitmapReader.h"
#include "platform/pm/Picture.h"
#include "platform/pm/PlainPictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImageWriter>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <ucontext.h>
#endif
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int Forbidden = 90;

#if defined(__x86_64__)
void Say(const char* text)
{
    (void)!write(STDERR_FILENO, text, strlen(text));
}

// A forbidden call: named with the path it names, and the probe ended.
void Trapped(int, siginfo_t* info, void* context)
{
    const auto* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const long call = info->si_syscall;
    const char* path = nullptr;
    if (call == SYS_open || call == SYS_creat || call == SYS_execve)
        path = reinterpret_cast<const char*>(registers[REG_RDI]);
    else if (call == SYS_openat || call == SYS_execveat || call == SYS_openat2)
        path = reinterpret_cast<const char*>(registers[REG_RSI]);
    char number[24];
    int n = 0;
    for (long v = call; n == 0 || v > 0; v /= 10)
        number[n++] = char('0' + v % 10);
    Say("forbidden system call ");
    while (n > 0) {
        const char digit[2] = {number[--n], 0};
        Say(digit);
    }
    if (path) {
        Say(" of ");
        Say(path);
    }
    Say("\n");
    _exit(Forbidden);
}

// From here on no program starts, no process is made (threads are) and no file is opened.
bool ForbidProgramsAndFiles()
{
    struct sigaction action {};
    action.sa_sigaction = Trapped;
    action.sa_flags = SA_SIGINFO;
    if (sigaction(SIGSYS, &action, nullptr) != 0)
        return false;
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (unsigned call : {SYS_execve, SYS_execveat, SYS_fork, SYS_vfork, SYS_open, SYS_openat, SYS_openat2, SYS_creat}) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
    }
    // clone3 hides its flags from the filter: the C library then falls back to clone, whose
    // flags tell a thread from a process.
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}
#else
bool ForbidProgramsAndFiles()
{
    return false;
}
#endif

QByteArray Written(const QImage& image, const char* format)
{
    QByteArray bytes;
    if (QByteArray(format).isUpper()) {
        QString why;
        gbmsize::MagickEncode(image, format, &bytes, &why);
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const gbmsize::TiffReportsSetAside quiet;
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// What the probe reads, by the reader its mode names.
QImage Read(bool convert, const QByteArray& data, const QString& name, int* code)
{
    QImage image;
    if (convert) {
        *code = gbmsize::ReadSourcePicture(data, name, &image, nullptr);
        return image;
    }
    if (name.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)) {
        QList<QImage> pictures = pm::ReadPlainIcon(data);
        if (pictures.isEmpty())
            pictures = pm::ReadIcon(data);
        image = pictures.value(0);
    } else {
        try {
            image = pm::LoadBitmapData(data, name);
        } catch (const pm::Exception&) {
        }
    }
    *code = image.isNull() ? gbmsize::crBadPicture : gbmsize::crOk;
    return image;
}

// Every reader the probe may use, used once: the plugins they load and the files they read
// as they begin are at hand before the filter.
void UseEveryReader()
{
    QImage sample(4, 3, QImage::Format_ARGB32);
    sample.fill(QColor(10, 20, 30, 128));
    const struct {
        const char* name;
        QByteArray data;
    } samples[] = {
        {"s.png", Written(sample, "png")}, {"s.jpg", Written(sample, "jpeg")}, {"s.bmp", Written(sample, "bmp")},
        {"s.xbm", Written(sample, "xbm")}, {"s.tif", Written(sample, "tiff")}, {"s.gif", Written(sample, "GIF")},
        {"s.tga", Written(sample, "TGA")}, {"s.pcx", Written(sample, "PCX")},
    };
    for (const auto& s : samples) {
        int code = 0;
        for (const QByteArray& data : {s.data, s.data.left(s.data.size() / 2), QByteArray("garbage")})
            (void)Read(true, data, QString::fromLatin1(s.name), &code);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc >= 3 ? QByteArray(argv[1]) : QByteArray();
    if (mode != "convert" && mode != "load" && mode != "open" && mode != "start") {
        std::fprintf(stderr, "usage: %s convert|load|open|start FILE...\n", argv[0]);
        return 2;
    }
    const bool convert = mode == "convert";
    QList<QByteArray> files;
    for (int i = 2; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        files << file.readAll();
    }
    UseEveryReader();
    if (!ForbidProgramsAndFiles()) {
        std::printf("no filter\n");
        return 0;
    }
    if (mode == "open") {
        QFile again(QFile::decodeName(argv[2]));
        std::printf("opened: %d\n", int(again.open(QIODevice::ReadOnly)));
        _exit(0);
    }
    if (mode == "start") {
        char program[] = "/bin/true";
        char* const arguments[] = {program, nullptr};
        std::printf("started: %ld\n", syscall(SYS_execve, program, arguments, environ));
        _exit(0);
    }
    for (int i = 2; i < argc; ++i) {
        int code = 0;
        QImage image = Read(convert, files[i - 2], QFile::decodeName(argv[i]), &code);
        if (image.isNull()) {
            std::printf("refused %d\n", code);
        } else {
            image = image.convertToFormat(QImage::Format_ARGB32);
            QCryptographicHash digest(QCryptographicHash::Sha256);
            for (int y = 0; y < image.height(); ++y)
                digest.addData(QByteArrayView(image.constScanLine(y), qsizetype(image.width()) * 4));
            std::printf("picture %d %d %s\n", image.width(), image.height(), digest.result().toHex().constData());
        }
        std::fflush(stdout);
    }
    std::fflush(stdout);
    // Ended at once: what a normal end does (the leak check's own process, files it reads)
    // the filter would forbid.
    _exit(0);
}
