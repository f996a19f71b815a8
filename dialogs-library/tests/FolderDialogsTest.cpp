// The choose-folder and copy-target dialogs, run through their exports and driven with
// real events: the folder they return, new folders, and the bookmark folders.
#include "dialogs-library/ChooseFolderDialog.h"
#include "dialogs-library/CopyTargetDialog.h"

#include "controls/BmpList.h"
#include "controls/CustomFileControls.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

#include <functional>

using namespace qordlgs;

namespace {

// Answers every modal window that opens above `below` while it lives: the handler gets
// each new one once.
class ModalWatcher {
public:
    ModalWatcher(std::function<QWidget*()> below, std::function<void(QWidget*)> handler)
        : m_below(std::move(below)), m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == m_below() || m_seen.contains(w))
                return;
            m_seen.insert(w);
            // A window freed and a new one made at its address is a new window.
            QObject::connect(w, &QObject::destroyed, &m_timer, [this, w] { m_seen.remove(w); });
            m_handler(w);
        });
        m_timer.start(5);
    }

private:
    std::function<QWidget*()> m_below;
    std::function<void(QWidget*)> m_handler;
    QSet<QWidget*> m_seen;
    QTimer m_timer;
};

// Runs `action` inside the dialog's modal run, once it is up; a lost run ends after 10 s.
void whenShown(std::function<QWidget*()> dialog, std::function<void()> action)
{
    QTimer::singleShot(0, [dialog, action] {
        QWidget* form = dialog();
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(10000, form, [form] { static_cast<pm::TForm*>(form)->SetModalResult(pm::cmClose); });
        action();
    });
}

QString callChooseDir(const QString& caption, const QString& prompt)
{
    const QorShortString c = MakeShort(caption);
    const QorShortString p = MakeShort(prompt);
    QorShortString result{};
    return FromShort(QORCHOOSEDIRDIALOG(&c, &p, &result));
}

QString callCopy(const QString& name, const QString& action)
{
    const QorShortString n = MakeShort(name);
    const QorShortString a = MakeShort(action);
    QorShortString result{};
    return FromShort(QORCOPYDIALOG(&n, &a, &result));
}

void setCurrentFolder(const QString& folder)
{
    os2::DosSetDefaultDisk(os2::DriveNumber(folder));
    os2::DosSetCurrentDir(folder);
}

// Highlights a line of a folder list as the user does, with a click; opens it with a double
// click.
void clickLine(qor::TCustomDirectoryListBox* list, const QString& text, bool open = false)
{
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    const QPoint at = list->visualItemRect(items.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (open)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void openLine(qor::TCustomDirectoryListBox* list, const QString& text)
{
    clickLine(list, text, true);
}

class FolderDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("Work/Sub"));
        drive.mkdir(QStringLiteral("Backup"));
    }
    qor::testing::TempDrive drive;
};

} // namespace

TEST(FolderDialogs, NewFolderNamesJoinTheFolderShown)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"C:\\Work", "New", "C:\\Work\\New"},
        // A root is shown as "C:": the new folder goes into the root.
        {"C:", "New", "C:\\New"},
        {"C:\\", "New", "C:\\New"},
        {"", "New", "New"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinFolder(QString::fromLatin1(c.folder), QString::fromLatin1(c.name)), QString::fromLatin1(c.path));
}

