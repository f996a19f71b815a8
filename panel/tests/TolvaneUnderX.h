#pragma once
// The program tolvane started on a private X server, with a home folder of its own that
// holds an empty QORConf: a bar of the defaults.

#include "platform/testing/PrivateXServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tolvane::testing {

struct TolvaneUnderX {
    QTemporaryDir home;
    QProcess panel;

    // Starts the program and waits for its bar: the bar's window id, or "" with what went
    // wrong (the program's output, when it ran) in *failure, the program stopped.
    QString Start(const qor::testing::PrivateXServer& x, QString* failure)
    {
        if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("QORConf"))) {
            *failure = QStringLiteral("no home folder");
            return QString();
        }
        QProcessEnvironment env = x.Environment();
        env.insert(QStringLiteral("QOR_HOME"), home.path());
        panel.setProcessEnvironment(env);
        panel.setProcessChannelMode(QProcess::MergedChannels);
        panel.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tolvane"), {});
        if (!panel.waitForStarted(qor::testing::kWaitLimitMs)) {
            *failure = QStringLiteral("tolvane did not start: ") + panel.errorString();
            return QString();
        }
        const QString bar = x.WaitForWindow(QStringLiteral("^Tolvane$"));
        if (bar.isEmpty()) {
            qor::testing::StopProcess(panel);
            *failure = QString::fromUtf8(panel.readAll());
        }
        return bar;
    }
};

} // namespace tolvane::testing
