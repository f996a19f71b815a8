// The information panel's upper part: descriptions, previews through the picture converter,
// saving the preview and converting pictures.
#include "file-manager/tests/MainFormTesting.h"

#include "file-manager/InfoPanelRules.h"
#include "file-manager/LibraryImports.h"

#include "file-manager/gbmsize/tests/LargePcx.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/pm/Picture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

// Stands in for the picture converter: records each start and, as the converter does,
// writes the target (the last argument) as a bitmap of `size` and ends with `exitCode`;
// while `running` is set it has not ended yet, and writes when it is cleared.
class FakeConverter : public os2::SessionRecorder {
public:
    FakeConverter() { os2::SetSessionRecorder(this); }
    ~FakeConverter() override { os2::SetSessionRecorder(nullptr); }

    os2::APIRET record(const os2::SessionStart& start) override
    {
        starts.append(start);
        folders.append(os2::CurrentFolder());
        if (!running)
            writeTarget(start);
        return os2::NO_ERROR;
    }
    bool recordsProcesses() const override { return true; }
    bool waitFor(os2::ULONG, int, int* code) override
    {
        if (running)
            return false;
        *code = exitCode;
        ++endsTold;
        return true;
    }
    // Until the panel has been told of more ended conversions than `told`, and has handled it.
    bool waitForEndsTold(int told)
    {
        const bool seen = QTest::qWaitFor([&] { return endsTold > told; }, 5000);
        QCoreApplication::processEvents();
        return seen;
    }
    // Ends the running session after writing what the last start asked for.
    void finish()
    {
        writeTarget(starts.last());
        running = false;
    }
    QStringList arguments(int i = -1) const
    {
        return os2::SplitArguments(starts.value(i < 0 ? starts.size() - 1 : i).data.PgmInputs);
    }

    QVector<os2::SessionStart> starts;
    QStringList folders;
    QSize size{400, 300};
    int exitCode = 0;
    bool running = false;
    int endsTold = 0;

private:
    void writeTarget(const os2::SessionStart& start) const
    {
        if (exitCode != 0 || size.isEmpty())
            return;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(os2::ToHostPath(os2::SplitArguments(start.data.PgmInputs).last()), "BMP");
    }
};

struct PanelDrive : ProgramDrive {
    PanelDrive()
    {
        write(QStringLiteral("qor/QORConf/brenvik.cfg"),
              "ShowInfoPanel=1\r\nShowStatus=1\r\nShowButtons=1\r\nid_diz=descript.ion\r\nWaitForPreview=1000\r\n");
        write(QStringLiteral("Work/photo.JPG"), "jpeg");
        write(QStringLiteral("Work/notes.txt"), "n");
        QImage scan(230, 460, QImage::Format_RGB32);
        scan.fill(Qt::red);
        scan.save(host(QStringLiteral("Work/scan.bmp")), "BMP");
        write(QStringLiteral("Pics/descript.ion"), "A folder of pictures\r\nsecond line\r\n");
        write(QStringLiteral("Pics/photo.JPG"), "jpeg");
        write(QStringLiteral("Pics/notes.txt"), "n");
        mkdir(QStringLiteral("prog/Utils"));
    }
};

struct PanelWindow : TestWindow {
    explicit PanelWindow(const QString& folder = QStringLiteral("C:\\Work")) : TestWindow({folder}) {}
    // Selects an item as a click or a cursor key does.
    void choose(const QString& text) const
    {
        select(text);
        form->UpdateItemStatus();
    }
    // Lists another folder, as the path field does.
    void go(const QString& folder) const
    {
        form->CurrentFolder = folder;
        form->LoadList();
    }
    bool pictureShown() const { return !form->InfoImage->pixmap().isNull(); }
    // logo, description or picture, as the user sees it, with its layout.
    QString state() const
    {
        TMainForm& f = *form;
        const bool tall = f.Dirs->y() == 207 && f.Drives->y() == 190;
        EXPECT_EQ(f.l_case->geometry(), f.Dirs->geometry());
        EXPECT_EQ(f.Dirs->y() + f.Dirs->height(), f.InfoPanel->height());
        if (f.InfoScroll->isVisible() && !f.Image1->isVisible() && !f.InfoLabel->isVisible() && tall && f.PreviewShown)
            return QStringLiteral("picture");
        if (f.Image1->isVisible() && f.InfoLabel->isVisible() && !f.InfoScroll->isVisible() && tall
            && !f.DescriptionFile.isEmpty())
            return QStringLiteral("description");
        if (f.Image1->isVisible() && !f.InfoScroll->isVisible() && !tall && f.DescriptionFile.isEmpty())
            return QStringLiteral("logo");
        return QStringLiteral("mixed");
    }
};