// The folder shown above the list is the one OK returns: the one the list shows, or a line
// clicked once and not opened, as in every file dialog.
TEST_F(FolderDialogsTest, ChooseFolderReturnsTheFolderShown)
{
    struct Case {
        const char* current;
        const char* open; // a line to open first, or nullptr
        const char* button;
        const char* result;
        const char* click = nullptr; // a line then clicked once
    } cases[] = {
        {"C:\\Work\\Sub", nullptr, "bOK", "C:\\Work\\Sub"},
        {"C:\\", nullptr, "bOK", "C:"},
        {"C:\\Work", "Sub", "bOK", "C:\\Work\\Sub"},
        {"C:\\Work\\Sub", "C:\\", "bOK", "C:"},
        {"C:\\Work\\Sub", nullptr, "bCancel", ""},
        {"C:\\Work\\Sub", nullptr, "Escape", ""},
        {"C:\\Work", nullptr, "bOK", "C:\\Work\\Sub", "Sub"},
        {"C:\\Work\\Sub", nullptr, "bOK", "C:", "C:\\"},
        {"C:\\", "Work", "bOK", "C:\\Work", "Work"},
        {"C:\\Work", nullptr, "bCancel", "", "Sub"},
    };
    for (const Case& c : cases) {
        setCurrentFolder(QString::fromLatin1(c.current));
        QString caption;
        QString prompt;
        QString shown;
        whenShown([] { return DirDialog; }, [&] {
            caption = DirDialog->windowTitle();
            prompt = DirDialog->Label2->text();
            if (c.open)
                openLine(DirDialog->dirs, QString::fromLatin1(c.open));
            if (c.click)
                clickLine(DirDialog->dirs, QString::fromLatin1(c.click));
            shown = DirDialog->Label1->text();
            if (QByteArray(c.button) == "Escape")
                QTest::keyClick(DirDialog, Qt::Key_Escape);
            else
                QTest::mouseClick(DirDialog->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        });
        EXPECT_EQ(callChooseDir(QStringLiteral("Move to"), QStringLiteral("Choose the folder:")),
                  QString::fromLatin1(c.result))
            << c.current << " " << c.button;
        if (*c.result) {
            EXPECT_EQ(shown, QString::fromLatin1(c.result));
        }
        EXPECT_EQ(caption, QStringLiteral("Move to"));
        EXPECT_EQ(prompt, QStringLiteral("Choose the folder:"));
    }
    EXPECT_EQ(DirDialog, nullptr);
}

// The folder list has a current line from the start, for the keys and a screen reader: the
// line of the folder shown, also after another folder is opened.
TEST_F(FolderDialogsTest, ChooseFolderListHasACurrentLine)
{
    const struct {
        const char* current;
        const char* open; // a line to open first, or nullptr
        const char* line;
    } cases[] = {
        {"C:\\Work\\Sub", nullptr, "Sub"},
        {"C:\\", nullptr, "C:\\"},
        {"C:\\Work", "Sub", "Sub"},
        {"C:\\Work\\Sub", "Work", "Work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        setCurrentFolder(QString::fromLatin1(c.current));
        QString line;
        whenShown([] { return DirDialog; }, [&] {
            if (c.open)
                openLine(DirDialog->dirs, QString::fromLatin1(c.open));
            const QModelIndex current = DirDialog->dirs->currentIndex();
            line = current.isValid() ? current.data().toString() : QStringLiteral("(none)");
            QTest::mouseClick(DirDialog->bCancel, Qt::LeftButton);
        });
        callChooseDir(QStringLiteral("Move to"), QStringLiteral("Choose the folder:"));
        EXPECT_EQ(line, QString::fromLatin1(c.line));
    }
}

// By keys alone: they start in the folder list, Tab walks the controls as the window reads
// from the top (the drive box, the list, OK, New, Cancel), the arrows move in the list as in a
// tree (Right opens a folder, Left goes to the one above) and Return takes the folder in view.
TEST_F(FolderDialogsTest, ChooseFolderByKeys)
{
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
        const char* result;
    } cases[] = {
        {"Return takes the folder shown", {Qt::Key_Return}, "C:\\Work\\Sub"},
        {"Enter too", {Qt::Key_Enter}, "C:\\Work\\Sub"},
        {"Up, Return takes the line in view", {Qt::Key_Up, Qt::Key_Return}, "C:\\Work"},
        {"Right opens a folder, Down goes into it", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return},
         "C:\\Backup"},
        {"Left goes to the folder above", {Qt::Key_Left, Qt::Key_Return}, "C:\\Work"},
        {"Escape takes none", {Qt::Key_Escape}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCurrentFolder(QStringLiteral("C:\\Work\\Sub"));
        QStringList order;
        whenShown([] { return DirDialog; }, [&] {
            DirDialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(DirDialog));
            // Once round, back to the list.
            for (int i = 0; i < 6; ++i) {
                QWidget* at = DirDialog->focusWidget();
                ASSERT_NE(at, nullptr);
                order << at->objectName();
                if (i < 5)
                    QTest::keyClick(at, Qt::Key_Tab);
            }
            for (const Qt::Key key : c.keys)
                QTest::keyClick(DirDialog->focusWidget(), key);
        });
        EXPECT_EQ(callChooseDir(QStringLiteral("Copy"), QStringLiteral("Choose the folder:")), QString::fromLatin1(c.result));
        EXPECT_EQ(order, (QStringList{"dirs", "bOK", "bNew", "bCancel", "Drives", "dirs"}));
    }
}

