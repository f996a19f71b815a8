// The picture converter: gbmsize [-w width] [-h height] [-a] source target.
#include "file-manager/gbmsize/PictureConverter.h"
#include "platform/os/HostNames.h"

#include "platform/os/ErrorOutput.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Its starters show why it refused a picture, and what it did that the user should know:
    // its own words alone, never what a picture library prints about a damaged file.
    const int words = os2::OpenErrorOutputFromStarter();
    // Nor the warnings of Qt's picture plugins (a colour profile a PNG states wrongly).
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", os2::HostNameToBytes(text).constData());
    });
    QCoreApplication app(argc, argv);
    return gbmsize::RunConverter(os2::HostArguments(argc, argv).mid(1), words >= 0 ? words : STDERR_FILENO);
}