// The private folder's preview pictures.
QStringList PreviewFiles()
{
    QString folder;
    QString host;
    os2::QueryPrivateTempFolder(&folder, &host);
    return QDir(host).entryList({QStringLiteral("bkview-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// A picture is converted for the preview by a hidden child session of the converter in the
// program's Utils folder, into a picture of its own in the private folder, which shows once
// the converter ended well and is then removed.
TEST(InfoPanel, PreviewThroughTheConverter)
{
    PanelDrive drive;
    drive.mkdir(QStringLiteral("My Pics"));
    drive.write(QStringLiteral("My Pics/a b.gif"), "gif");
    PanelWindow w(QStringLiteral("C:\\My Pics"));
    TMainForm& f = w.show();
    FakeConverter converter;
    w.choose(QStringLiteral("a b.gif"));
    ASSERT_EQ(converter.starts.size(), 1);
    const os2::STARTDATA& d = converter.starts[0].data;
    EXPECT_EQ(d.PgmName, QStringLiteral("C:\\prog\\Utils\\gbmsize.exe"));
    EXPECT_EQ(converter.folders[0], QStringLiteral("C:\\prog\\Utils"));
    EXPECT_EQ(d.FgBg, os2::SSF_FGBG_BACK);
    EXPECT_EQ(d.PgmControl, os2::SSF_CONTROL_INVISIBLE);
    EXPECT_EQ(d.Related, os2::SSF_RELATED_CHILD);
    const QStringList args = converter.arguments();
    ASSERT_EQ(args.size(), 5);
    EXPECT_EQ(args.mid(0, 4), (QStringList{"-w", "230", "-a", "C:\\My Pics\\a b.gif"}));
    QString privateFolder;
    os2::QueryPrivateTempFolder(&privateFolder);
    EXPECT_TRUE(args[4].startsWith(privateFolder + QStringLiteral("\\bkview-"))) << args[4].toStdString();
    EXPECT_TRUE(args[4].endsWith(QStringLiteral(".bmp")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pictureShown(); }, 5000));
    EXPECT_EQ(w.state(), QStringLiteral("picture"));
    EXPECT_EQ(f.InfoImage->geometry(), QRect(2, 10, 226, 170));
    EXPECT_TRUE(QTest::qWaitFor([] { return PreviewFiles().isEmpty(); }, 5000)) << PreviewFiles().join(u' ').toStdString();

    // Selected again, the same item is not converted again; a bitmap is shown without the
    // converter.
    w.choose(QStringLiteral("a b.gif"));
    EXPECT_EQ(converter.starts.size(), 1);
    drive.write(QStringLiteral("My Pics/scan.BMP"), drive.read(QStringLiteral("Work/scan.bmp")));
    w.go(QStringLiteral("C:\\My Pics\\"));
    w.choose(QStringLiteral("scan.BMP"));
    EXPECT_EQ(converter.starts.size(), 1);
    EXPECT_EQ(w.state(), QStringLiteral("picture"));
    EXPECT_EQ(f.InfoImage->geometry(), QRect(69, 2, 93, 186));
}

// The window goes on while the converter works; a picture that comes too late for its item
// is not shown, nor one from a converter that failed; each preview has a picture name of
// its own.
TEST(InfoPanel, LateOrFailedConverter)
{
    PanelDrive drive;
    PanelWindow w;
    TMainForm& f = w.show();
    FakeConverter converter;
    converter.running = true;
    w.choose(QStringLiteral("photo.JPG"));
    EXPECT_EQ(w.state(), QStringLiteral("picture"));
    EXPECT_FALSE(w.pictureShown());
    w.choose(QStringLiteral("notes.txt"));
    EXPECT_EQ(w.state(), QStringLiteral("logo"));
    const int endsBeforeFinish = converter.endsTold;
    converter.finish();
    ASSERT_TRUE(converter.waitForEndsTold(endsBeforeFinish));
    EXPECT_FALSE(w.pictureShown());
    EXPECT_EQ(w.state(), QStringLiteral("logo"));

    // Two previews one after the other: two names; only the second one's picture shows.
    drive.write(QStringLiteral("Work/other.gif"), "gif");
    f.LoadList();
    converter.running = true;
    w.choose(QStringLiteral("photo.JPG"));
    w.choose(QStringLiteral("other.gif"));
    ASSERT_EQ(converter.starts.size(), 3);
    EXPECT_NE(converter.arguments(1).last(), converter.arguments(2).last());
    converter.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pictureShown(); }, 5000));

    converter.exitCode = 4;
    const int endsBeforeFailure = converter.endsTold;
    w.choose(QStringLiteral("photo.JPG"));
    ASSERT_TRUE(converter.waitForEndsTold(endsBeforeFailure));
    EXPECT_FALSE(w.pictureShown());
    EXPECT_EQ(w.state(), QStringLiteral("picture"));
    EXPECT_TRUE(f.PreviewShown);
}

