// The frame's recovery copies: a changed text is kept a few seconds after its last change
// (the timer's work is done here by WriteNow), at the session's end without a question, and
// given up by a save or a "No"; the next start offers each text left, restores it as a
// changed document and tells what it cannot offer.
#include "editor/frame/tests/FrameTestSupport.h"

#include "platform/os/FileOps.h"
#include "platform/os/RecoveryCopies.h"
#include "platform/pm/SessionEnd.h"
#include "platform/testing/FatStick.h"
#include "platform/testing/LeftRecoveryCopies.h"
#include "settings/DocumentRecovery.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace frame_testing;
using qor::testing::ForEachModal;
using qor::testing::LeaveRecoveryCopy;
using qor::testing::WithoutModal;

namespace {

const QString Folder = QStringLiteral("C:\\qor\\QORConf\\Recovery");

// The buttons of a message box: Yes, No, Cancel.
void Press(QWidget* box, int button)
{
    Click(Child<QPushButton>(box, QStringLiteral("Button%1").arg(button).toLatin1().constData()));
}

QString BoxText(QWidget* box)
{
    const auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"));
    return label ? label->text() : QString();
}

class FrameRecovery : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        drive.mkdir(QStringLiteral("qor/QORConf"));
    }

    editor::TForm1& Start(const QStringList& parameters = {})
    {
        // Without a file, the frame's new start text is closed: the tests count the windows.
        editor::TForm1& f = parameters.isEmpty() ? EmptyFrame() : Frame(parameters);
        f.UseRecoveryCopies(Folder);
        return f;
    }

    QStringList CopyNames() const
    {
        return QDir(drive.host(QStringLiteral("qor/QORConf/Recovery"))).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }

    os2::RecoveryCopy CopyOf(const editor::TEditor2* editor) const
    {
        const QString name = editor::TForm1::RecoveryOf(editor)->CopyName();
        os2::RecoveryCopy copy;
        bool incomplete = false;
        EXPECT_FALSE(name.isEmpty());
        EXPECT_TRUE(os2::DecodeRecoveryCopy(drive.read(QStringLiteral("qor/QORConf/Recovery/") + name), &copy, &incomplete));
        EXPECT_FALSE(incomplete);
        return copy;
    }
};

} // namespace

