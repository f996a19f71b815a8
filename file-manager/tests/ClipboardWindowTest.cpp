// Files shared with other programs: what the Edit menu's clipboard commands put on the
// clipboard, what Paste makes of another file manager's files, and drags of files from
// other programs. A stand-in peer puts its data on the clipboard of this process.
#include "file-manager/tests/ItemCommandsFixture.h"

#include "controls/ListBox.h"
#include "file-manager/NameTakenDialog.h"
#include "file-manager/StatusBar.h"
#include "platform/os/HostNames.h"
#include "platform/pm/SharedFiles.h"
#include "platform/testing/FormLayoutCheck.h"
#include "platform/testing/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

// A file URL of a file below the drive's root, as a peer writes it.
QByteArray UrlOf(const ItemDrive& drive, const QByteArray& relative)
{
    return "file://" + (os2::HostNameToBytes(drive.root()) + '/' + relative).toPercentEncoding("/");
}

// What a peer file manager puts on the clipboard when it copies or cuts files.
void PeerPuts(const QByteArray& copiedFiles, const QByteArray& uriList)
{
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), copiedFiles);
    mime->setData(QStringLiteral("text/uri-list"), uriList);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

QByteArray ClipboardData(const QString& format)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->data(format) : QByteArray();
}

} // namespace

// Files a peer copied or cut are pasted into the listed folder by the copier (a move for
// "cut", after which the clipboard is emptied, as peers do); names with blanks and bytes
// that are not UTF-8 arrive as they are.
TEST(ClipboardWindow, PasteOfAPeersFiles)
{
    ItemDrive drive;
    drive.write(QStringLiteral("DATA/two words.txt"), "1");
    drive.writeRaw("DATA/bad\xff", "2");
    drive.mkdir(QStringLiteral("BACK"));
    const QString badName = QStringLiteral("C:\\DATA\\bad") + os2::HostNameFromBytes("\xff");
    const QByteArray urls = UrlOf(drive, "DATA/two words.txt") + '\n' + UrlOf(drive, "DATA/bad\xff");
    const struct {
        const char* action;
        const char* op;
        const char* title;
        bool clipboardKept;
    } cases[] = {
        {"copy", "0", "Копирование", true},
        {"cut", "1", "Перемещение", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ItemWindow w(QStringLiteral("C:\\BACK"));
        DropJobs recorded(w.form.get());
        w->l_case->Add(QStringLiteral("C:\\Work\\earlier.txt"));
        PeerPuts(QByteArray(c.action) + '\n' + urls, "file:///unused\r\n");
        Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList job{QLatin1String(c.op), QString::fromUtf8(c.title), QStringLiteral("C:\\BACK\\"),
                              QStringLiteral("C:\\DATA\\two words.txt"), badName};
        EXPECT_EQ(recorded.jobs, QList<QStringList>{job});
        EXPECT_EQ(ClipboardData(QStringLiteral("x-special/gnome-copied-files")).isEmpty(), !c.clipboardKept);
    }
}

// A peer's uri-list alone is copied; a file no drive can name is reported and the others are
// pasted; a paste into the folder that holds the files is refused as a drop is; a
// clipboard without files pastes nothing.
TEST(ClipboardWindow, WhatPasteTakes)
{
    ItemDrive drive;
    drive.write(QStringLiteral("DATA/a.txt"), "1");
    drive.mkdir(QStringLiteral("BACK"));
    {
        ItemWindow w(QStringLiteral("C:\\BACK"));
        DropJobs recorded(w.form.get());
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("text/uri-list"),
                      "# from a peer\r\n" + UrlOf(drive, "DATA/a.txt") + "\r\nfile:///tmp/back%5Cslash.txt\r\n");
        QGuiApplication::clipboard()->setMimeData(mime);
        const Shown box = MessageBoxOf([&] { w->mPasteFiles->trigger(); });
        EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\n/tmp/back\\slash.txt"))) << box.text.toStdString();
        EXPECT_EQ(recorded.jobs, (QList<QStringList>{{QStringLiteral("0"), QStringLiteral("Копирование"),
                                                      QStringLiteral("C:\\BACK\\"), QStringLiteral("C:\\DATA\\a.txt")}}));
        EXPECT_FALSE(ClipboardData(QStringLiteral("text/uri-list")).isEmpty());
    }
    {
        ItemWindow w(QStringLiteral("C:\\DATA"));
        DropJobs recorded(w.form.get());
        PeerPuts("cut\n" + UrlOf(drive, "DATA/a.txt"), {});
        const Shown box = MessageBoxOf([&] { w->mPasteFiles->trigger(); });
        EXPECT_EQ(box.text, QStringLiteral("\r\nНеизвестная ошибка"));
        EXPECT_TRUE(recorded.jobs.isEmpty());
        EXPECT_FALSE(ClipboardData(QStringLiteral("x-special/gnome-copied-files")).isEmpty());

        QGuiApplication::clipboard()->setText(QStringLiteral("/home/u/a.txt"));
        w->mPasteFiles->trigger();
        EXPECT_TRUE(recorded.jobs.isEmpty());
    }
}