// The preview is keyed by the item's full path: a file of the same name in another folder is
// converted anew.
TEST(InfoPanel, SameNameInAnotherFolder)
{
    PanelDrive drive;
    PanelWindow w;
    w.show();
    FakeConverter converter;
    w.choose(QStringLiteral("photo.JPG"));
    w.go(QStringLiteral("C:\\Pics\\"));
    w.choose(QStringLiteral("photo.JPG"));
    ASSERT_EQ(converter.starts.size(), 2);
    EXPECT_EQ(converter.arguments().at(3), QStringLiteral("C:\\Pics\\photo.JPG"));
}

// The tree and the preview follow the listed folder: after Up the tree shows the parent
// with the folders its listing found (hidden ones left out), and the picture of the folder
// left gives way to the logo; a folder made meanwhile shows with the next listing.
TEST(InfoPanel, TheTreeAndThePreviewFollowTheListedFolder)
{
    PanelDrive drive;
    drive.write(QStringLiteral("Work/Sub/photo.JPG"), "jpeg");
    drive.mkdir(QStringLiteral("Work/Beta"));
    drive.mkdir(QStringLiteral("Work/.hidden"));
    PanelWindow w(QStringLiteral("C:\\Work\\Sub"));
    TMainForm& f = w.show();
    FakeConverter converter;
    EXPECT_EQ(f.Dirs->Directory(), QStringLiteral("C:\\Work\\Sub"));
    EXPECT_EQ(TreeLines(f), (QStringList{"C:\\", "Work", "Sub"}));
    w.choose(QStringLiteral("photo.JPG"));
    EXPECT_EQ(w.state(), QStringLiteral("picture"));

    f.mShowHidden->trigger(); // the tree leaves hidden folders out all the same
    f.mGoUp->trigger();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(w.state(), QStringLiteral("logo"));
    EXPECT_EQ(f.Dirs->Directory(), QStringLiteral("C:\\Work"));
    EXPECT_EQ(TreeLines(f), (QStringList{"C:\\", "Work", "Beta", "Sub"}));

    drive.mkdir(QStringLiteral("Work/Alpha"));
    f.bRefreshOnClick();
    EXPECT_EQ(TreeLines(f), (QStringList{"C:\\", "Work", "Alpha", "Beta", "Sub"}));
}