TEST_F(FrameRecovery, AChangedTextIsKeptAfterAPauseAndGoesWhenSaved)
{
    drive.write(QStringLiteral("a.txt"), "first\r\nsecond");
    editor::TForm1& f = Start({QStringLiteral("C:\\a.txt")});
    editor::TEditor2* editor = Windows().value(0);
    ASSERT_NE(editor, nullptr);
    qor::TDocumentRecovery* recovery = editor::TForm1::RecoveryOf(editor);
    ASSERT_NE(recovery, nullptr);
    EXPECT_FALSE(recovery->WritePending());

    QTest::keyClicks(editor, QStringLiteral("new "));
    EXPECT_TRUE(recovery->WritePending()) << "no copy waits for the pause";
    EXPECT_TRUE(CopyNames().isEmpty());
    ASSERT_EQ(recovery->WriteNow(), os2::NO_ERROR);
    ASSERT_EQ(CopyNames().size(), 1);
    const os2::RecoveryCopy copy = CopyOf(editor);
    EXPECT_EQ(copy.document, QStringLiteral("C:\\a.txt"));
    EXPECT_FALSE(copy.untitled);
    EXPECT_EQ(copy.lineEnd, QByteArray("\r\n"));
    EXPECT_EQ(copy.text, QByteArray("new first\nsecond"));
    EXPECT_EQ(copy.fileSize, 13);
    struct stat st {};
    lstat(QFile::encodeName(drive.host(QStringLiteral("qor/QORConf/Recovery/") + CopyNames()[0])).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(drive.read(QStringLiteral("a.txt")), QByteArray("first\r\nsecond")) << "the user's file was written";

    // Nothing is written while the text is as its copy has it.
    const QString copyFile = QStringLiteral("qor/QORConf/Recovery/") + CopyNames()[0];
    drive.write(copyFile, "as the last copy left it");
    EXPECT_EQ(recovery->WriteNow(), os2::NO_ERROR);
    EXPECT_EQ(drive.read(copyFile), QByteArray("as the last copy left it"));
    QTest::keyClicks(editor, QStringLiteral("x"));
    EXPECT_EQ(recovery->WriteNow(), os2::NO_ERROR);
    EXPECT_EQ(CopyOf(editor).text, QByteArray("new xfirst\nsecond"));

    WithoutModal([&] { f.mSave->trigger(); });
    EXPECT_EQ(drive.read(QStringLiteral("a.txt")), QByteArray("new xfirst\r\nsecond"));
    EXPECT_TRUE(CopyNames().isEmpty()) << "the save left the copy";
    EXPECT_FALSE(recovery->WritePending());
}

TEST_F(FrameRecovery, AnUntitledTextIsKeptUntilItsWindowIsClosedWithNo)
{
    editor::TForm1& f = Start();
    f.mNew->trigger();
    editor::TEditor2* editor = Windows().value(0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("draft"));
    ASSERT_EQ(editor::TForm1::RecoveryOf(editor)->WriteNow(), os2::NO_ERROR);
    const os2::RecoveryCopy copy = CopyOf(editor);
    EXPECT_TRUE(copy.untitled);
    EXPECT_EQ(copy.document, QStringLiteral("Untitled.txt"));
    EXPECT_EQ(copy.text, QByteArray("draft"));

    // Cancel keeps the window and its copy; No closes it and gives the copy up.
    WhileModal([&] { f.mClose->trigger(); }, [](QWidget* box) { Press(box, 3); });
    EXPECT_EQ(Windows().size(), 1);
    EXPECT_EQ(CopyNames().size(), 1);
    WhileModal([&] { f.mClose->trigger(); }, [](QWidget* box) { Press(box, 1); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Windows().isEmpty(); }, 20000)) << "the window did not close";
    EXPECT_TRUE(CopyNames().isEmpty());
}

TEST_F(FrameRecovery, AtTheSessionsEndEveryChangedTextStaysWithoutAQuestion)
{
    drive.write(QStringLiteral("a.txt"), "old");
    editor::TForm1& f = Start({QStringLiteral("C:\\a.txt")});
    QTest::keyClicks(Windows().value(0), QStringLiteral("typed "));
    f.mNew->trigger();
    QTest::keyClicks(Windows().value(1), QStringLiteral("new text"));
    f.mNew->trigger(); // unchanged: no copy
    pm::CloseOnSessionEnd closeOnSessionEnd(&f);
    ASSERT_TRUE(closeOnSessionEnd.isActive());
    WithoutModal([&] {
        raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 20000)) << "the frame did not close";
    });
    frame.reset();
    QStringList texts;
    for (const QString& name : CopyNames()) {
        os2::RecoveryCopy copy;
        bool incomplete = false;
        ASSERT_TRUE(os2::DecodeRecoveryCopy(drive.read(QStringLiteral("qor/QORConf/Recovery/") + name), &copy, &incomplete));
        texts << copy.document + u':' + QString::fromUtf8(copy.text);
    }
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("C:\\a.txt:typed old"), QStringLiteral("Untitled.txt:new text")}));
    EXPECT_EQ(drive.read(QStringLiteral("a.txt")), QByteArray("old"));
}

