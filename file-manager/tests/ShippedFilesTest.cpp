// The file manager's files in the shipped home folder.
#include "file-manager/MainForm.h"

#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "settings/Associations.h"

#include <QFile>
#include <QImage>
#include <QTest>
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
    // Every kind of picture the converter reads shows as a picture.
    for (const char* name : {"photo.jpg", "scan.pcx", "logo.tga", "fax.tif", "fax.tiff", "icon.png", "anim.gif"})
        EXPECT_EQ(table.value(index.Find(QLatin1String(name))).Icon, QStringLiteral("picture.ico")) << name;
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
    EXPECT_EQ(lines.size(), 30); // 29 lines, each ended by CR LF
    for (const char* line : {"ShowInfoPanel=1\r", "ShowStatus=1\r", "ShowButtons=1\r", "TextUtil=editor\r",
                             "NaturalOrder=1\r", "SlowDrives=\r", "ViewType=0\r", "Theme=Default_theme\r", "ITheme=Default_theme\r"})
        EXPECT_TRUE(lines.contains(line)) << line;
}

// Two themes, each with its theme file, preview, logo and the pair of pictures of every
// tool-bar button; both carry every file-type picture the associations name, so that
// either serves as the icon theme.
TEST(ShippedFiles, Themes)
{
    const TAssocTable table = ReadAssociations(Shipped(QStringLiteral("QORConf/Associations.cfg")));
    for (const char* theme : {"Default_theme", "Night_theme"}) {
        SCOPED_TRACE(theme);
        const QString folder = QStringLiteral("Bitmaps/") + QLatin1String(theme) + u'/';
        const QByteArray file = Shipped(folder + QStringLiteral("Theme.cfg"));
        for (const char* key : {"ToolbarColor=", "ToolbarTextColor=", "FileListColor=", "FileListTextColor=",
                                "InfobarColor=", "InfobarTextColor=", "ToolbarSize=36\r\n", "ShowButtonsText=0\r\n",
                                "ToolBarImage="})
            EXPECT_TRUE(file.contains(QByteArray("\n") + key)) << key;
        EXPECT_EQ(QImage::fromData(Shipped(folder + QStringLiteral("preview.bmp")), "BMP").size(), QSize(140, 80));
        EXPECT_EQ(QImage::fromData(Shipped(folder + QStringLiteral("Brenvik/OS2Logo.bmp")), "BMP").size(),
                  QSize(230, 82));
        for (const char* button : {"backward", "forward", "goup", "refresh", "copy", "move", "delete", "rename", "find",
                                   "newfolder", "properties", "newwindow"}) {
            for (const char* suffix : {".bmp", "2.bmp"}) {
                const QString picture = folder + QStringLiteral("Brenvik/") + QLatin1String(button) + QLatin1String(suffix);
                EXPECT_EQ(QImage::fromData(Shipped(picture), "BMP").size(), QSize(32, 32)) << picture.toStdString();
            }
        }
        QStringList icons{NewAssociationIcon()};
        for (const TAssocEntry& e : table)
            icons << e.Icon;
        for (const QString& icon : icons) {
            const QByteArray data = Shipped(folder + QStringLiteral("FileTypes/") + icon);
            EXPECT_EQ(QImage::fromData(data, "ICO").size(), QSize(32, 32)) << icon.toStdString();
        }
    }
    EXPECT_FALSE(QImage::fromData(Shipped(QStringLiteral("Bitmaps/Night_theme/Brenvik/toolbar.bmp")), "BMP").isNull());
}

// Listed with the shipped table and pictures, PCX and TGA files show the picture's icon and
// the suite's own programs (files without an extension that may be run) the program's, not
// the unknown file's.
TEST(ShippedFiles, PicturesAndProgramsShowTheirIcons)
{
    qor::testing::TempDrive drive;
    drive.write(QStringLiteral("prog/QORConf/Associations.cfg"), Shipped(QStringLiteral("QORConf/Associations.cfg")));
    for (const char* icon : {"folder.ico", "unknown.ico", "program.ico", "picture.ico", "text.ico"})
        drive.write(QStringLiteral("prog/Bitmaps/Default_theme/FileTypes/") + QLatin1String(icon),
                    Shipped(QStringLiteral("Bitmaps/Default_theme/FileTypes/") + QLatin1String(icon)));
    drive.mkdir(QStringLiteral("qor/QORConf"));
    for (const char* name : {"scan.pcx", "logo.TGA", "brenvik", "wex", "readme"})
        drive.write(QStringLiteral("Work/") + QLatin1String(name), "not empty");
    for (const char* program : {"brenvik", "wex"})
        ASSERT_TRUE(QFile::setPermissions(drive.host(QStringLiteral("Work/") + QLatin1String(program)),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TMainForm form(QStringLiteral("C:\\prog\\"), {QStringLiteral("C:\\Work")});
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.FirstListingWaits() && form.vFiles->GetCount() == 5; }));

    // The picture file of the association whose icon an item shows.
    const auto pictureOf = [&](const char* name) {
        for (int i = 0; i < form.vFiles->GetCount(); ++i) {
            const TListViewNode* item = form.vFiles->GetItem(i);
            if (item->Text != QLatin1String(name))
                continue;
            const qsizetype entry = item->Icon == pm::NULLHANDLE ? -1 : form.AssocIcons.indexOf(item->Icon);
            return entry < 0 ? QString() : form.AssocTable.value(entry).Icon;
        }
        return QStringLiteral("no item");
    };
    const struct {
        const char* name;
        const char* picture;
    } items[] = {{"scan.pcx", "picture.ico"}, {"logo.TGA", "picture.ico"}, {"brenvik", "program.ico"},
                 {"wex", "program.ico"},     {"readme", "unknown.ico"}};
    for (const auto& item : items)
        EXPECT_EQ(pictureOf(item.name), QLatin1String(item.picture)) << item.name;
}
