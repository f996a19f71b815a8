// Linked into every program of the suite: a program whose home folder no drive reaches
// would look for its settings, languages and pictures in the wrong place, so it says why
// and stops as it starts.
#include "settings/HomeFolder.h"

#include <QCoreApplication>

#include <cstdio>

#include <unistd.h>

namespace {

void CheckHomeFolder()
{
    const QString fault = qor::HomeFolderFault();
    if (fault.isEmpty())
        return;
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(fault));
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(CheckHomeFolder)
