// The picture converter: gbmsize [-w width] [-h height] [-a] source target.
#include "file-manager/gbmsize/PictureConverter.h"
#include "platform/os/HostNames.h"

#include "platform/os/ErrorOutput.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // Its starters show why it refused a picture.
    os2::TakeErrorOutputFromStarter();
    QCoreApplication app(argc, argv);
    return gbmsize::RunConverter(os2::HostArguments(argc, argv).mid(1));
}
