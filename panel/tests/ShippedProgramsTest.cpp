// The programs the suite ships on the panel: the shortcut files of root\Programs in the
// programs menu, and the program buttons of qpanel.progs, each with its own picture and the
// program's name in the language of general.cfg.
#include "panel/tests/PanelMenuTestSupport.h"

#include "panel/PanelMenu.h"
#include "panel/XplorBtn2I.h"

#include "controls/XplorBtn.h"

#include "platform/pm/IconHandles.h"
#include "platform/testing/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::testing;

namespace {

class ShippedPrograms : public PanelMenuTest {
protected:
    void SetUp() override
    {
        PanelMenuTest::SetUp();
        copyShipped(QStringLiteral("root/Programs"));
        copyShipped(QStringLiteral("Bitmaps/Programs"));
        copyShipped(QStringLiteral("Languages"));
        drive.write(QStringLiteral("qor/QORConf/qpanel.progs"), shipped(QStringLiteral("QORConf/qpanel.progs")));
    }

    static QByteArray shipped(const QString& relative)
    {
        QFile file(qor::testing::sourceDir() + QStringLiteral("/home/") + relative);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        return file.readAll();
    }

    void copyShipped(const QString& folder) const
    {
        drive.mkdir(QStringLiteral("qor/") + folder);
        for (const QString& name : QDir(qor::testing::sourceDir() + QStringLiteral("/home/") + folder).entryList(QDir::Files))
            drive.write(QStringLiteral("qor/%1/%2").arg(folder, name), shipped(folder + u'/' + name));
    }

    void language(const char* name) const
    {
        general(QByteArray("language=") + name
                + "\r\nuserprograms=\\root\\Programs\r\nuserbookmarks=\\root\\Bookmarks\r\nuserdocs=\\root\\Documents\r\n");
    }
};

QImage Picture(pm::HPOINTER icon)
{
    return pm::IconPixmap(icon, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Every program of the suite a user starts is in the programs menu, under its name in both
// languages and with a picture of its own, and choosing it starts that program.
TEST_F(ShippedPrograms, TheProgramsMenuStartsEveryProgramOfTheSuite)
{
    const struct {
        const char* program;
        const char* english;
        const char* russian;
    } expected[] = {
        {"brenvik.exe", "File manager Brenvik", "Файловый менеджер Brenvik"},
        {"editor.exe", "Text editor", "Текстовый редактор"},
        {"galvim.exe", "Address book Galvim", "Адресная книга Galvim"},
        {"mereth.exe", "Dictionary Mereth", "Словарь Mereth"},
        {"kelmo.exe", "Mine game Kelmo", "Сапёр Kelmo"},
        {"verrin.exe", "Password manager Verrin", "Менеджер паролей Verrin"},
    };
    for (const char* lang : {"en_en", "ru_ru"}) {
        SCOPED_TRACE(lang);
        language(lang);
        start();
        const QList<QAction*> items = form->MMenu().pmProgs->actions();
        ASSERT_EQ(items.size(), int(std::size(expected)));
        QList<QImage> pictures;
        for (const auto& e : expected) {
            SCOPED_TRACE(e.program);
            const QString caption = QString::fromUtf8(qstrcmp(lang, "en_en") == 0 ? e.english : e.russian);
            QAction* item = nullptr;
            for (QAction* a : items) {
                if (a->text() == caption)
                    item = a;
            }
            ASSERT_NE(item, nullptr) << caption.toStdString();
            ASSERT_FALSE(item->icon().isNull());
            const QImage picture = item->icon().pixmap(32, 32).toImage();
            EXPECT_FALSE(pictures.contains(picture));
            pictures << picture;
            item->trigger();
            const QVector<os2::SessionStart> starts = takeStarts();
            ASSERT_EQ(starts.size(), 1);
            EXPECT_EQ(starts[0].data.PgmName, QLatin1String(e.program));
            EXPECT_EQ(starts[0].data.PgmInputs, QString());
        }
    }
}

// The shipped program buttons show pictures of their own, and the programs' names as tool
// tips; the dictionary is one of them.
TEST_F(ShippedPrograms, ProgramButtonsHaveTheirOwnPicturesAndNames)
{
    language("en_en");
    start();
    // The two folders first, by their names, then the programs.
    const QStringList tips{QStringLiteral("Home"), QStringLiteral("Documents"), QStringLiteral("Text editor"),
                           QStringLiteral("Address book Galvim"), QStringLiteral("Dictionary Mereth")};
    ASSERT_EQ(form->ProgramCount(), 5);
    QList<QImage> pictures;
    for (int i = 1; i <= form->ProgramCount(); ++i) {
        const TProgramEntry& entry = form->Program(i);
        SCOPED_TRACE(entry.Path.toStdString());
        EXPECT_EQ(entry.Button->toolTip(), tips[i - 1]);
        if (entry.ProgType == u"APP") {
            const QImage picture = Picture(entry.Button->Icon());
            ASSERT_FALSE(picture.isNull());
            EXPECT_FALSE(pictures.contains(picture));
            pictures << picture;
        }
    }
    EXPECT_EQ(pictures.size(), 3);
    // A click on the dictionary starts it from the program folder.
    form->Program(5).Button->click();
    const QVector<os2::SessionStart> starts = takeStarts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("C:\\qor\\mereth"));
}

// The programs menu opened as soon as the bar is shown, before anything else ran: every
// program is there with its name and its own picture.
TEST_F(ShippedPrograms, TheProgramsMenuOpenedAtOnceIsWhole)
{
    language("en_en");
    form = std::make_unique<TMainForm>(imports, ProgramFolder);
    form->show();
    form->MMenu().bProgs->click();
    QMenu* popup = form->MMenu().pmProgs;
    EXPECT_TRUE(popup->isVisible());
    QStringList names;
    QList<QImage> pictures;
    for (const QAction* item : popup->actions()) {
        names << item->text();
        const QImage picture = item->icon().pixmap(32, 32).toImage();
        EXPECT_FALSE(picture.isNull()) << item->text().toStdString();
        EXPECT_FALSE(pictures.contains(picture)) << item->text().toStdString();
        pictures << picture;
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Address book Galvim", "Dictionary Mereth", "File manager Brenvik",
                                  "Mine game Kelmo", "Password manager Verrin", "Text editor"}));
    popup->hide();
}