TEST_F(FolderDialogsTest, ChooseFolderCreatesNewFolders)
{
    struct Case {
        const char* shown;
        const char* typed; // nullptr: the prompt is cancelled
        const char* created;
        const char* label;
        bool error;
    } cases[] = {
        {"C:\\Work", "Fresh", "Work/Fresh", "C:\\Work\\Fresh", false},
        // At the root the folder goes into the root, not into the drive's current folder.
        {"C:\\", "Top", "Top", "C:\\Top", false},
        {"C:\\Work", "Sub", nullptr, "C:\\Work", true},
        {"C:\\Work", "", nullptr, "C:\\Work", false},
        {"C:\\Work", nullptr, nullptr, "C:\\Work", false},
    };
    for (const Case& c : cases) {
        setCurrentFolder(QStringLiteral("C:\\Work\\Sub"));
        QString buttonText;
        QString label;
        QStringList boxes;
        whenShown([] { return DirDialog; }, [&] {
            buttonText = DirDialog->bNew->text();
            DirDialog->dirs->SetDirectory(QString::fromLatin1(c.shown));
            ModalWatcher answer([] { return DirDialog; }, [&](QWidget* w) {
                if (auto* edit = w->findChild<QLineEdit*>()) {
                    if (!c.typed) {
                        QTest::keyClick(w, Qt::Key_Escape);
                        return;
                    }
                    edit->setText(QString::fromUtf8(c.typed));
                } else {
                    QString text;
                    for (QLabel* l : w->findChildren<QLabel*>())
                        text += l->text();
                    boxes << w->windowTitle() + u'|' + text;
                }
                QTest::keyClick(w, Qt::Key_Return);
            });
            QTest::mouseClick(DirDialog->bNew, Qt::LeftButton);
            label = DirDialog->Label1->text();
            QTest::mouseClick(DirDialog->bOK, Qt::LeftButton);
        });
        const QString result = callChooseDir(QStringLiteral("Choose"), QStringLiteral("Folder:"));
        EXPECT_EQ(buttonText, QStringLiteral("Создать папку"));
        EXPECT_EQ(label, QString::fromLatin1(c.label)) << c.shown << " " << (c.typed ? c.typed : "(cancel)");
        EXPECT_EQ(result, QString::fromLatin1(c.label));
        if (c.created) {
            EXPECT_TRUE(QDir(drive.host(QString::fromLatin1(c.created))).exists()) << c.created;
        }
        EXPECT_FALSE(drive.exists(QStringLiteral("Work/Sub/Top")));
        if (c.error) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0], QStringLiteral("Ошибка|Hе удается создать папку."));
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        }
    }
}