// Without the preview switch or with the panel hidden, selecting a picture changes nothing.
// Switched on again, the selected picture is shown.
TEST(InfoPanel, PreviewSwitchAndHiddenPanel)
{
    PanelDrive drive;
    PanelWindow w;
    TMainForm& f = w.show();
    FakeConverter converter;
    f.mShowPreview2->trigger();
    EXPECT_FALSE(f.mShowPreview2->isChecked());
    w.choose(QStringLiteral("photo.JPG"));
    EXPECT_TRUE(converter.starts.isEmpty());
    EXPECT_EQ(w.state(), QStringLiteral("logo"));
    f.mShowPreview2->trigger();
    EXPECT_EQ(converter.starts.size(), 1);
    EXPECT_EQ(w.state(), QStringLiteral("picture"));
    f.mShowPreview2->trigger();
    EXPECT_EQ(w.state(), QStringLiteral("logo"));
    f.mShowPreview2->trigger();

    f.mInfoPanel->trigger();
    EXPECT_EQ(f.InfoPanel->width(), 0);
    w.choose(QStringLiteral("notes.txt"));
    w.choose(QStringLiteral("scan.bmp"));
    EXPECT_EQ(converter.starts.size(), 2); // none more
}

// A folder's description shows in place of the picture area; a picture replaces it and
// another item brings it back from what was read, without reading the file again.
TEST(InfoPanel, DescriptionPictureAndLogo)
{
    PanelDrive drive;
    PanelWindow w(QStringLiteral("C:\\Pics"));
    TMainForm& f = w.show();
    FakeConverter converter;
    EXPECT_EQ(w.state(), QStringLiteral("description"));
    EXPECT_EQ(f.DescriptionFile, QStringLiteral("C:\\Pics\\descript.ion"));
    EXPECT_EQ(f.InfoLabel->toPlainText(), QStringLiteral("A folder of pictures\nsecond line"));
    w.choose(QStringLiteral("photo.JPG"));
    EXPECT_EQ(w.state(), QStringLiteral("picture"));
    drive.write(QStringLiteral("Pics/descript.ion"), "changed");
    w.choose(QStringLiteral("notes.txt"));
    EXPECT_EQ(w.state(), QStringLiteral("description"));
    EXPECT_EQ(f.InfoLabel->toPlainText(), QStringLiteral("A folder of pictures\nsecond line"));

    w.go(QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(w.state(), QStringLiteral("logo"));
    w.choose(QStringLiteral("photo.JPG"));
    EXPECT_EQ(w.state(), QStringLiteral("picture"));
    w.choose(QStringLiteral("notes.txt"));
    EXPECT_EQ(w.state(), QStringLiteral("logo"));
}

// A description of 300 lines shows them all; a line of 300 characters its first 255; a
// FIFO of the description's name is no description and does not hold the listing up.
TEST(InfoPanel, DescriptionFiles)
{
    PanelDrive drive;
    QByteArray many;
    for (int i = 1; i <= 300; ++i)
        many += "line " + QByteArray::number(i) + "\r\n";
    drive.write(QStringLiteral("Many/descript.ion"), many);
    drive.write(QStringLiteral("Long/DESCRIPT.ION"), QByteArray(300, 'x') + "\r\nend\r\n");
    drive.mkdir(QStringLiteral("Special"));
    ASSERT_EQ(mkfifo(QFile::encodeName(drive.host(QStringLiteral("Special/descript.ion"))).constData(), 0600), 0);
    PanelWindow w(QStringLiteral("C:\\Many"));
    TMainForm& f = w.show();
    const QStringList lines = f.InfoLabel->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 300);
    EXPECT_EQ(lines.last(), QStringLiteral("line 300"));
    w.go(QStringLiteral("C:\\Long\\"));
    EXPECT_EQ(f.InfoLabel->toPlainText(), QString(255, u'x') + QStringLiteral("\nend"));
    qor::testing::FailIfStuck guard;
    w.go(QStringLiteral("C:\\Special\\"));
    EXPECT_EQ(w.state(), QStringLiteral("logo"));
    EXPECT_TRUE(f.DescriptionFile.isEmpty());
}

