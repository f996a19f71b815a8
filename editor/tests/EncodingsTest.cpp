// The encoding a text is read in: found from its bytes, chosen again by the user, and what
// a save in another encoding writes.
#include "editor/tests/EditorFilesTestSupport.h"
#include "platform/testing/TempDrive.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace editor;
using editor::testing::AskingModel;
using qor::testing::TempDrive;

namespace {

// Texts of other code pages show as they were written, the file named in its encoding, and
// the text counts as unchanged.
TEST(Encodings, ATextIsReadInTheEncodingItWasWrittenIn)
{
    TempDrive drive;
    const struct {
        const char* name;
        QString text;
        os2::TextEncoding written;
        os2::TextEncoding read; // an encoding that gives the same text
    } files[] = {
        {"LATIN1", u"Café\nLe café est une boisson préparée à partir des graines torréfiées.\n"_qs,
         os2::TextEncoding::Iso8859_1, os2::TextEncoding::Iso8859_1},
        {"CP1251", u"Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n"_qs, os2::TextEncoding::Cp1251,
         os2::TextEncoding::Cp1251},
        {"SJIS", u"日本語の文章です。\n東京は日本の首都です。\n"_qs, os2::TextEncoding::ShiftJis,
         os2::TextEncoding::ShiftJis},
        {"JIS", u"日本語の文章です。\n東京は日本の首都です。\n"_qs, os2::TextEncoding::Iso2022Jp,
         os2::TextEncoding::Iso2022Jp},
        {"UTF16", u"Größe\r\nПривет\r\n"_qs, os2::TextEncoding::Utf16LeBom, os2::TextEncoding::Utf16LeBom},
        {"ASCII", u"plain\n"_qs, os2::TextEncoding::Utf8, os2::TextEncoding::Utf8},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = QStringLiteral("T/%1.TXT").arg(QLatin1String(f.name));
        drive.write(path, os2::EncodingPreamble(f.written) + os2::EncodeText(f.text, f.written));
        AskingModel m;
        ASSERT_TRUE(m.LoadFromFile(QStringLiteral("C:\\T\\%1.TXT").arg(QLatin1String(f.name))));
        EXPECT_EQ(m.Text().join(u'\n'), f.text.split(QRegularExpression(QStringLiteral("\r?\n"))).join(u'\n'));
        EXPECT_EQ(m.ReadEncoding, f.read);
        EXPECT_TRUE(m.WritesEncodingRead());
        EXPECT_FALSE(m.Modified);
        // Written back as read.
        ASSERT_TRUE(m.Save());
        EXPECT_EQ(drive.read(path), os2::EncodingPreamble(f.written) + os2::EncodeText(f.text, f.written));
    }
}

// A German text in the DOS code page reads as another Latin code page; reopened in CP437 it
// shows its letters, and is saved in CP437. A text with changes is asked about first.
TEST(Encodings, AMisreadTextReopenedInItsEncodingShowsItsText)
{
    TempDrive drive;
    const QString text = u"Grüße aus München! Der Bär läuft über die Straße und frißt Äpfel."_qs;
    const QByteArray bytes = os2::EncodeText(text, os2::TextEncoding::Cp437) + "\r\n";
    drive.write(QStringLiteral("G/DOS.TXT"), bytes);
    const QString name = QStringLiteral("C:\\G\\DOS.TXT");
    AskingModel m;
    ASSERT_TRUE(m.LoadFromFile(name));
    ASSERT_NE(m.Text().front(), text);

    ASSERT_TRUE(m.ReopenWithEncoding(os2::TextEncoding::Cp437));
    EXPECT_EQ(m.Text(), (QStringList{text, QString()}));
    EXPECT_EQ(m.ReadEncoding, os2::TextEncoding::Cp437);
    EXPECT_FALSE(m.Modified);
    EXPECT_TRUE(m.questions.empty());

    // A change: "Back" keeps it, "Reopen" reads the file again.
    m.ReplaceLine(2, u"mine");
    m.answers = {anCancel};
    EXPECT_FALSE(m.ReopenWithEncoding(os2::TextEncoding::Cp850));
    EXPECT_EQ(m.Text(), (QStringList{text, u"mine"_qs}));
    EXPECT_EQ(m.ReadEncoding, os2::TextEncoding::Cp437);
    m.answers = {anYes};
    EXPECT_TRUE(m.ReopenWithEncoding(os2::TextEncoding::Cp850));
    EXPECT_EQ(m.Text(), (QStringList{text, QString()}));
    EXPECT_EQ(m.ReadEncoding, os2::TextEncoding::Cp850);
    EXPECT_EQ(m.Asked(), (QStringList{QStringLiteral("reopen in CP850: ") + name,
                                      QStringLiteral("reopen in CP850: ") + name}));

    // Saved in the encoding it was reopened in: the file is as it was.
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(drive.read(QStringLiteral("G/DOS.TXT")), bytes);

    // A text never saved has no file to read again.
    AskingModel fresh;
    EXPECT_FALSE(fresh.ReopenWithEncoding(os2::TextEncoding::Cp437));
}

// A character the Latin-1 file cannot hold: the question names Latin-1, and "Save in UTF-8"
// writes every letter as the window shows it, é as UTF-8 é.
TEST(Encodings, SavingInUtf8WritesTheTextAsRead)
{
    TempDrive drive;
    drive.write(QStringLiteral("L/CAFE.TXT"), "Caf\xE9\nna\xEFve\n");
    const QString name = QStringLiteral("C:\\L\\CAFE.TXT");
    AskingModel m;
    ASSERT_TRUE(m.LoadFromFile(name));
    EXPECT_EQ(m.Text(), (QStringList{u"Café"_qs, u"naïve"_qs, QString()}));
    m.ReplaceLine(2, u"naïve ж");
    m.answers = {anYes};
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(m.Asked(), QStringList{QStringLiteral("ISO-8859-1 lacks U+0436 at 2:7: ") + name});
    EXPECT_EQ(drive.read(QStringLiteral("L/CAFE.TXT")), QByteArray("Caf\xC3\xA9\nna\xC3\xAFve \xD0\xB6\n"));
    EXPECT_EQ(m.ReadEncoding, os2::TextEncoding::Utf8);
    EXPECT_EQ(m.Encoding, os2::TextEncoding::Utf8);
}

// A UTF-16 file read without its byte-order mark and saved in the other byte order chosen
// anew gets that order's mark, and keeps it at the next save.
TEST(Encodings, AUtf16EncodingChosenAtASaveGetsItsMark)
{
    using os2::TextEncoding;
    const struct {
        TextEncoding read;
        TextEncoding saved;
    } cases[] = {
        {TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom},
        {TextEncoding::Utf16BeBom, TextEncoding::Utf16LeBom},
    };
    const QString name = QStringLiteral("C:\\U\\WIDE.TXT");
    for (const auto& c : cases) {
        SCOPED_TRACE(os2::EncodingName(c.saved).toStdString());
        TempDrive drive;
        drive.write(QStringLiteral("U/WIDE.TXT"), os2::EncodeText(u"Größe\nПривет\n"_qs, c.read));
        AskingModel m;
        ASSERT_TRUE(m.LoadFromFile(name));
        ASSERT_TRUE(m.ReopenWithEncoding(c.read));
        for (const QStringView line : {u"one", u"two"}) {
            m.ReplaceLine(1, line);
            m.Encoding = c.saved;
            ASSERT_TRUE(m.Save());
            EXPECT_EQ(drive.read(QStringLiteral("U/WIDE.TXT")),
                      os2::EncodingPreamble(c.saved) + os2::EncodeText(m.Text().join(u'\n'), c.saved));
        }
    }
}

} // namespace
