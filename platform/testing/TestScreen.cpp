/*
 * Makes Qt's offscreen platform start with one screen of a chosen size and pixel ratio, by writing
 * a JSON configuration file and naming it in QT_QPA_PLATFORM. TestScreenPlatform only writes the
 * file and returns the variable's value, so it can be handed to a child process. UseTestScreen
 * sets that value in this process's environment, so it must run before the application reads the
 * variable.
 */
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
    // Any value but a bare "offscreen" is kept, including an offscreen value that already names a
    // configuration file.
    if (!platform.isEmpty() && platform != u"offscreen")
        return true;
    const QByteArray chosen = TestScreenPlatform(size);
    if (chosen.isEmpty())
        return false;
    qputenv("QT_QPA_PLATFORM", chosen);
    return true;
}

QByteArray TestScreenPlatform(QSize size, qreal pixelRatio)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The process id, size and ratio keep files apart, e.g. process 4321 at 1024x768, ratio 1,
    // writes qor-test-screen-4321-1024x768-1.json.
    const QString path = QStringLiteral("%1/qor-test-screen-%2-%3x%4-%5.json")
                             .arg(folder)
                             .arg(getpid())
                             .arg(size.width())
                             .arg(size.height())
                             .arg(pixelRatio);
    // The platform's own defaults, but for the screen's size.
    const QJsonObject screen{
        {QStringLiteral("name"), QStringLiteral("OffscreenScreen")},
        {QStringLiteral("x"), 0},
        {QStringLiteral("y"), 0},
        {QStringLiteral("width"), size.width()},
        {QStringLiteral("height"), size.height()},
        {QStringLiteral("logicalDpi"), 96},
        {QStringLiteral("logicalBaseDpi"), 96},
        {QStringLiteral("dpr"), pixelRatio},
    };
    const QJsonObject configuration{
        {QStringLiteral("synchronousWindowSystemEvents"), false},
        {QStringLiteral("windowFrameMargins"), true},
        {QStringLiteral("screens"), QJsonArray{screen}},
    };
    QFile file(path);
    // A failed open, write or flush gives an empty value, which UseTestScreen turns into false.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(configuration).toJson()) < 0 || !file.flush())
        return {};
    return "offscreen:configfile=" + QFile::encodeName(path);
}

} // namespace qor::testing