// Copy and Cut put the case, or else the current item, on the clipboard in both forms; the
// case stays.
TEST(ClipboardWindow, CopyAndCutToClipboard)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/one.txt"), "1");
    drive.write(QStringLiteral("Work/two words.txt"), "2");
    const QByteArray one = UrlOf(drive, "Work/one.txt");
    const QByteArray two = UrlOf(drive, "Work/two words.txt");
    ItemWindow w;

    w.select(QStringLiteral("one.txt"));
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ClipboardData(QStringLiteral("text/uri-list")), one + "\r\n");
    EXPECT_EQ(ClipboardData(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + one);

    w->l_case->Add(QStringLiteral("C:\\Work\\one.txt"));
    w->l_case->Add(QStringLiteral("C:\\Work\\two words.txt"));
    Press(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ClipboardData(QStringLiteral("text/uri-list")), one + "\r\n" + two + "\r\n");
    EXPECT_EQ(ClipboardData(QStringLiteral("x-special/gnome-copied-files")), "cut\n" + one + '\n' + two);
    EXPECT_EQ(w->CaseEntries().size(), 2);
}

// Another program's drag of files (a uri-list without the suite's data) is dropped as the
// suite's drags are: copied, moved with Shift; a drag from the list offers its current item
// to other programs.
TEST(ClipboardWindow, DragsOfFilesFromOtherPrograms)
{
    ItemDrive drive;
    drive.write(QStringLiteral("DATA/a.txt"), "1");
    drive.mkdir(QStringLiteral("BACK"));
    const struct {
        Qt::KeyboardModifiers keys;
        const char* op;
    } cases[] = {{Qt::NoModifier, "0"}, {Qt::ShiftModifier, "1"}};
    ItemWindow w(QStringLiteral("C:\\BACK"));
    DropJobs recorded(w.form.get());
    for (const auto& c : cases) {
        recorded.jobs.clear();
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), UrlOf(drive, "DATA/a.txt") + "\r\n");
        QWidget* target = w->vFiles->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, c.keys);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, c.keys);
        QApplication::sendEvent(target, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, c.keys);
        QApplication::sendEvent(target, &drop);
        ASSERT_EQ(recorded.jobs.size(), 1);
        EXPECT_EQ(recorded.jobs[0].value(0), QLatin1String(c.op));
        EXPECT_EQ(recorded.jobs[0].mid(2), (QStringList{QStringLiteral("C:\\BACK\\"), QStringLiteral("C:\\DATA\\a.txt")}));
    }

    ItemWindow data(QStringLiteral("C:\\DATA"));
    data.select(QStringLiteral("a.txt"));
    QStringList offered;
    data->vFiles->OnDragFiles(data->vFiles, offered);
    EXPECT_EQ(offered, QStringList{QStringLiteral("C:\\DATA\\a.txt")});
}

// Paste is offered while the clipboard holds files, in either form, and follows its changes;
// its key without files pastes nothing and says why in the status line.
TEST(ClipboardWindow, PasteOnlyWithFilesOnTheClipboard)
{
    ItemDrive drive;
    drive.write(QStringLiteral("DATA/a.txt"), "1");
    ItemWindow w;
    DropJobs recorded(w.form.get());
    const QByteArray file = UrlOf(drive, "DATA/a.txt");
    const struct {
        const char* name;
        const char* format;
        QByteArray data;
        bool offered;
    } cases[] = {
        {"uri-list", "text/uri-list", file + "\r\n", true},
        {"plain text", "text/plain", "just words", false},
        {"copied files", "x-special/gnome-copied-files", "copy\n" + file, true},
        {"uri-list of no file", "text/uri-list", "https://example.org/\r\n", false},
        {"nothing", nullptr, QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.format) {
            auto* mime = new QMimeData;
            mime->setData(QLatin1String(c.format), c.data);
            QGuiApplication::clipboard()->setMimeData(mime);
        } else {
            QGuiApplication::clipboard()->clear();
        }
        EXPECT_EQ(w->mPasteFiles->isEnabled(), c.offered);
        if (c.offered)
            continue;
        w->ToolBar1->SetPanelText(0, QString());
        Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(w->ToolBar1->PanelText(0), QStringLiteral("В буфере обмена нет файлов для вставки."));
    }
    EXPECT_TRUE(recorded.jobs.isEmpty());
}