TEST_F(FrameRecovery, TheNextStartOffersEachTextAndRestoresItAsAChangedDocument)
{
    drive.write(QStringLiteral("a.txt"), "old");
    os2::RecoveryCopy named;
    named.document = QStringLiteral("C:\\a.txt");
    named.lineEnd = "\n";
    os2::FileStatus file;
    ASSERT_EQ(os2::DosQueryPathInfo(QStringLiteral("C:\\a.txt"), &file), os2::NO_ERROR);
    named.fileSize = file.size;
    named.fileTime = file.lastWrite.toMSecsSinceEpoch();
    named.text = "typed before\nthe end";
    os2::RecoveryCopy untitled;
    untitled.document = QStringLiteral("Untitled.txt");
    untitled.untitled = true;
    untitled.text = "a draft";
    os2::RecoveryCopy discarded = untitled;
    discarded.text = "not wanted";
    os2::RecoveryCopy later = untitled;
    later.text = "for another day";
    // Oldest first: the order they are written in.
    ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 1, named).isEmpty());
    ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 2, untitled).isEmpty());
    ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 3, discarded).isEmpty());
    ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 4, later).isEmpty());
    ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("galvim"), 5, named).isEmpty());

    editor::TForm1& f = Start();
    QStringList questions;
    const int boxes = ForEachModal([&] { f.OfferRecoveredDocuments(); },
                                   [&](QWidget* box, int index) {
                                       questions << BoxText(box);
                                       // Yes, Yes, No, Cancel
                                       Press(box, index < 2 ? 0 : index == 2 ? 1 : 3);
                                   });
    ASSERT_EQ(boxes, 4);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("C:\\a.txt"))) << questions[0].toStdString();
    EXPECT_FALSE(questions[0].contains(QStringLiteral("changed since"))) << questions[0].toStdString();

    ASSERT_EQ(Windows().size(), 2);
    editor::TEditor2* restored = Windows()[0];
    EXPECT_EQ(Lines(restored), (QStringList{QStringLiteral("typed before"), QStringLiteral("the end")}));
    EXPECT_EQ(restored->FileName, QStringLiteral("C:\\a.txt"));
    EXPECT_EQ(restored->windowTitle(), QStringLiteral("C:\\a.txt"));
    EXPECT_TRUE(restored->Modified);
    EXPECT_FALSE(restored->Untitled);
    EXPECT_EQ(restored->LineEnd, editor::TLineEnd::Lf);
    EXPECT_EQ(Lines(Windows()[1]), QStringList{QStringLiteral("a draft")});
    EXPECT_TRUE(Windows()[1]->Untitled);
    EXPECT_EQ(Windows()[1]->windowTitle(), QStringLiteral("Untitled.txt"));
    EXPECT_EQ(drive.read(QStringLiteral("a.txt")), QByteArray("old")) << "restoring wrote the user's file";

    // The restored texts' copies are the frame's now; the discarded one is gone, the one
    // kept for later and the address book's are left.
    EXPECT_EQ(CopyNames().size(), 4);
    EXPECT_EQ(CopyOf(restored).text, named.text);
    EXPECT_TRUE(os2::RecoveryCopyOwnerRuns(editor::TForm1::RecoveryOf(restored)->CopyName()));

    WithoutModal([&] { f.MdiArea->setActiveSubWindow(editor::TForm1::SubWindowOf(restored)); f.mSave->trigger(); });
    EXPECT_EQ(drive.read(QStringLiteral("a.txt")), QByteArray("typed before\nthe end"));
    EXPECT_EQ(CopyNames().size(), 3);
}

// A restored text of a file that another program wrote after the ended run read it: its save
// asks before it writes over that file, as the ended run's save would have.
TEST_F(FrameRecovery, ASaveOfARestoredTextAsksWhenItsFileChangedSinceTheCopy)
{
    drive.write(QStringLiteral("a.txt"), "old");
    os2::RecoveryCopy copy;
    copy.document = QStringLiteral("C:\\a.txt");
    copy.fileSize = 3;
    copy.fileTime = 1000; // long before the file's time now
    copy.text = "typed before the end";
    ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 1, copy).isEmpty());
    editor::TForm1& f = Start();
    ASSERT_EQ(ForEachModal([&] { f.OfferRecoveredDocuments(); }, [](QWidget* box, int) { Press(box, 0); }), 1);
    ASSERT_EQ(Windows().size(), 1);
    QString question;
    EXPECT_EQ(ForEachModal([&] { f.mSave->trigger(); },
                           [&](QWidget* box, int) {
                               question = BoxText(box);
                               Press(box, 3);
                           }),
              1);
    EXPECT_TRUE(question.contains(QStringLiteral("C:\\a.txt"))) << question.toStdString();
    EXPECT_EQ(drive.read(QStringLiteral("a.txt")), QByteArray("old"));
    EXPECT_TRUE(Windows()[0]->Modified);
}

