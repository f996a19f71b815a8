// The picture converter: gbmsize [-w width] [-h height] [-a] source target.
#include "file-manager/gbmsize/PictureConverter.h"
#include "platform/os/HostNames.h"

#include "platform/os/ErrorOutput.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Its starters show why it refused a picture, and what it did that the user should know.
    os2::TakeErrorOutputFromStarter();
    // So only its own words go there: the warnings of Qt's picture plugins (a colour
    // profile a PNG states wrongly) are not the converter's.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", os2::HostNameToBytes(text).constData());
    });
    QCoreApplication app(argc, argv);
    return gbmsize::RunConverter(os2::HostArguments(argc, argv).mid(1));
}