// Conversion: the item and the target beside it, whole even with blanks, cut at the last
// "." of the name only; the list shows the new picture once the converter is done.
TEST(InfoPanel, ConversionTargets)
{
    PanelDrive drive;
    drive.write(QStringLiteral("MY.PICS/a b.gif"), "gif");
    PanelWindow w(QStringLiteral("C:\\MY.PICS"));
    TMainForm& f = w.show();
    FakeConverter converter;
    converter.running = true;
    w.choose(QStringLiteral("a b.gif"));
    converter.starts.clear();
    f.mConvert[0]->trigger(); // BMP
    ASSERT_EQ(converter.starts.size(), 1);
    EXPECT_EQ(converter.starts[0].data.PgmName, QStringLiteral("C:\\prog\\Utils\\gbmsize.exe"));
    EXPECT_EQ(converter.starts[0].data.Related, os2::SSF_RELATED_CHILD);
    EXPECT_EQ(converter.arguments(), (QStringList{"C:\\MY.PICS\\a b.gif", "C:\\MY.PICS\\a b.BMP"}));
    // The window waits for the converter, not for a fixed time.
    EXPECT_FALSE(w.form->vFiles->GetCount() == 2);
    converter.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.vFiles->GetCount() == 2; }, 5000));

    // A negative wait counts as 0: the list is read again at once.
    drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"), "ShowInfoPanel=1\r\nWaitForPreview=-500\r\n");
    converter.running = true;
    drive.write(QStringLiteral("MY.PICS/a b.JPEG"), "written meanwhile");
    w.choose(QStringLiteral("a b.gif"));
    f.mConvert[1]->trigger(); // JPEG
    EXPECT_EQ(converter.arguments().last(), QStringLiteral("C:\\MY.PICS\\a b.JPEG"));
    EXPECT_EQ(f.vFiles->GetCount(), 3);
}

// The conversion menu does not offer the kind the selected picture is already (a bitmap
// into "BMP" would name the picture itself), and offers every other.
TEST(InfoPanel, ConversionIntoItsOwnKindIsNotOffered)
{
    PanelDrive drive;
    PanelWindow w;
    TMainForm& f = w.show();
    const auto offered = [&] {
        f.mConvertImage->popup(QPoint(0, 0));
        QStringList kinds;
        for (QAction* kind : f.mConvert)
            if (kind->isEnabled())
                kinds << kind->text();
        f.mConvertImage->hide();
        return kinds;
    };
    w.choose(QStringLiteral("scan.bmp"));
    EXPECT_EQ(offered(), (QStringList{"JPEG", "GIF", "PCX", "TIF", "TGA", "XBM"}));
    w.choose(QStringLiteral("photo.JPG"));
    EXPECT_EQ(offered(), (QStringList{"BMP", "GIF", "PCX", "TIF", "TGA", "XBM"}));
    w.choose(QStringLiteral("notes.txt"));
    EXPECT_EQ(offered().size(), qsizetype(f.mConvert.size()));
}

// A conversion whose end is seen only as the user selects the next item does not take that
// selection away: the next conversion converts the item the user selected.
TEST(InfoPanel, ConversionEndingMeanwhile)
{
    PanelDrive drive;
    drive.write(QStringLiteral("Work/other.gif"), "gif");
    PanelWindow w;
    TMainForm& f = w.show();
    FakeConverter converter;
    const auto selected = [&] {
        const int32_t i = f.vFiles->GetCount() > 0 ? f.vFiles->GetItemIndex() : -1;
        return i < 0 ? QString() : f.vFiles->GetItem(i)->Text;
    };
    const auto listed = [&](const QString& name) {
        for (int i = 0; i < f.vFiles->GetCount(); ++i)
            if (f.vFiles->GetItem(i)->Text == name)
                return true;
        return false;
    };
    w.choose(QStringLiteral("photo.JPG"));
    ASSERT_TRUE(w.pictureShown());
    converter.running = true;
    f.mConvert[0]->trigger(); // BMP
    converter.finish();
    // Its end not seen yet: the next selection starts a preview.
    w.choose(QStringLiteral("other.gif"));
    EXPECT_EQ(selected(), QStringLiteral("other.gif"));
    f.mConvert[3]->trigger(); // PCX
    EXPECT_EQ(converter.arguments(), (QStringList{"C:\\Work\\other.gif", "C:\\Work\\other.PCX"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(QStringLiteral("photo.BMP")) && listed(QStringLiteral("other.PCX")); },
                                10000))
        << "the conversions' pictures were not listed";
}