// A UTF-16 text restored from its copy is saved with a byte-order mark only where its file
// had one, though the bytes of the file's lines are gone with the run that read them.
TEST_F(FrameRecovery, ARestoredUtf16TextKeepsItsFilesMarkOrLackOfOne)
{
    const struct {
        const char* file;
        os2::TextEncoding encoding;
        bool marked;
    } cases[] = {
        {"le.txt", os2::TextEncoding::Utf16LeBom, false},
        {"le-mark.txt", os2::TextEncoding::Utf16LeBom, true},
        {"be.txt", os2::TextEncoding::Utf16BeBom, false},
        {"be-mark.txt", os2::TextEncoding::Utf16BeBom, true},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray mark = c.marked ? os2::EncodingPreamble(c.encoding) : QByteArray();
        drive.write(QLatin1String(c.file), mark + os2::EncodeText(u"Größe\nПривет"_qs, c.encoding));
        // Read in its encoding, changed, and its copy left as by a run that ended.
        editor::TForm1& f = Start({QStringLiteral("C:\\") + QLatin1String(c.file)});
        ASSERT_EQ(Windows().size(), 1);
        editor::TEditor2* read = Windows()[0];
        ASSERT_TRUE(read->ReopenWithEncoding(c.encoding));
        QTest::keyClicks(read, QStringLiteral("new "));
        ASSERT_EQ(editor::TForm1::RecoveryOf(read)->WriteNow(), os2::NO_ERROR);
        ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), ++serial, CopyOf(read)).isEmpty());

        ASSERT_EQ(ForEachModal([&] { f.OfferRecoveredDocuments(); }, [](QWidget* box, int) { Press(box, 0); }), 1);
        ASSERT_EQ(Windows().size(), 2);
        editor::TEditor2* restored = Windows()[0] == read ? Windows()[1] : Windows()[0];
        WithoutModal([&] { f.MdiArea->setActiveSubWindow(editor::TForm1::SubWindowOf(restored)); f.mSave->trigger(); });
        EXPECT_EQ(drive.read(QLatin1String(c.file)), mark + os2::EncodeText(u"new Größe\nПривет"_qs, c.encoding));
    }
}

// A text typed into, its program killed once its copy was written, restored at the next start
// and saved by Ctrl+S: the lines the user did not touch are written as they were read (the
// tab stays a tab, the line ends stay CR LF), as a save before the kill would have written them.
TEST_F(FrameRecovery, ARestoredTextIsSavedAsItsFileWouldHaveBeen)
{
    drive.write(QStringLiteral("Makefile"), "all:\tprog\r\nx\r\n");
    editor::TForm1& f = Start({QStringLiteral("C:\\Makefile")});
    ASSERT_EQ(Windows().size(), 1);
    editor::TEditor2* read = Windows()[0];
    read->GotoPos({2, 1});
    QTest::keyClicks(read, QStringLiteral("typed "));
    ASSERT_EQ(editor::TForm1::RecoveryOf(read)->WriteNow(), os2::NO_ERROR);
    ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 1, CopyOf(read)).isEmpty());

    ASSERT_EQ(ForEachModal([&] { f.OfferRecoveredDocuments(); }, [](QWidget* box, int) { Press(box, 0); }), 1);
    ASSERT_EQ(Windows().size(), 2);
    editor::TEditor2* restored = Windows()[0] == read ? Windows()[1] : Windows()[0];
    EXPECT_EQ(drive.read(QStringLiteral("Makefile")), QByteArray("all:\tprog\r\nx\r\n"));
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.MdiArea->setActiveSubWindow(editor::TForm1::SubWindowOf(restored));
    restored->setFocus();
    WithoutModal([&] { QTest::keyClick(restored, Qt::Key_S, Qt::ControlModifier); });
    EXPECT_EQ(drive.read(QStringLiteral("Makefile")), QByteArray("all:\tprog\r\ntyped x\r\n"));
    EXPECT_FALSE(restored->Modified);
}