namespace {

// The jobs a paste hands on: the case, and each entry's rule for a name taken.
struct PasteJobs {
    explicit PasteJobs(TMainForm* form)
    {
        form->RunDropJob = [this, form](const QString& op, const QString&, const QString& destination) {
            QStringList job{op, destination};
            for (const QString& entry : form->CaseEntries()) {
                const TNameTaken rule = form->JobTaken.value(entry, TNameTaken::AsTheJobSays);
                job << entry + (rule == TNameTaken::Replace ? QStringLiteral(" replace")
                                : rule == TNameTaken::KeepBoth ? QStringLiteral(" keep both")
                                                               : QString());
            }
            jobs << job;
            form->JobTaken.clear();
        };
    }
    QList<QStringList> jobs;
};

} // namespace

// Copy, then Paste in the same folder, copies beside the original under a free name; a
// cut pasted there is refused as before. A paste onto names taken asks of each, or of all,
// whether to replace, skip or keep both, and Cancel pastes nothing; a name taken only in
// another case is no name taken; general.cfg's overwritefiles=1 replaces without asking.
TEST(ClipboardWindow, PasteBesideItselfAndOntoTakenNames)
{
    ItemDrive drive;
    drive.write(QStringLiteral("DATA/a.txt"), "a");
    drive.write(QStringLiteral("DATA/b.txt"), "b");
    drive.write(QStringLiteral("DATA/Doc.txt"), "doc");
    drive.write(QStringLiteral("BACK/a.txt"), "old a");
    drive.write(QStringLiteral("BACK/b.txt"), "old b");
    drive.write(QStringLiteral("BACK/doc.txt"), "other case");
    {
        ItemWindow w(QStringLiteral("C:\\DATA"));
        PasteJobs recorded(w.form.get());
        PeerPuts("copy\n" + UrlOf(drive, "DATA/a.txt") + '\n' + UrlOf(drive, "DATA/b.txt"), {});
        EXPECT_EQ(qor::testing::ForEachModal([&] { w->mPasteFiles->trigger(); }, [](QWidget*, int) {}), 0);
        EXPECT_EQ(recorded.jobs, (QList<QStringList>{{"0", "C:\\DATA\\", "C:\\DATA\\a.txt keep both",
                                                      "C:\\DATA\\b.txt keep both"}}));
    }
    using Answer = QPushButton* TNameTakenDialog::*;
    const struct {
        const char* what;
        std::vector<std::pair<Answer, bool>> answers; // the button, and "for all"
        QList<QStringList> jobs;
        QStringList asked;
    } cases[] = {
        {"each answered", {{&TNameTakenDialog::bReplace, false}, {&TNameTakenDialog::bSkip, false}},
         {{"0", "C:\\BACK\\", "C:\\DATA\\a.txt replace", "C:\\DATA\\Doc.txt"}}, {"a.txt", "b.txt"}},
        {"one answer for all", {{&TNameTakenDialog::bKeepBoth, true}},
         {{"0", "C:\\BACK\\", "C:\\DATA\\a.txt keep both", "C:\\DATA\\b.txt keep both", "C:\\DATA\\Doc.txt"}},
         {"a.txt"}},
        {"all skipped", {{&TNameTakenDialog::bSkip, true}}, {{"0", "C:\\BACK\\", "C:\\DATA\\Doc.txt"}}, {"a.txt"}},
        {"cancelled", {{&TNameTakenDialog::bReplace, false}, {&TNameTakenDialog::bCancel, false}}, {}, {"a.txt", "b.txt"}},
    };
    const QByteArray clipboard = "copy\n" + UrlOf(drive, "DATA/a.txt") + '\n' + UrlOf(drive, "DATA/b.txt") + '\n'
        + UrlOf(drive, "DATA/Doc.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemWindow w(QStringLiteral("C:\\BACK"));
        PasteJobs recorded(w.form.get());
        PeerPuts(clipboard, {});
        QStringList asked;
        const int shown = qor::testing::ForEachModal([&] { w->mPasteFiles->trigger(); }, [&](QWidget* modal, int i) {
            auto* dialog = qobject_cast<TNameTakenDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            asked << dialog->lQuestion->text().section(u'\n', 1);
            ASSERT_LT(size_t(i), c.answers.size());
            // The box for all shows while other names are taken.
            EXPECT_EQ(dialog->cbForAll->isVisibleTo(dialog), i == 0);
            dialog->cbForAll->setChecked(c.answers[size_t(i)].second);
            QTest::mouseClick(dialog->*c.answers[size_t(i)].first, Qt::LeftButton);
        });
        EXPECT_EQ(shown, int(c.answers.size()));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(recorded.jobs, c.jobs);
    }
    {
        // Two items of one name in one paste: the second finds the name taken by the first.
        drive.write(QStringLiteral("MORE/a.txt"), "more a");
        drive.mkdir(QStringLiteral("NEW"));
        ItemWindow w(QStringLiteral("C:\\NEW"));
        PasteJobs recorded(w.form.get());
        PeerPuts("copy\n" + UrlOf(drive, "DATA/a.txt") + '\n' + UrlOf(drive, "MORE/a.txt"), {});
        EXPECT_EQ(qor::testing::ForEachModal([&] { w->mPasteFiles->trigger(); },
                                             [&](QWidget* modal, int) {
                                                 auto* dialog = qobject_cast<TNameTakenDialog*>(modal);
                                                 ASSERT_NE(dialog, nullptr);
                                                 QTest::keyClick(dialog, Qt::Key_Return);
                                             }),
                  1);
        EXPECT_EQ(recorded.jobs, (QList<QStringList>{{"0", "C:\\NEW\\", "C:\\DATA\\a.txt", "C:\\MORE\\a.txt keep both"}}));
    }
    {
        // A path that names no entry of its own folder ("DATA/.", "DATA/") takes no name.
        ItemWindow w(QStringLiteral("C:\\BACK"));
        PasteJobs recorded(w.form.get());
        PeerPuts("copy\n" + UrlOf(drive, "DATA/.") + '\n' + UrlOf(drive, "DATA/"), {});
        EXPECT_EQ(qor::testing::ForEachModal([&] { w->mPasteFiles->trigger(); }, [](QWidget*, int) {}), 0);
        EXPECT_EQ(recorded.jobs.size(), 1);
    }
    {
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), "overwritefiles=1\r\n");
        ItemWindow w(QStringLiteral("C:\\BACK"));
        PasteJobs recorded(w.form.get());
        PeerPuts(clipboard, {});
        EXPECT_EQ(qor::testing::ForEachModal([&] { w->mPasteFiles->trigger(); }, [](QWidget*, int) {}), 0);
        EXPECT_EQ(recorded.jobs, (QList<QStringList>{{"0", "C:\\BACK\\", "C:\\DATA\\a.txt", "C:\\DATA\\b.txt",
                                                      "C:\\DATA\\Doc.txt"}}));
    }
}

