#include "platform/testing/TestScreen.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace qor::testing {

bool UseTestScreen(QSize size)
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != u"offscreen")
        return true;
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString path = QStringLiteral("%1/qor-test-screen-%2.json").arg(folder).arg(getpid());
    // The platform's own defaults, but for the screen's size.
    const QJsonObject screen{
        {QStringLiteral("name"), QStringLiteral("OffscreenScreen")},
        {QStringLiteral("x"), 0},
        {QStringLiteral("y"), 0},
        {QStringLiteral("width"), size.width()},
        {QStringLiteral("height"), size.height()},
        {QStringLiteral("logicalDpi"), 96},
        {QStringLiteral("logicalBaseDpi"), 96},
        {QStringLiteral("dpr"), 1},
    };
    const QJsonObject configuration{
        {QStringLiteral("synchronousWindowSystemEvents"), false},
        {QStringLiteral("windowFrameMargins"), true},
        {QStringLiteral("screens"), QJsonArray{screen}},
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(configuration).toJson()) < 0 || !file.flush())
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    return true;
}

} // namespace qor::testing
