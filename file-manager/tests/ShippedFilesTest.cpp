// The file manager's files in the shipped home folder.
#include "file-manager/Associations.h"

#include "platform/testing/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace brenvik;

namespace {

QByteArray Shipped(const QString& relative)
{
    QFile f(qor::testing::sourceDir() + QStringLiteral("/home/") + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Six fixed entries whose texts no file name can end with (a name never holds "/"), text
// files to the editor, the rest to the desktop's opener; a picture for every entry.
TEST(ShippedFiles, AssociationsAndTheirPictures)
{
    const TAssocTable table = ReadAssociations(Shipped(QStringLiteral("QORConf/Associations.cfg")));
    ASSERT_GT(table.size(), 6);
    ASSERT_LE(table.size(), MaxAssociations);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(table[i].Program, QStringLiteral("TYPE")) << i;
        EXPECT_TRUE(table[i].Extension.contains(u'/')) << i;
    }
    const TAssocIndex index(table);
    EXPECT_EQ(table.value(index.Find(QStringLiteral("notes.txt"))).Program, QStringLiteral("editor"));
    EXPECT_EQ(table.value(index.Find(QStringLiteral("photo.jpg"))).Program, QStringLiteral("xdg-open"));
    for (int i = 6; i < table.size(); ++i) {
        EXPECT_TRUE(table[i].Extension.startsWith(u'.')) << i;
        EXPECT_TRUE(table[i].Program == QLatin1String("editor") || table[i].Program == QLatin1String("xdg-open")) << i;
    }
    QStringList icons{NewAssociationIcon()};
    for (const TAssocEntry& e : table)
        icons << e.Icon;
    for (const QString& icon : icons) {
        const QByteArray data = Shipped(QStringLiteral("Bitmaps/Default_theme/FileTypes/") + icon);
        EXPECT_EQ(QImage::fromData(data, "ICO").size(), QSize(32, 32)) << icon.toStdString();
    }
}

TEST(ShippedFiles, SettingsShowEveryPartAndNameTheEditor)
{
    const QList<QByteArray> lines = Shipped(QStringLiteral("QORConf/brenvik.cfg")).split('\n');
    EXPECT_EQ(lines.size(), 26); // 25 lines, each ended by CR LF
    for (const char* line : {"ShowInfoPanel=1\r", "ShowStatus=1\r", "ShowButtons=1\r", "TextUtil=editor\r",
                             "ViewType=0\r", "Theme=Default_theme\r", "ITheme=Default_theme\r"})
        EXPECT_TRUE(lines.contains(line)) << line;
}
