// The copier's progress window shown on its own, for the tests under a window manager: it
// stays until it is ended.
#include "file-manager/sorvak/CopierWindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sorvak::TCopier copier(sorvak::TOperation::Delete, false, brenvik::TJobList());
    sorvak::TCopierWindow window(QStringLiteral("Copier probe"), &copier);
    window.show();
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}