namespace {

QStringList saveDialogCall;
QString saveDialogAnswer;
QorShortString* FakeSaveDialog(const QorShortString* caption, const QorShortString* dir, const QorShortString* filter,
                               QorShortString* result)
{
    saveDialogCall = {qordlgs::FromShort(caption), qordlgs::FromShort(dir), qordlgs::FromShort(filter)};
    return qordlgs::ToShort(saveDialogAnswer, result);
}

} // namespace

// Saving asks for a name in the user's home folder; an existing file is replaced only after
// a question; a failed save is reported; a cancelled dialog writes nothing.
TEST(InfoPanel, SavingThePreview)
{
    PanelDrive drive;
    drive.general("userhome=\\root\\Home\r\n");
    drive.mkdir(QStringLiteral("qor/root/Home"));
    const TLibraryImports saved = LibraryImports();
    LibraryImports().QOROPENFILEDIALOG = FakeSaveDialog;
    PanelWindow w;
    TMainForm& f = w.show();
    w.choose(QStringLiteral("scan.bmp"));

    saveDialogAnswer.clear();
    qor::testing::WithoutModal([&] { f.mSavePreview->trigger(); });
    EXPECT_EQ(saveDialogCall, (QStringList{"Сохранение файла", "C:\\qor\\root\\Home\\",
                                           "Рисунки (*.bmp)|Все файлы (*.*)|"}));

    saveDialogAnswer = QStringLiteral("C:\\qor\\root\\Home\\copy");
    qor::testing::WithoutModal([&] { f.mSavePreview->trigger(); });
    EXPECT_EQ(pm::TryLoadBitmapFile(saveDialogAnswer).size(), QSize(230, 460));

    // The original picked by mistake: kept after Cancel, replaced after OK.
    saveDialogAnswer = QStringLiteral("C:\\Work\\photo.JPG");
    ShownBox box = BoxShownBy([&] { f.mSavePreview->trigger(); });
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(box.text.contains(QStringLiteral("C:\\Work\\photo.JPG")));
    EXPECT_EQ(drive.read(QStringLiteral("Work/photo.JPG")), QByteArray("jpeg"));
    qor::testing::WhileModal([&] { f.mSavePreview->trigger(); },
                             [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(pm::TryLoadBitmapFile(saveDialogAnswer).size(), QSize(230, 460));

    saveDialogAnswer = QStringLiteral("C:\\nowhere\\copy.bmp");
    box = BoxShownBy([&] { f.mSavePreview->trigger(); });
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(box.text.contains(QStringLiteral("C:\\nowhere\\copy.bmp")));
    LibraryImports() = saved;
}

namespace {

// The real converter in the program folder, started for real. Installed, the program folder
// is the home folder, whose tools take the suite's paths. The converter's own start (a
// sanitized build, a busy machine) must not outlast the wait.
struct RealConverter {
    explicit RealConverter(const PanelDrive& drive) : home("QOR_HOME", "C:\\prog")
    {
        const QString converter = QCoreApplication::applicationDirPath() + QStringLiteral("/../gbmsize/gbmsize");
        EXPECT_TRUE(QFile::link(converter, drive.host(QStringLiteral("prog/Utils/gbmsize"))));
        drive.write(QStringLiteral("prog/QORConf/brenvik.cfg"),
                    drive.read(QStringLiteral("qor/QORConf/brenvik.cfg")).replace("WaitForPreview=1000", "WaitForPreview=15000"));
    }
    qor::testing::ScopedEnv home;
    os2::ScopedRealSessions real;
};

} // namespace

// A picture the real converter refuses (a TIFF whose directory is cut off) shows, in the
// preview's place, that it cannot be shown.
TEST(InfoPanel, APictureTheConverterRefusesSaysSo)
{
    PanelDrive drive;
    const RealConverter converter(drive);
    drive.write(QStringLiteral("Work/cut.tif"), QByteArray("II*\0\x08\0\0\0", 8));
    PanelWindow w;
    TMainForm& f = w.show();
    w.choose(QStringLiteral("cut.tif"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return f.InfoImage->text() == QStringLiteral("Этот рисунок не может быть показан"); }, 30000))
        << f.InfoImage->text().toStdString();
    EXPECT_TRUE(f.InfoScroll->isVisible());
}

// With the real converter: the preview appears once it has ended, without the window
// sleeping, and a conversion's picture appears in the list.
TEST(InfoPanel, WithTheRealConverter)
{
    PanelDrive drive;
    const RealConverter converter(drive);
    QFile sample(qor::testing::sourceDir() + QStringLiteral("/file-manager/gbmsize/tests/data/sample.gif"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    drive.write(QStringLiteral("Work/sample.gif"), sample.readAll());
    PanelWindow w;
    TMainForm& f = w.show();
    w.choose(QStringLiteral("sample.gif"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pictureShown(); }, 10000));
    EXPECT_EQ(f.InfoImage->geometry(), QRect(22, 2, 186, 186));
    EXPECT_TRUE(QTest::qWaitFor([] { return PreviewFiles().isEmpty(); }, 5000));

    f.mConvert[4]->trigger(); // TIF
    EXPECT_TRUE(QTest::qWaitFor([&] { return drive.exists(QStringLiteral("Work/sample.TIF")); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (int i = 0; i < f.vFiles->GetCount(); ++i)
                if (f.vFiles->GetItem(i)->Text == u"sample.TIF")
                    return true;
            return false;
        },
        10000));

    // Every kind the menu offers is written, those Qt cannot write too; a conversion the
    // converter refuses (a target that is there already) shows the converter's words.
    QString said;
    QString saidCaption;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<qor::TMsgDlg*>(QApplication::activeModalWidget())) {
            said = dlg->LABEL1->text();
            saidCaption = dlg->windowTitle();
            dlg->close();
        }
    });
    answer.start();
    for (QAction* kind : f.mConvert) {
        // sample.GIF would name the source itself: a GIF is made of a copy of the BMP (the
        // menu's first kind, made before).
        const bool gif = kind->text() == u"GIF";
        const QString target = (gif ? QStringLiteral("Work/copy.") : QStringLiteral("Work/sample.")) + kind->text();
        if (drive.exists(target))
            continue;
        if (gif) {
            ASSERT_TRUE(QFile::copy(drive.host(QStringLiteral("Work/sample.BMP")),
                                    drive.host(QStringLiteral("Work/copy.bmp"))));
            w.go(QStringLiteral("C:\\Work\\"));
        }
        w.choose(gif ? QStringLiteral("copy.bmp") : QStringLiteral("sample.gif"));
        kind->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return drive.exists(target); }, 30000)) << target.toStdString();
    }
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    const QByteArray pcx = drive.read(QStringLiteral("Work/sample.PCX"));
    w.choose(QStringLiteral("sample.gif"));
    f.mConvert[3]->trigger(); // PCX again
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 30000)) << "the converter's refusal was not shown";
    EXPECT_EQ(said, QStringLiteral("C:\\Work\\sample.PCX\r\n"
                                   "gbmsize: C:\\Work\\sample.PCX exists already; it is not replaced"));
    EXPECT_EQ(saidCaption, QStringLiteral("Рисунок не преобразован"));
    EXPECT_EQ(drive.read(QStringLiteral("Work/sample.PCX")), pcx);

    // A picture with clear parts made into a kind that keeps none: the new picture is
    // there, on a white background, and the converter's note says so.
    QImage clear(8, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(drive.host(QStringLiteral("Work/clear.png")), "PNG"));
    w.go(QStringLiteral("C:\\Work\\"));
    w.choose(QStringLiteral("clear.png"));
    said.clear();
    f.mConvert[0]->trigger(); // BMP
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 30000)) << "the converter's note was not shown";
    EXPECT_EQ(said, QStringLiteral("C:\\Work\\clear.BMP\r\n"
                                   "gbmsize: C:\\Work\\clear.BMP: прозрачные части положены на белый фон"));
    EXPECT_EQ(saidCaption, QStringLiteral("Рисунок преобразован"));
    EXPECT_EQ(pm::TryLoadBitmapFile(QStringLiteral("C:\\Work\\clear.BMP")).pixel(1, 1), qRgb(255, 255, 255));

    // A PNG is previewed.
    QImage png(40, 20, QImage::Format_RGB32);
    png.fill(Qt::darkCyan);
    ASSERT_TRUE(png.save(drive.host(QStringLiteral("Work/photo.png")), "PNG"));
    w.go(QStringLiteral("C:\\Work\\"));
    w.choose(QStringLiteral("photo.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pictureShown(); }, 10000));
    EXPECT_EQ(f.InfoImage->geometry(), QRect(2, 39, 226, 113));
    EXPECT_EQ(f.InfoImage->pixmap().toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
}

// A converter still at work when the preview is given up is ended then, and so is one still
// at work when the window closes: none is left behind, however long it would take.
TEST(InfoPanel, AConverterThePreviewGaveUpIsEnded)
{
    PanelDrive drive;
    // Stands in for a converter at work on a huge picture: it never ends by itself.
    const QByteArray pidFile = QFile::encodeName(drive.host(QStringLiteral("converter.pid")));
    drive.write(QStringLiteral("prog/Utils/gbmsize"),
                "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 600 >/dev/null 2>&1\n");
    QFile::setPermissions(drive.host(QStringLiteral("prog/Utils/gbmsize")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    os2::ScopedRealSessions real;
    const auto converterStarted = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return drive.read(QStringLiteral("converter.pid")).endsWith('\n'); }, 20000))
            << "the converter never started";
        return drive.read(QStringLiteral("converter.pid")).trimmed().toLongLong();
    };
    for (const char* wait : {"100", "60000"}) {
        SCOPED_TRACE(wait);
        drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"),
                    QByteArray("ShowInfoPanel=1\r\nWaitForPreview=") + wait + "\r\n");
        qint64 pid = 0;
        drive.write(QStringLiteral("converter.pid"), "");
        {
            PanelWindow w;
            w.show();
            w.choose(QStringLiteral("photo.JPG"));
            pid = converterStarted();
            ASSERT_GT(pid, 0);
            // A wait of 100 ms is given up while the window shows; one of a minute, as it closes.
            if (qstrcmp(wait, "100") == 0) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !qor::testing::ProcessRuns(pid); }, 30000))
                    << "the converter the preview gave up still runs";
            }
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !qor::testing::ProcessRuns(pid); }, 30000))
            << "the converter of a closed window still runs";
        if (qor::testing::ProcessRuns(pid))
            kill(pid_t(pid), SIGKILL);
        EXPECT_TRUE(QTest::qWaitFor([] { return PreviewFiles().isEmpty(); }, 5000))
            << PreviewFiles().join(u' ').toStdString();
    }
}