// A home on a FAT stick through FUSE refuses the rename that never replaces, and links: the
// start claims each copy all the same, by a rename once its new name is found free, and
// offers it once.
TEST_F(FrameRecovery, WhereARenameThatNeverReplacesIsRefusedEachCopyIsOfferedOnce)
{
    const qor::testing::FatStick stick(drive.host(QStringLiteral("qor/QORConf/Recovery")));
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    os2::RecoveryCopy copy;
    copy.document = QStringLiteral("Untitled.txt");
    copy.untitled = true;
    copy.text = "a draft";
    const QString left = LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 1, copy);
    ASSERT_FALSE(left.isEmpty());
    editor::TForm1& f = Start();
    // Cancel: kept for the next start, this run's now.
    EXPECT_EQ(ForEachModal([&] { f.OfferRecoveredDocuments(); }, [](QWidget* box, int) { Press(box, 3); }), 1);
    EXPECT_EQ(ForEachModal([&] { f.OfferRecoveredDocuments(); }, [](QWidget* box, int) { Press(box, 3); }), 0);
    ASSERT_EQ(CopyNames().size(), 1);
    EXPECT_NE(CopyNames()[0], left);
    EXPECT_TRUE(os2::RecoveryCopyOwnerRuns(CopyNames()[0]));
}

// A restored text is exactly what its copy holds, blanks at the end of its last line too.
TEST_F(FrameRecovery, ARestoreGivesBackExactlyTheTextTheCopyHolds)
{
    const QByteArray texts[] = {"typed ", "two\nlines  ", "  \n x ", "no blanks", "\n\n  "};
    int serial = 0;
    for (const QByteArray& text : texts) {
        os2::RecoveryCopy copy;
        copy.document = QStringLiteral("Untitled.txt");
        copy.untitled = true;
        copy.text = text;
        ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), ++serial, copy).isEmpty());
    }
    editor::TForm1& f = Start();
    EXPECT_EQ(ForEachModal([&] { f.OfferRecoveredDocuments(); }, [](QWidget* box, int) { Press(box, 0); }),
              int(std::size(texts)));
    QList<QByteArray> restored;
    for (const editor::TEditor2* editor : Windows())
        restored << editor->DocumentBytes(os2::TextEncoding::Utf8, nullptr, editor::TLineEnd::Lf);
    std::sort(restored.begin(), restored.end());
    QList<QByteArray> expected(std::begin(texts), std::end(texts));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(restored, expected);
}

// Started without a file, the frame's new text waits for the offer of what an earlier run
// left: kept for later (Cancel), the new empty text opens; restored, the document takes its
// place.
TEST_F(FrameRecovery, ARestoredDocumentTakesThePlaceOfTheNewStartText)
{
    os2::RecoveryCopy untitled;
    untitled.document = QStringLiteral("Untitled.txt");
    untitled.untitled = true;
    untitled.text = "a draft";
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restored" : "kept for later");
        // Left by another run each time: what this run kept for later is its own.
        ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), restore ? 2 : 1, untitled).isEmpty());
        frame = std::make_unique<editor::TForm1>(ProgramFolder, QStringList{});
        frame->UseRecoveryCopies(Folder);
        frame->show();
        const int boxes = ForEachModal([&] { frame->OfferRecoveredDocuments(); },
                                       [&](QWidget* box, int) { Press(box, restore ? 0 : 3); });
        EXPECT_EQ(boxes, 1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QCoreApplication::processEvents();
        ASSERT_EQ(Windows().size(), 1);
        EXPECT_EQ(Lines(Windows().front()), restore ? QStringList{QStringLiteral("a draft")} : QStringList{QString()});
        EXPECT_EQ(Windows().front()->Modified, restore);
    }
}