TEST_F(FolderDialogsTest, CopyTargetOnTheDrivesTab)
{
    struct Case {
        const char* current;
        const char* name; // nullptr: left as it is
        const char* button;
        const char* result;
        const char* click = nullptr; // a line of the folder list clicked once
    } cases[] = {
        {"C:\\Backup", nullptr, "bCopy", "C:\\Backup\\report.txt"},
        {"C:\\", "a.txt", "bCopy", "C:\\a.txt"},
        {"C:\\Backup", "", "bCopy", "C:\\Backup\\"},
        {"C:\\Backup", "b.txt", "bCancel", ""},
        // A folder clicked once in the list is the target, as the label above it shows.
        {"C:\\", "a.txt", "bCopy", "C:\\Backup\\a.txt", "Backup"},
    };
    for (const Case& c : cases) {
        setCurrentFolder(QString::fromLatin1(c.current));
        QStringList seen;
        whenShown([] { return TempForm; }, [&] {
            if (c.click) {
                clickLine(TempForm->Dir, QString::fromLatin1(c.click));
                EXPECT_EQ(TempForm->DirLab->text(), QStringLiteral("C:\\") + QLatin1String(c.click));
            }
            seen << TempForm->windowTitle() << TempForm->bCopy->text() << TempForm->srcName->text()
                 << TempForm->destName->text() << TempForm->Tabs->tabText(0) << TempForm->Tabs->tabText(1);
            EXPECT_TRUE(TempForm->GroupBox1->isVisible());
            EXPECT_FALSE(TempForm->GroupBox2->isVisible());
            if (c.name) {
                TempForm->destName->selectAll();
                QTest::keyClick(TempForm->destName, Qt::Key_Delete);
                QTest::keyClicks(TempForm->destName, QString::fromLatin1(c.name));
            }
            QTest::mouseClick(TempForm->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        });
        EXPECT_EQ(callCopy(QStringLiteral("report.txt"), QStringLiteral("Copy")), QString::fromLatin1(c.result));
        EXPECT_EQ(seen, QStringList({QStringLiteral("Copy"), QStringLiteral("Copy"), QStringLiteral("report.txt"),
                                     QStringLiteral("report.txt"), QStringLiteral("Диски"), QStringLiteral("Закладки")}));
    }
}

// A folder and a name that are not UTF-8: the folder list, its label and the name fields
// show such a byte as "\xFF"; what comes back is the folder and the name themselves, and
// a name edited around the bytes keeps them.
TEST_F(FolderDialogsTest, NamesThatAreNotUtf8ShowTheirBytesAndComeBackWhole)
{
    ::mkdir((os2::HostNameToBytes(drive.root()) + "/Work/bad\xff").constData(), 0755);
    ::mkdir((os2::HostNameToBytes(drive.root()) + "/Work/bad\xff/in\xfe").constData(), 0755);
    const QString folder = os2::HostNameFromBytes("C:\\Work\\bad\xff");

    setCurrentFolder(QStringLiteral("C:\\Work"));
    QStringList seen;
    whenShown([] { return DirDialog; }, [&] {
        openLine(DirDialog->dirs, QStringLiteral("bad\\xFF"));
        seen << DirDialog->Label1->text() << DirDialog->dirs->ItemText(DirDialog->dirs->Count() - 1);
        QTest::mouseClick(DirDialog->bOK, Qt::LeftButton);
    });
    EXPECT_EQ(callChooseDir(QStringLiteral("Choose"), QStringLiteral("Folder:")), folder);
    EXPECT_EQ(seen, (QStringList{"C:\\Work\\bad\\xFF", "in\\xFE"}));

    const struct {
        const char* typed; // nullptr: left as it is
        QByteArray result;
    } cases[] = {
        {nullptr, "C:\\Work\\bad\xff\\r\xfe.txt"},
        {"s\\xFE.txt", "C:\\Work\\bad\xff\\s\xfe.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "as it is");
        setCurrentFolder(folder);
        QStringList names;
        whenShown([] { return TempForm; }, [&] {
            names << TempForm->DirLab->text() << TempForm->srcName->text() << TempForm->destName->text();
            if (c.typed) {
                TempForm->destName->selectAll();
                QTest::keyClicks(TempForm->destName, QString::fromLatin1(c.typed));
            }
            QTest::mouseClick(TempForm->bCopy, Qt::LeftButton);
        });
        const QString target = callCopy(os2::HostNameFromBytes("r\xfe.txt"), QStringLiteral("Copy"));
        EXPECT_EQ(os2::HostNameToBytes(target), c.result);
        EXPECT_EQ(names, (QStringList{"C:\\Work\\bad\\xFF", "r\\xFE.txt", "r\\xFE.txt"}));
    }

    // A bookmark of that folder, as the suite writes one.
    drive.write(QStringLiteral("qor/root/Bookmarks/bad.lnk"),
                "[SHORTCUT]\r\n//\r\nFOLDER\r\n" + folder.toUtf8() + "\\\r\n");
    QStringList shownFolder;
    whenShown([] { return TempForm; }, [&] {
        QTest::mouseClick(TempForm->Tabs, Qt::LeftButton, {}, TempForm->Tabs->tabRect(1).center());
        QListWidgetItem* item = TempForm->ListBox1->item(0);
        QTest::mouseClick(TempForm->ListBox1->viewport(), Qt::LeftButton, {},
                          TempForm->ListBox1->visualItemRect(item).center());
        shownFolder << TempForm->ListBox1->ItemText(0) << TempForm->DirLab2->text();
        QTest::mouseClick(TempForm->bCopy, Qt::LeftButton);
    });
    EXPECT_EQ(os2::HostNameToBytes(callCopy(os2::HostNameFromBytes("r\xfe.txt"), QStringLiteral("Copy"))),
              QByteArray("C:\\Work\\bad\xff\\r\xfe.txt"));
    EXPECT_EQ(shownFolder, (QStringList{"C:\\Work\\bad\\xFF\\", "C:\\Work\\bad\\xFF\\"}));
}

TEST_F(FolderDialogsTest, CopyTargetOnABookmarksFolder)
{
    // Bookmark files, one plain text file, a folder, a file nobody may read, and what no
    // reader may wait on or read without end (a FIFO, a link to /dev/zero).
    const QString from = QOR_DATA("CopyTargetBookmarks");
    drive.mkdir(QStringLiteral("qor/root/Bookmarks/Sub"));
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + name, drive.host(QStringLiteral("qor/root/Bookmarks/") + name));
    drive.write(QStringLiteral("qor/root/Bookmarks/secret.lnk"), "[SHORTCUT]\r\n//\r\nFOLDER\r\nC:\\Secret\r\n");
    chmod(QFile::encodeName(drive.host(QStringLiteral("qor/root/Bookmarks/secret.lnk"))).constData(), 0);
    drive.plantSpecialFiles(QStringLiteral("qor/root/Bookmarks"));

    {
        qor::testing::FailIfStuck guard;
        qor::testing::AsUnprivilegedUser nobody;
        qor::TBitmapListBox list;
        LoadBookmarkFolders(&list);
        QStringList texts;
        for (int i = 0; i < list.Count(); ++i)
            texts << list.ItemText(i);
        EXPECT_EQ(texts, QStringList({QStringLiteral("C:\\Docs\\"), QStringLiteral("C:\\Docs"), QStringLiteral("fourth line")}));
    }

    struct Case {
        int item; // -1: none chosen
        const char* result;
    } cases[] = {
        {0, "C:\\Docs\\a.txt"},
        // A folder stored without a final backslash runs straight into the name.
        {1, "C:\\Docsa.txt"},
        // OK before any bookmark was chosen: no target.
        {-1, ""},
    };
    for (const Case& c : cases) {
        whenShown([] { return TempForm; }, [&] {
            QTest::mouseClick(TempForm->Tabs, Qt::LeftButton, {}, TempForm->Tabs->tabRect(1).center());
            EXPECT_FALSE(TempForm->GroupBox1->isVisible());
            EXPECT_TRUE(TempForm->GroupBox2->isVisible());
            EXPECT_EQ(TempForm->DirLab2->text(), QStringLiteral("     "));
            if (c.item >= 0) {
                QListWidgetItem* item = TempForm->ListBox1->item(c.item);
                QTest::mouseClick(TempForm->ListBox1->viewport(), Qt::LeftButton, {},
                                  TempForm->ListBox1->visualItemRect(item).center());
                EXPECT_EQ(TempForm->DirLab2->text(), TempForm->ListBox1->ItemText(c.item));
            }
            TempForm->destName->setText(QStringLiteral("a.txt"));
            QTest::mouseClick(TempForm->bCopy, Qt::LeftButton);
        });
        EXPECT_EQ(callCopy(QStringLiteral("a.txt"), QStringLiteral("Move")), QString::fromLatin1(c.result)) << c.item;
    }
    EXPECT_EQ(TempForm, nullptr);
}