// The question where a name is taken, in both languages: its texts fit, its buttons are
// reached by Tab in the order they are read and pressed by Return or Space, Return keeps
// both at first and Escape cancels.
TEST(ClipboardWindow, TheNameTakenQuestionByKeys)
{
    const struct {
        const char* language;
        QString replace;
        QString keepBoth;
    } languages[] = {
        {"ru_ru", QStringLiteral("&Заменить"), QStringLiteral("&Оставить оба")},
        {"en_en", QStringLiteral("&Replace"), QStringLiteral("&Keep both")},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        ItemDrive drive;
        QFile shipped(qor::testing::sourceDir() + QStringLiteral("/home/Languages/") + QLatin1String(l.language)
                      + QStringLiteral(".nls"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        drive.mkdir(QStringLiteral("qor/Languages"));
        drive.write(QStringLiteral("qor/Languages/") + QLatin1String(l.language) + QStringLiteral(".nls"), shipped.readAll());
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), QByteArray("language=") + l.language + "\r\n");
        using Button = QPushButton* TNameTakenDialog::*;
        const struct {
            Button focused;
            Qt::Key key;
            int result;
        } keys[] = {
            {&TNameTakenDialog::bKeepBoth, Qt::Key_Return, TNameTakenDialog::KeepBoth},
            {&TNameTakenDialog::bKeepBoth, Qt::Key_Escape, pm::cmCancel},
            {&TNameTakenDialog::bReplace, Qt::Key_Space, TNameTakenDialog::Replace},
            {&TNameTakenDialog::bSkip, Qt::Key_Return, TNameTakenDialog::Skip},
        };
        for (const auto& k : keys) {
            const QString longName = QString(200, u'x') + QStringLiteral(".txt");
            TNameTakenDialog dialog(nullptr, longName, 3);
            EXPECT_EQ(dialog.bReplace->text(), l.replace);
            EXPECT_EQ(dialog.bKeepBoth->text(), l.keepBoth);
            int result = 0;
            qor::testing::WhileModal([&] { result = dialog.ShowModal(); }, [&](QWidget* modal) {
                EXPECT_EQ(qor::testing::LayoutFaults(modal), QStringList());
                QApplication::setActiveWindow(modal);
                EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
                ASSERT_EQ(dialog.focusWidget(), dialog.bKeepBoth);
                QStringList walked;
                for (int i = 0; i < 5 && dialog.focusWidget(); ++i) {
                    walked << dialog.focusWidget()->objectName();
                    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
                }
                EXPECT_EQ(walked, QStringList({"bKeepBoth", "bCancel", "cbForAll", "bReplace", "bSkip"}));
                (dialog.*k.focused)->setFocus();
                QTest::keyClick(dialog.*k.focused, k.key);
            });
            EXPECT_EQ(result, k.result);
        }
    }
}