// What cannot be offered is told, and the start goes on: a FIFO in a copy's place, data that
// is no copy; a copy cut short and one whose file has changed since are offered with a word.
TEST_F(FrameRecovery, WhatCannotBeOfferedIsToldAndTheStartGoesOn)
{
    const qor::testing::FailIfStuck guard(60);
    drive.write(QStringLiteral("a.txt"), "now shorter");
    os2::RecoveryCopy changed;
    changed.document = QStringLiteral("C:\\a.txt");
    changed.fileSize = 40;
    changed.text = "the text typed into a longer file";
    os2::RecoveryCopy cut;
    cut.document = QStringLiteral("Untitled.txt");
    cut.untitled = true;
    cut.text = "whole text";
    ASSERT_FALSE(LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 1, changed).isEmpty());
    const QString cutName = LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 2, cut);
    const QString copyFolder = QStringLiteral("qor/QORConf/Recovery/");
    drive.write(copyFolder + cutName, os2::EncodeRecoveryCopy(cut).chopped(5));
    const QString fifo = qor::testing::EndedProcessCopyName(QStringLiteral("editor"), 3);
    ASSERT_EQ(mkfifo(QFile::encodeName(drive.host(copyFolder + fifo)).constData(), 0600), 0);
    const QString damaged = qor::testing::EndedProcessCopyName(QStringLiteral("editor"), 4);
    drive.write(copyFolder + damaged, "no copy at all");

    editor::TForm1& f = Start();
    QStringList texts;
    ForEachModal([&] { f.OfferRecoveredDocuments(); },
                 [&](QWidget* box, int) {
                     texts << BoxText(box);
                     Press(box, box->findChild<QPushButton*>(QStringLiteral("Button0")) ? 0 : 2);
                 });
    ASSERT_EQ(texts.size(), 4) << texts.join(u'\n').toStdString();
    const QString told = texts.join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("has changed since"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("cut short"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("no file")) && told.contains(fifo)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("cannot be read"))) << told.toStdString();
    ASSERT_EQ(Windows().size(), 2);
    EXPECT_EQ(Lines(Windows()[0]), QStringList{QStringLiteral("the text typed into a longer file")});
    EXPECT_EQ(Lines(Windows()[1]), QStringList{QStringLiteral("whole")});
    EXPECT_EQ(drive.read(QStringLiteral("a.txt")), QByteArray("now shorter"));
    // Left: the FIFO and the data that is no copy (taken by this start), beside the two
    // restored texts' copies.
    EXPECT_TRUE(CopyNames().contains(fifo));
    EXPECT_EQ(CopyNames().size(), 4);
}

// A copy the disk has no room for: told once, editing goes on, and a copy written again
// makes the next failure told again. (A small file system of its own: needs root.)
TEST_F(FrameRecovery, AFullDiskIsToldOnceAndEditingGoesOn)
{
    drive.mkdir(QStringLiteral("qor/QORConf/Recovery"));
    const QByteArray recovery = QFile::encodeName(drive.host(QStringLiteral("qor/QORConf/Recovery")));
    if (geteuid() != 0 || mount("tmpfs", recovery.constData(), "tmpfs", 0, "size=16k,mode=0700") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    struct Unmount {
        QByteArray path;
        ~Unmount() { umount(path.constData()); }
    } unmount{recovery};
    editor::TForm1& f = Start();
    f.mNew->trigger();
    editor::TEditor2* editor = Windows().value(0);
    qor::TDocumentRecovery* copy = editor::TForm1::RecoveryOf(editor);
    const auto fill = [&](int lines) {
        editor->SelectAll();
        editor->DeleteBlockText();
        editor::TNodePos end;
        editor->InsertBuffer(QString(lines, u'\n').replace(u'\n', QStringLiteral("a line of text\n")), false, end);
    };
    QStringList told;
    const auto writeAndCount = [&](int lines) {
        ForEachModal(
            [&] {
                fill(lines);
                copy->WriteNow();
                QCoreApplication::processEvents(); // the notice comes in the next turn of the event loop
            },
            [&](QWidget* box, int) {
                told << BoxText(box);
                Press(box, 2);
            });
    };
    writeAndCount(5000);
    writeAndCount(6000);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("the disk is full"))) << told[0].toStdString();
    QTest::keyClicks(editor, QStringLiteral("still typing"));
    EXPECT_TRUE(Lines(editor).first().startsWith(QStringLiteral("still typing")));
    writeAndCount(2);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(CopyNames().size(), 1);
    writeAndCount(5000);
    EXPECT_EQ(told.size(), 2);
}
