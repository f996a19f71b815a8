#include "platform/testing/StandInIconTheme.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace qor::testing {

StandInIconTheme::StandInIconTheme(const QList<std::pair<const char*, QColor>>& icons)
    : m_paths(QIcon::themeSearchPaths()), m_name(QIcon::themeName())
{
    QDir root(m_folder.path());
    root.mkpath(QStringLiteral("qor-stand-in/16x16/mimetypes"));
    root.mkpath(QStringLiteral("qor-stand-in/16x16/apps"));
    QFile index(root.filePath(QStringLiteral("qor-stand-in/index.theme")));
    EXPECT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Stand-in\nDirectories=16x16/mimetypes,16x16/apps\n\n"
                "[16x16/mimetypes]\nSize=16\nType=Fixed\nContext=MimeTypes\n\n"
                "[16x16/apps]\nSize=16\nType=Fixed\nContext=Applications\n");
    index.close();
    for (const auto& [name, colour] : icons) {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString folder = QLatin1String(name).startsWith(QLatin1String("qor-stand-in-")) ? QStringLiteral("apps")
                                                                                             : QStringLiteral("mimetypes");
        EXPECT_TRUE(picture.save(root.filePath(QStringLiteral("qor-stand-in/16x16/") + folder + u'/'
                                               + QLatin1String(name) + QStringLiteral(".png"))));
    }
    // Switched only after every file is written, so the theme Qt looks up is already complete.
    QIcon::setThemeSearchPaths({m_folder.path()});
    QIcon::setThemeName(QStringLiteral("qor-stand-in"));
}

StandInIconTheme::~StandInIconTheme()
{
    QIcon::setThemeSearchPaths(m_paths);
    QIcon::setThemeName(m_name);
}

QColor StandInIconTheme::MiddleColour(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

} // namespace qor::testing
