// The frame's rules without windows: the command-line name, file-name parts, the breaking of
// long lines and the settings file.
#include "editor/frame/EditorFrameRules.h"
#include "editor/frame/ChosenEncodings.h"
#include "editor/core/EditorModel.h"
#include "platform/os/EncodingDetection.h"
#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "editor/frame/Vx3Settings.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace editor;

TEST(FrameRules, CommandLineFileName)
{
    struct Case {
        QStringList parameters;
        QString name;
    } cases[] = {
        {{QStringLiteral("\"C:\\My"), QStringLiteral("Texts\\a.txt\"")}, QStringLiteral("C:\\My Texts\\a.txt")},
        {{QStringLiteral("a.txt")}, QStringLiteral("a.txt")},
        {{QStringLiteral("a\"b\".txt")}, QStringLiteral("a\"b\".txt")},
        {{QStringLiteral("\"\"x\"\"")}, QStringLiteral("\"x\"")},
        {{}, QString()},
        // Never cut: the editor refuses a name it cannot hold rather than open another file.
        {{QString(300, QLatin1Char('x'))}, QString(300, QLatin1Char('x'))},
        {{QStringLiteral("\"C:\\a"), QString(300, QLatin1Char('b')) + u'"'}, QStringLiteral("C:\\a ") + QString(300, QLatin1Char('b'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineFileName(c.parameters), c.name) << c.parameters.join(u'|').toStdString();
}

TEST(FrameRules, FolderExtensionAndWrapping)
{
    struct Case {
        QString name;
        QString folder;
        QString extension;
        bool wraps;
    } cases[] = {
        {QStringLiteral("D:\\TXT\\A.TXT"), QStringLiteral("D:\\TXT\\"), QStringLiteral(".txt"), true},
        {QStringLiteral("x.cfg"), QString(), QStringLiteral(".cfg"), false},
        {QStringLiteral("C:x.CFG"), QStringLiteral("C:"), QStringLiteral(".cfg"), false},
        {QStringLiteral("C:\\config.SYS"), QStringLiteral("C:\\"), QStringLiteral(".sys"), false},
        {QStringLiteral("A.RTF.TXT"), QString(), QStringLiteral(".txt"), true},
        {QStringLiteral("C:\\A.RTF"), QStringLiteral("C:\\"), QStringLiteral(".rtf"), true},
        {QStringLiteral("C:\\NOEXT"), QStringLiteral("C:\\"), QString(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderPart(c.name), c.folder) << c.name.toStdString();
        EXPECT_EQ(ExtensionOf(c.name), c.extension) << c.name.toStdString();
        EXPECT_EQ(WrapsOnOpening(c.name), c.wraps) << c.name.toStdString();
    }
}

TEST(FrameRules, TheFrameTitleNamesTheActiveWindowsFile)
{
    const QString caption = QStringLiteral("Editor/2");
    const QString docs = QStringLiteral("C:\\docs\\");
    const struct Case {
        QString windowCaption;
        QString fileName;
        bool maximizedShown;
        QString title;
    } cases[] = {
        {QString(), QString(), false, caption},
        {QString(), QString(), true, caption},
        {docs + QStringLiteral("a.txt"), docs + QStringLiteral("a.txt"), true, QStringLiteral("Editor/2 - [C:\\docs\\a.txt]")},
        {docs + QStringLiteral("a.txt"), docs + QStringLiteral("a.txt"), false, QStringLiteral("a.txt - Editor/2")},
        {QStringLiteral("Untitled.txt"), QStringLiteral("Untitled.txt"), false, QStringLiteral("Untitled.txt - Editor/2")},
        {QStringLiteral("D:README"), QStringLiteral("D:README"), false, QStringLiteral("README - Editor/2")},
        // Incremental search shows its text as the window's caption; the file keeps its name.
        {QStringLiteral("Search: ab"), docs + QStringLiteral("a.txt"), false, QStringLiteral("a.txt - Editor/2")},
        {QStringLiteral("Search: ab"), docs + QStringLiteral("a.txt"), true, QStringLiteral("Editor/2 - [Search: ab]")},
        // A byte that is not UTF-8 is shown as "\xFF", whose "\" is no folder's end.
        {docs + QStringLiteral("bad\\xFF.txt"), os2::HostNameFromBytes("C:\\docs\\bad\xff.txt"), false,
         QStringLiteral("bad\\xFF.txt - Editor/2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameTitle(caption, c.windowCaption, c.fileName, c.maximizedShown), c.title)
            << c.windowCaption.toStdString() << (c.maximizedShown ? " maximised" : "");
}

TEST(FrameRules, LongLinesBreakAfterTheFirstBreakCharacterFromColumn71)
{
    const QString blank75 = QString(74, QLatin1Char('a')) + QLatin1Char(' ') + QString(15, QLatin1Char('b'));
    const QString noBreak = QString(100, QLatin1Char('c'));
    const QString semicolons = QString(72, QLatin1Char('d')) + QLatin1Char(';') + QString(90, QLatin1Char('e')) + u';'
                               + QStringLiteral("fff");
    struct Case {
        QString line;
        QStringList lines;
    } cases[] = {
        {blank75, {QString(74, QLatin1Char('a')), QString(15, QLatin1Char('b'))}},
        // No break character: the line stays whole and no empty line follows it.
        {noBreak, {noBreak}},
        {QString(80, QLatin1Char('x')), {QString(80, QLatin1Char('x'))}},
        // The lower part is broken again while it is longer than 80 characters.
        {semicolons, {QString(72, QLatin1Char('d')) + u';', QString(90, QLatin1Char('e')) + u';', QStringLiteral("fff")}},
    };
    for (const Case& c : cases) {
        TEditorModel m;
        m.SetLineText(m.FirstLine(), c.line);
        m.InsertLineAfter(m.FirstLine(), QStringLiteral("short"));
        m.CaretPos = {2, 3};
        m.CaretLine = m.LineNodeOf(2);
        m.SetModified(false);
        const auto text = [&m] {
            QStringList lines;
            for (int i = 1; i <= m.LineCount(); ++i)
                lines << m.GetLineText(i);
            return lines;
        };
        WRAPGRATER80(m);
        EXPECT_EQ(text(), c.lines + QStringList{QStringLiteral("short")}) << c.line.toStdString();
        EXPECT_EQ(m.CaretPos, (TTextPos{1, 1}));
        // A broken text differs from its file; one undo gives the lines as they were.
        const bool broken = c.lines.size() > 1;
        EXPECT_EQ(m.Modified, broken);
        EXPECT_EQ(m.UndoList.Count(), broken ? 1 : 0);
        m.Undo();
        EXPECT_EQ(text(), (QStringList{c.line, QStringLiteral("short")}));
        EXPECT_FALSE(m.Modified);
        m.Redo();
        EXPECT_EQ(text(), c.lines + QStringList{QStringLiteral("short")});
    }
}

TEST(FrameRules, HelpFilesInTheirOrder)
{
    const std::vector<THelpCandidate> c = HelpCandidates(QStringLiteral("c:\\qor"));
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].FileName, QStringLiteral("c:\\qor\\Help\\Vx3.inf"));
    EXPECT_EQ(c[0].Viewer, QStringLiteral("view.exe"));
    EXPECT_EQ(c[1].FileName, QStringLiteral("c:\\qor\\qor_help_ru.inf"));
    EXPECT_EQ(c[2].FileName, QStringLiteral("c:\\qor\\qor_help_en.inf"));
    EXPECT_EQ(c[3].FileName, QStringLiteral("c:\\qor\\readme_ru.txt"));
    EXPECT_EQ(c[3].Viewer, QStringLiteral("e.exe"));
    EXPECT_EQ(c[4].FileName, QStringLiteral("c:\\qor\\readme_en.txt"));
}

// ---- vx3.cfg ------------------------------------------------------------------------------------

TEST(Vx3Settings, TwelveLinesWrittenAndReadBack)
{
    qor::testing::TempDrive drive;
    TVx3Settings s;
    s.Top = 40;
    s.Left = 30;
    s.Width = 600;
    s.Height = 500;
    s.BtnBar = false;
    s.Status = true;
    s.WordWrap2 = false;
    s.BgColor = 0x00FFFF;
    s.FgColor = int32_t(0x80000008u); // the system's window text colour
    s.FontFace = QStringLiteral("System VIO");
    s.FontSize = 14;
    ASSERT_EQ(WriteVx3Settings(QStringLiteral("C:\\vx3.cfg"), s), os2::NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("vx3.cfg")),
              QByteArray("//Configuration of Vx3.exe\r\n40\r\n30\r\n600\r\n500\r\nFALSE\r\nTRUE\r\nFALSE\r\n"
                         "65535\r\n-2147483640\r\nSystem VIO\r\n14\r\n"));

    TVx3Settings back;
    ASSERT_TRUE(ReadVx3Settings(QStringLiteral("C:\\vx3.cfg"), back));
    EXPECT_EQ(back.Top, 40);
    EXPECT_EQ(back.Left, 30);
    EXPECT_EQ(back.Width, 600);
    EXPECT_EQ(back.Height, 500);
    EXPECT_FALSE(back.BtnBar);
    EXPECT_TRUE(back.Status);
    EXPECT_FALSE(back.WordWrap2);
    EXPECT_EQ(back.BgColor, 0x00FFFF);
    EXPECT_EQ(back.FgColor, int32_t(0x80000008u));
    EXPECT_EQ(back.FontFace, QStringLiteral("System VIO"));
    EXPECT_EQ(back.FontSize, 14);

    TVx3Settings none;
    EXPECT_FALSE(ReadVx3Settings(QStringLiteral("C:\\missing.cfg"), none));
}

TEST(Vx3Settings, ValuesThatLeaveTheStartValues)
{
    qor::testing::TempDrive drive;
    struct Case {
        const char* file;
        TVx3Settings expected; // read over the start values below
    };
    TVx3Settings start;
    start.Top = 7;
    start.Left = 8;
    start.Width = 492;
    start.Height = 392;
    start.FontFace = QStringLiteral("WarpSans");
    start.FontSize = 9;
    auto with = [&](auto change) {
        TVx3Settings s = start;
        change(s);
        return s;
    };
    // A line 8 of TRUE: long lines are broken on opening (off at the start).
    const TVx3Settings wraps = with([](TVx3Settings& s) { s.WordWrap2 = true; });
    const Case cases[] = {
        // A width of 100 is ignored, 101 applied; a left position of 0 is ignored.
        {"x\r\n5\r\n0\r\n100\r\n101\r\n", with([](TVx3Settings& s) { s.Top = 5; s.Height = 101; })},
        // Negative sizes and "$" numbers.
        {"x\r\n$10\r\n-20\r\n-5\r\n-300\r\n", with([](TVx3Settings& s) { s.Top = 16; s.Left = -20; })},
        // Only "true" and "false" in any letter case say something of a flag.
        {"x\r\n\r\n\r\n\r\n\r\nFaLsE\r\nno\r\n0\r\n", with([](TVx3Settings& s) { s.BtnBar = false; })},
        {"x\r\n\r\n\r\n\r\n\r\n\r\nfalse \r\nTrue\r\n", wraps},
        {"x\r\n\r\n\r\n\r\n\r\n\r\n\r\nyes\r\n", start},
        // Colours: missing, no number, or no colour at all keep the start values.
        {"x\r\n0\r\n0\r\n0\r\n0\r\nTRUE\r\nTRUE\r\nTRUE\r\n", wraps},
        {"x\r\n0\r\n0\r\n0\r\n0\r\nTRUE\r\nTRUE\r\nTRUE\r\nred\r\n-5\r\n", wraps},
        {"x\r\n0\r\n0\r\n0\r\n0\r\nTRUE\r\nTRUE\r\nTRUE\r\n16777216\r\n255\r\n",
         with([](TVx3Settings& s) { s.WordWrap2 = true; s.FgColor = 255; })},
        {"x\r\n0\r\n0\r\n0\r\n0\r\nTRUE\r\nTRUE\r\nTRUE\r\n0\r\n-2147483643\r\n",
         with([](TVx3Settings& s) { s.WordWrap2 = true; s.BgColor = 0; s.FgColor = int32_t(0x80000005u); })},
        // A font needs both a face and a size.
        {"x\r\n0\r\n0\r\n0\r\n0\r\nTRUE\r\nTRUE\r\nFALSE\r\n0\r\n0\r\nCourier\r\n", with([](TVx3Settings& s) {
             s.BgColor = 0;
             s.FgColor = 0;
         })},
        {"x\r\n0\r\n0\r\n0\r\n0\r\nTRUE\r\nTRUE\r\nFALSE\r\n0\r\n0\r\nCourier\r\n12\r\n", with([](TVx3Settings& s) {
             s.BgColor = 0;
             s.FgColor = 0;
             s.FontFace = QStringLiteral("Courier");
             s.FontSize = 12;
         })},
    };
    for (const Case& c : cases) {
        drive.write(QStringLiteral("vx3.cfg"), c.file);
        TVx3Settings s = start;
        ASSERT_TRUE(ReadVx3Settings(QStringLiteral("C:\\vx3.cfg"), s));
        EXPECT_EQ(Vx3Lines(s), Vx3Lines(c.expected)) << QByteArray(c.file).replace("\r\n", "|").constData();
    }
}

// ---- the encodings chosen last -----------------------------------------------------------------

// A choice of encoding outlives the run it was made in: after a restart (the process's leaning
// forgotten, the file read again) a short KOI8-R text that only a leaning to it tells is read
// in it. The file keeps the latest four, the latest first.
TEST(ChosenEncodings, AChoiceSurvivesARestartAndLeansTheReading)
{
    qor::testing::TempDrive drive;
    const QString file = QStringLiteral("C:\\vx3enc.cfg");
    const qor::testing::ScopedEnv locale("LC_ALL", "C"); // no leaning of the locale's own
    const QByteArray word = os2::EncodeText(u"x = \"да\"\n"_qs, os2::TextEncoding::Koi8R);
    os2::SetPreferredEncodings({});
    EXPECT_NE(os2::DetectEncoding(word), os2::TextEncoding::Koi8R) << "told without the choice";

    for (const os2::TextEncoding e : {os2::TextEncoding::Cp1251, os2::TextEncoding::Cp1252, os2::TextEncoding::Cp737,
                                      os2::TextEncoding::Iso8859_2, os2::TextEncoding::Koi8R})
        EXPECT_EQ(RememberChosenEncoding(file, e), os2::NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("vx3enc.cfg")), QByteArray("KOI8-R\r\nISO-8859-2\r\nCP737\r\nWindows-1252\r\n"));

    os2::SetPreferredEncodings({}); // a new run
    RecallChosenEncodings(file);
    EXPECT_EQ(os2::PreferredEncodings(), (QList<os2::TextEncoding>{os2::TextEncoding::Koi8R, os2::TextEncoding::Iso8859_2,
                                                                    os2::TextEncoding::Cp737, os2::TextEncoding::Cp1252}));
    EXPECT_EQ(os2::DetectEncoding(word), os2::TextEncoding::Koi8R);

    os2::SetPreferredEncodings({});
}

// What another hand put in the file is read for what it can be, and no more: unknown names and
// repeats are passed over, at most four are taken; what is no regular file gives none.
TEST(ChosenEncodings, TheFileIsReadForWhatItCanBe)
{
    qor::testing::TempDrive drive;
    const struct {
        const char* what;
        QByteArray contents;
        QList<os2::TextEncoding> chosen;
    } cases[] = {
        {"empty", "", {}},
        {"unknown names and repeats", "nonsense\nKOI8-R\r\n\nkoi8-r\n  CP1251  \n",
         {os2::TextEncoding::Koi8R, os2::TextEncoding::Cp1251}},
        {"more than four", "CP437\nCP850\nCP737\nCP1250\nCP1254\nCP1251\n",
         {os2::TextEncoding::Cp437, os2::TextEncoding::Cp850, os2::TextEncoding::Cp737, os2::TextEncoding::Cp1250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.write(QStringLiteral("vx3enc.cfg"), c.contents);
        EXPECT_EQ(ReadChosenEncodings(QStringLiteral("C:\\vx3enc.cfg")), c.chosen);
    }
    EXPECT_TRUE(ReadChosenEncodings(QStringLiteral("C:\\missing.cfg")).isEmpty());
    ASSERT_TRUE(QDir().mkdir(drive.host(QStringLiteral("folder.cfg"))));
    EXPECT_TRUE(ReadChosenEncodings(QStringLiteral("C:\\folder.cfg")).isEmpty());
}
