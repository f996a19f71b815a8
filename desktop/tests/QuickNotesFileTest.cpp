/*
 * Tests the quick-notes file round trip. WriteQuickNotes writes the lines with CRLF endings and,
 * when the panel was showing, a last ";-)" marker line. ReadQuickNotes reads the lines back with
 * the file's encoding, and TakeNotesMarker removes the marker and reports whether it was there.
 * The cases check that writing, reading and taking the marker give back the lines and the
 * visibility, that only an exact marker line counts, and that a file in another code page is
 * rewritten byte for byte.
 */
#include "desktop/QuickNotesFile.h"

#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace wex;
using qor::testing::TempDrive;

TEST(QuickNotesFile, TheMarkerSaysThePanelWasShowing)
{
    TempDrive drive;
    const QString path = QStringLiteral("C:\\qor\\root\\Home\\quicknotes.txt");
    drive.mkdir(QStringLiteral("qor/root/Home"));
    // Each case pairs lines and visibility with the exact bytes expected on disk. No lines while
    // hidden gives an empty file, and blank lines survive as bare CRLF.
    const struct {
        QStringList lines;
        bool visible;
        QByteArray file;
    } cases[] = {
        {{"a", "b"}, true, "a\r\nb\r\n;-)\r\n"},
        {{"a", "b"}, false, "a\r\nb\r\n"},
        {{}, true, ";-)\r\n"},
        {{}, false, ""},
        {{"", "x", ""}, false, "\r\nx\r\n\r\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(WriteQuickNotes(path, c.lines, c.visible, os2::TextEncoding::Utf8), os2::NO_ERROR);
        EXPECT_EQ(drive.read(QStringLiteral("qor/root/Home/quicknotes.txt")), c.file);
        TQuickNotes notes;
        ASSERT_EQ(ReadQuickNotes(path, &notes), ReadResult::Read);
        EXPECT_EQ(TakeNotesMarker(&notes.lines), c.visible);
        EXPECT_EQ(notes.lines, c.lines);
    }
}

TEST(QuickNotesFile, OnlyTheFirstExactMarkerIsTaken)
{
    // Only the first exact marker goes, wherever it stands. Markers with blanks and other faces
    // stay.
    const struct {
        QStringList before;
        bool taken;
        QStringList after;
    } cases[] = {
        {{"a", ";-)", "b", ";-)"}, true, {"a", "b", ";-)"}},
        {{";-) ", " ;-)", ";-(", ";)"}, false, {";-) ", " ;-)", ";-(", ";)"}},
        {{}, false, {}},
    };
    for (const auto& c : cases) {
        QStringList lines = c.before;
        EXPECT_EQ(TakeNotesMarker(&lines), c.taken);
        EXPECT_EQ(lines, c.after);
    }
}

TEST(QuickNotesFile, LongLinesStayWholeAndTheCodePageIsKept)
{
    TempDrive drive;
    const QString path = QStringLiteral("C:\\notes.txt");
    // A 400-byte line, a line in a single-byte code page, then the marker. Reading must detect
    // Ibm866 and keep the long line whole, and writing back in that encoding must give the same
    // bytes.
    const QByteArray cp866 = QByteArray(400, 'x') + "\r\n\x8f\xe0\xa8\xa2\xa5\xe2\r\n;-)\r\n";
    drive.write(QStringLiteral("notes.txt"), cp866);
    TQuickNotes notes;
    ASSERT_EQ(ReadQuickNotes(path, &notes), ReadResult::Read);
    EXPECT_EQ(notes.encoding, os2::TextEncoding::Ibm866);
    EXPECT_EQ(notes.lines, (QStringList{QString(400, u'x'), QStringLiteral("Привет"), QStringLiteral(";-)")}));
    ASSERT_TRUE(TakeNotesMarker(&notes.lines));
    ASSERT_EQ(WriteQuickNotes(path, notes.lines, true, notes.encoding), os2::NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("notes.txt")), cp866);
    // A path with no file reports Missing, not an error.
    EXPECT_EQ(ReadQuickNotes(QStringLiteral("C:\\none.txt"), &notes), ReadResult::Missing);
}