// The real converter on a picture far too large for it (a run-length PCX of 16384 x 16384
// pixels in 25 MB, which took it 3 GiB and most of a minute): while the window would still
// wait for it, it refuses the picture and ends; no preview shows.
TEST(InfoPanel, APictureTooLargeLeavesNoConverterRunning)
{
    PanelDrive drive;
    const QString converter = QCoreApplication::applicationDirPath() + QStringLiteral("/../gbmsize/gbmsize");
    ASSERT_TRUE(QFile::link(converter, drive.host(QStringLiteral("prog/Utils/gbmsize"))));
    // Installed, the program folder is the home folder, whose tools take the suite's paths.
    drive.write(QStringLiteral("prog/QORConf/brenvik.cfg"), "ShowInfoPanel=1\r\nWaitForPreview=120000\r\n");
    qor::testing::ScopedEnv home("QOR_HOME", "C:\\prog");
    drive.write(QStringLiteral("Work/huge.pcx"), gbmsize::testing::RunLengthPcx(16384, 16384));
    os2::ScopedRealSessions real;
    PanelWindow w;
    w.show();
    w.choose(QStringLiteral("huge.pcx"));
    const auto converters = [] {
        int running = 0;
        for (const qint64 pid : qor::testing::ChildrenNamed(getpid(), QStringLiteral("gbmsize")))
            running += qor::testing::ProcessRuns(pid) ? 1 : 0;
        return running;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return converters() == 0 && PreviewFiles().isEmpty(); }, 30000))
        << converters() << " converters still run; preview files: " << PreviewFiles().join(u' ').toStdString();
    EXPECT_FALSE(w.pictureShown());
}
