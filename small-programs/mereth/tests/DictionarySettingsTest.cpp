/*
 * Tests the settings file and the clamping of a window's place onto the screen. Each file case
 * starts from a program folder without the file, puts the given bytes (or none), and compares what
 * is read with the expected settings, so missing, short or malformed lines show their defaults. A
 * written file is compared byte for byte with its CR LF form and then read back. PullOntoScreen is
 * checked against a 1024 x 768 screen with the bar's 255 x 75 size.
 */
#include "small-programs/mereth/DictionarySettings.h"

#include "small-programs/mereth/tests/MerethTestSupport.h"

using namespace mereth;
using mereth_testing::ProgramFolder;

namespace {

class DictionarySettingsTest : public mereth_testing::ProgramFolderTest {};

} // namespace

TEST_F(DictionarySettingsTest, FourNumberedLines)
{
    const struct {
        const char* name;
        std::optional<QByteArray> file;
        TDictionarySettings settings;
    } cases[] = {
        {"compact bar, auto search", "0\r\n0\r\n1\r\n1\r\n", {{0, 0}, true, true}},
        {"only 1 switches auto search on", "10\r\n20\r\n2\r\n0\r\n", {{10, 20}, false, false}},
        {"any mode but 0 is the bar", "10\r\n20\r\n0\r\n-3\r\n", {{10, 20}, false, true}},
        {"blanks, no number, short", " 15 \nabc\n1", {{15, 0}, true, false}},
        {"empty", "", {}},
        {"no file", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first keeps a case without a file from reading the one the case before
        // it wrote.
        QFile::remove(drive.host(QStringLiteral("prog/mereth.cfg")));
        if (c.file)
            Put(SettingsFileName, *c.file);
        EXPECT_EQ(ReadDictionarySettings(ProgramFolder + SettingsFileName), c.settings);
    }
}

TEST_F(DictionarySettingsTest, WrittenWithCrLfAndReadBack)
{
    const TDictionarySettings settings{{12, -34}, true, false};
    ASSERT_EQ(WriteDictionarySettings(ProgramFolder + SettingsFileName, settings), os2::NO_ERROR);
    EXPECT_EQ(Read(SettingsFileName), QByteArray("12\r\n-34\r\n1\r\n0\r\n"));
    EXPECT_EQ(ReadDictionarySettings(ProgramFolder + SettingsFileName), settings);
    // A path whose folder does not exist must make the write return some error other than
    // NO_ERROR.
    EXPECT_NE(WriteDictionarySettings(QStringLiteral("C:\\missing\\mereth.cfg"), settings), os2::NO_ERROR);
}

TEST(PullOntoScreen, KeepsTheWholeWindowOnTheScreen)
{
    const QSize screen(1024, 768);
    const QSize bar(255, 75);
    const struct {
        TScreenMargins place;
        QSize outer;
        TScreenMargins expected;
    } cases[] = {
        {{100, 50}, bar, {100, 50}},
        {{0, 0}, bar, {0, 0}},
        {{-40, -5}, bar, {0, 0}},
        {{5000, 900}, bar, {1024 - 255, 768 - 75}},
        {{1024 - 255, 768 - 75}, bar, {1024 - 255, 768 - 75}},
        // Larger than the screen: its top left corner stays on it.
        {{10, 10}, QSize(1200, 900), {1024 - 1200, 768 - 900}},
    };
    // Each margin is clamped between zero and the screen size less the window's outer size. A
    // place of 5000, 900 gives 1024 - 255 = 769 and 768 - 75 = 693. For the 1200 x 900 window
    // those upper bounds are -176 and -132, and they win over zero, so the top left corner stays
    // at the screen's top left.
    for (const auto& c : cases)
        EXPECT_EQ(PullOntoScreen(c.place, c.outer, screen), c.expected)
            << c.place.RightMargin << " " << c.place.Bottom;
}
