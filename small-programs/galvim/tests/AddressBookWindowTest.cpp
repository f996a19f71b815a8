#include "small-programs/galvim/AddressBookFile.h"
#include "small-programs/galvim/AddressBookWindow.h"
#include "small-programs/galvim/SettingsDialog.h"
#include "small-programs/galvim/StringGrid.h"

#include "small-programs/galvim/tests/SampleBooks.h"

#include "controls/XplorBtn.h"
#include "platform/os/TextCodec.h"
#include "platform/pm/SessionEnd.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/OtherWriter.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <csignal>
#include <sys/stat.h>

using namespace galvim;
using galvim_testing::twoRecords;
using qor::testing::AsUnprivilegedUser;
using qor::testing::ForEachModal;
using qor::testing::PrivateXServer;
using qor::testing::TempDrive;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

// A book of `count` records, each telephone number its record's number.
QByteArray LargeBook(int count)
{
    QByteArray book = QByteArray::number(count) + "\r\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        book += "Person " + n + "\r\n    p" + n + "@example.org\r\n    " + n + "\r\n    note " + n + "\r\n";
    }
    return book;
}

QString ShownText(QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(u'\n');
}

class AddressBook : public ::testing::Test {
protected:
    void SetUp() override { drive.mkdir(QStringLiteral("prog")); }

    TForm1& start()
    {
        form = std::make_unique<TForm1>(QStringLiteral("C:\\prog\\"));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }

    // The records as the grid shows them, row by row.
    QVector<TRecord> shown() const
    {
        QVector<TRecord> rows;
        for (int row = 1; row < form->grid1->RowCount(); ++row) {
            TRecord r;
            for (int col = 1; col <= 4; ++col)
                r[col - 1] = form->grid1->Cells(col, row);
            rows << r;
        }
        return rows;
    }

    QByteArray file(const char* name) const { return drive.read(QStringLiteral("prog/") + QLatin1String(name)); }

    TempDrive drive;
    std::unique_ptr<TForm1> form;
};

const TRecord ann{"Ann", "ann@example.org", "123", "friend"};
const TRecord bob{"Bob", "bob@example.org", "456", ""};
const TRecord none{};

} // namespace

TEST_F(AddressBook, AFreshHomeShowsTwoEmptyRowsAndTheFirstCloseWritesTheBuiltInTexts)
{
    TForm1& f = start();
    EXPECT_EQ(f.grid1->RowCount(), 3);
    EXPECT_EQ(shown(), (QVector<TRecord>{none, none}));
    EXPECT_EQ(f.Texts(), DesignTexts());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Адресная Книга"));
    EXPECT_EQ(f.bSave->toolTip(), QStringLiteral("Сохранить измененных людей"));
    EXPECT_EQ(f.grid1->Cells(1, 0), QStringLiteral("Ф.И.О."));
    EXPECT_FALSE(drive.exists(QStringLiteral("prog/vemlo.cfg")));

    WithoutModal([&] { EXPECT_TRUE(f.close()); });
    EXPECT_EQ(file("vemlo.cfg"),
              QStringLiteral("Адресная Книга\r\nДобавить запись\r\nУдалить запись\r\nСохранить измененных людей\r\n"
                             "Отбросить изменения\r\nНастройка программы\r\nВыход (без сохранения)\r\n"
                             "Люди, знакомые и прочие существа:\r\nО программе\r\nФ.И.О.\r\ne-Mail\r\nтелефон\r\n"
                             "доп. сведения\r\n")
                  .toUtf8());
    EXPECT_FALSE(drive.exists(QStringLiteral("prog/galvim.txt")));
}

TEST_F(AddressBook, SavesTwoRecordsByteForByte)
{
    TForm1& f = start();
    const TRecord records[] = {{"Ann Lee", "ann@example.org", "+7 123 45", "met in Tver"}, {"Bob", "", "", ""}};
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 4; ++col)
            f.grid1->SetCells(col, row, records[row - 1][col - 1]);
    WithoutModal([&] { EXPECT_TRUE(f.bSaveOnClick()); });
    EXPECT_EQ(file("galvim.txt"), QByteArray("2\r\n"
                                             "Ann Lee\r\n    ann@example.org\r\n    +7 123 45\r\n    met in Tver\r\n"
                                             "Bob\r\n    \r\n    \r\n    \r\n"));
}

TEST_F(AddressBook, LoadsEveryRecordAndLeavesCountedRowsEmpty)
{
    drive.write(QStringLiteral("prog/galvim.txt"), "5\r\nAnn\r\n    ann@example.org\r\n    123\r\n    friend\r\n"
                                                   "Bob\r\n    bob@example.org\r\n    456\r\n    \r\n");
    TForm1& f = start();
    EXPECT_EQ(shown(), (QVector<TRecord>{ann, bob, none, none, none}));
    EXPECT_EQ(f.grid1->Row(), 1);

    drive.write(QStringLiteral("prog/galvim.txt"), "1\r\nAnn\r\n    ann@example.org\r\n    123\r\n    friend\r\n"
                                                   "Bob\r\n    bob@example.org\r\n    456\r\n    \r\n");
    f.bDiscardOnClick();
    EXPECT_EQ(shown(), (QVector<TRecord>{ann, bob}));
    // What was loaded is what the next Save writes: no record is lost.
    ASSERT_TRUE(f.bSaveOnClick());
    EXPECT_EQ(file("galvim.txt"), twoRecords);
}

TEST_F(AddressBook, AnOldCodePageFileSurvivesItsFirstSave)
{
    const QByteArray ibm866 = "1\r\n\x88\xa2\xa0\xad\r\n    ivan@example.org\r\n    \r\n    \xa4\xe0\xe3\xa3\r\n";
    drive.write(QStringLiteral("prog/galvim.txt"), ibm866);
    TForm1& f = start();
    EXPECT_EQ(shown(), (QVector<TRecord>{{"Иван", "ivan@example.org", "", "друг"}}));
    ASSERT_TRUE(f.bSaveOnClick());
    EXPECT_EQ(file("galvim.txt"), ibm866);
}

// A save writes every record as it would write it typed in again: the lines of the file it
// read come out as they were only where that is the same thing.
TEST_F(AddressBook, ASaveWritesTheRecordsReadAsTheyWouldBeTypedIn)
{
    const QByteArray ibm866Book = "2\r\n\x88\xa2\xa0\xad\r\n\xa4\xe0\xe3\xa3ivan@example.org\r\n    \r\n"
                                  "    \xa4\xe0\xe3\xa3\r\nBob\r\n    \r\n    \r\n    \r\n";
    const QByteArray bomBook = "\xef\xbb\xbf" "3\r\n\xef\xbb\xbf" "Ann\r\n    a@example.org\r\n    1\r\n    \r\n";
    const struct {
        const char* what;
        QByteArray file;
        int col, row;
        QString typed;
        QByteArray saved;
    } cases[] = {
        {"UTF-8: other line ends, short lines, heads that are not blanks, a record cut short",
         QStringLiteral("3\nИван Петров\n\tx\tivan@example.org\rab\r\n    друг\r\nЁлка\r\nЁЁЁЁtext\r\nЁab\r\n    ёлка\r\n"
                        "Боб\n    b@example.org")
             .toUtf8(),
         4, 2, QStringLiteral("new\nline"),
         QStringLiteral("3\r\nИван Петров\r\n    van@example.org\r\n    \r\n    друг\r\nЁлка\r\n    text\r\n    \r\n"
                        "    new line\r\nБоб\r\n    b@example.org\r\n    \r\n    \r\n")
             .toUtf8()},
        {"IBM866 stays IBM866", ibm866Book, 3, 2, QStringLiteral("555"),
         "2\r\n\x88\xa2\xa0\xad\r\n    ivan@example.org\r\n    \r\n    \xa4\xe0\xe3\xa3\r\nBob\r\n    \r\n    555\r\n"
         "    \r\n"},
        {"IBM866 turns to UTF-8 for a character it lacks", ibm866Book, 3, 2, QStringLiteral("5 €"),
         QStringLiteral("2\r\nИван\r\n    ivan@example.org\r\n    \r\n    друг\r\nBob\r\n    \r\n    5 €\r\n    \r\n")
             .toUtf8()},
        {"a byte-order mark, a U+FEFF at a line's start, counted empty records", bomBook, 1, 3,
         QStringLiteral("Zoe"),
         "\xef\xbb\xbf" "3\r\n\xef\xbb\xbf" "Ann\r\n    a@example.org\r\n    1\r\n    \r\n\r\n    \r\n    \r\n    \r\n"
         "Zoe\r\n    \r\n    \r\n    \r\n"},
        {"half a character drops the byte-order mark", bomBook, 1, 3, QString(QChar(0xD800)),
         "3\r\n\xef\xbb\xbf" "Ann\r\n    a@example.org\r\n    1\r\n    \r\n\r\n    \r\n    \r\n    \r\n"
         "?\r\n    \r\n    \r\n    \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.write(QStringLiteral("prog/galvim.txt"), c.file);
        TForm1& f = start();
        f.grid1->SetCells(c.col, c.row, c.typed);
        WithoutModal([&] { ASSERT_TRUE(f.bSaveOnClick()); });
        EXPECT_EQ(file("galvim.txt"), c.saved);
    }
}

TEST_F(AddressBook, AddTwiceThenDeleteOnRowOne)
{
    drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
    TForm1& f = start();
    ASSERT_EQ(shown(), (QVector<TRecord>{ann, bob}));
    QTest::mouseClick(f.bAdd, Qt::LeftButton);
    QTest::mouseClick(f.bAdd, Qt::LeftButton);
    EXPECT_EQ(shown(), (QVector<TRecord>{none, none, ann, bob}));
    EXPECT_EQ(f.grid1->Row(), 1) << "the current row stays";
    QTest::mouseClick(f.bDel, Qt::LeftButton);
    EXPECT_EQ(shown(), (QVector<TRecord>{none, ann, bob}));
}

TEST_F(AddressBook, ThePopUpMenuKeysWorkInTheGrid)
{
    drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
    TForm1& f = start();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.grid1->setFocus();
    EXPECT_EQ(f.mAdd->text(), QStringLiteral("Добавить\tCtrl+A"));
    QTest::keyClick(f.grid1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shown(), (QVector<TRecord>{none, ann, bob}));
    QTest::keyClick(f.grid1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(shown(), (QVector<TRecord>{ann, bob}));
    f.grid1->SetCells(1, 1, QStringLiteral("Changed"));
    QTest::keyClick(f.grid1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), (QVector<TRecord>{ann, bob}));
    QTest::keyClick(f.grid1, Qt::Key_A, Qt::ControlModifier);
    WithoutModal([&] { QTest::keyClick(f.grid1, Qt::Key_S, Qt::ControlModifier); });
    EXPECT_TRUE(file("galvim.txt").startsWith("3\r\n\r\n    \r\n")) << file("galvim.txt").constData();

    // Saving in the middle of typing into a cell keeps what was typed.
    f.grid1->setCurrentIndex(f.grid1->model()->index(0, 2));
    QTest::keyClick(f.grid1, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, f.grid1);
    QTest::keyClicks(editor, QStringLiteral("+7 999"));
    WithoutModal([&] { QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier); });
    EXPECT_TRUE(file("galvim.txt").startsWith("3\r\n\r\n    \r\n    +7 999\r\n")) << file("galvim.txt").constData();
}

TEST_F(AddressBook, DeleteWithoutACurrentRowActsOnRowOneAndNeverOnTheHeader)
{
    drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
    TForm1& f = start();
    f.grid1->setCurrentIndex(QModelIndex());
    ASSERT_EQ(f.grid1->Row(), 0);
    f.mDel->trigger();
    EXPECT_EQ(shown(), (QVector<TRecord>{bob}));

    f.grid1->SetRow(1);
    f.bDelOnClick();
    EXPECT_EQ(f.grid1->RowCount(), 1);
    f.bDelOnClick();
    EXPECT_EQ(f.grid1->RowCount(), 1);
    EXPECT_EQ(f.grid1->Cells(1, 0), QStringLiteral("Ф.И.О."));
}

// A book larger than the count of the older program could name is shown whole; Add still
// adds, and Ctrl+S writes every record read.
TEST_F(AddressBook, ABookOfAnySizeIsShownAndSavedWhole)
{
    const int records = MaxCountedRows + 1;
    const QByteArray book = LargeBook(records);
    drive.write(QStringLiteral("prog/galvim.txt"), book);
    TForm1& f = start();
    ASSERT_EQ(f.grid1->RowCount(), records + 1);
    EXPECT_EQ(f.grid1->Cells(1, records), QStringLiteral("Person %1").arg(records - 1));
    EXPECT_EQ(f.grid1->Cells(4, records), QStringLiteral("note %1").arg(records - 1));
    EXPECT_FALSE(f.RecordsChanged());
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.grid1->setFocus();
    QTest::keyClick(f.grid1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.grid1->RowCount(), records + 2);
    EXPECT_TRUE(f.RecordsChanged());
    WithoutModal([&] { QTest::keyClick(f.grid1, Qt::Key_S, Qt::ControlModifier); });
    const QByteArray added = QByteArray::number(records + 1) + "\r\n\r\n    \r\n    \r\n    \r\n";
    EXPECT_TRUE(file("galvim.txt") == added + book.mid(book.indexOf('\n') + 1))
        << "the file begins " << file("galvim.txt").left(200).constData();
    EXPECT_FALSE(f.RecordsChanged());
}

// The two blank rows a new book starts with are shown, but they are no records until
// something is typed into them; a record added is one, empty as it is.
TEST_F(AddressBook, TheBlankRowsOfANewBookAreNoRecords)
{
    TForm1& f = start();
    ASSERT_EQ(f.grid1->RowCount(), 3);
    WithoutModal([&] { EXPECT_TRUE(f.bSaveOnClick()); });
    EXPECT_EQ(file("galvim.txt"), QByteArray("0\r\n"));
    EXPECT_EQ(f.grid1->RowCount(), 3);

    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.grid1->setCurrentIndex(f.grid1->model()->index(1, 0));
    QTest::keyClick(f.grid1, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // An edit opened and left without typing leaves a blank row blank.
    f.grid1->setCurrentIndex(f.grid1->model()->index(0, 1));
    QTest::keyClick(f.grid1, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(f.RecordsChanged());
    WithoutModal([&] { EXPECT_TRUE(f.bSaveOnClick()); });
    EXPECT_EQ(file("galvim.txt"), QByteArray("1\r\nAnn\r\n    \r\n    \r\n    \r\n"));

    f.bAddOnClick();
    WithoutModal([&] { EXPECT_TRUE(f.bSaveOnClick()); });
    EXPECT_EQ(file("galvim.txt"), QByteArray("2\r\n\r\n    \r\n    \r\n    \r\nAnn\r\n    \r\n    \r\n    \r\n"));
    f.bDiscardOnClick();
    EXPECT_EQ(shown(), (QVector<TRecord>{none, {"Ann", "", "", ""}}));
}

TEST_F(AddressBook, DiscardReloadsTheFile)
{
    drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
    TForm1& f = start();
    f.grid1->SetCells(1, 1, QStringLiteral("Changed"));
    f.bAddOnClick();
    QTest::mouseClick(f.bDiscard, Qt::LeftButton);
    EXPECT_EQ(shown(), (QVector<TRecord>{ann, bob}));
    EXPECT_EQ(f.grid1->Row(), 1);

    QFile::remove(drive.host(QStringLiteral("prog/galvim.txt")));
    f.mDiscard->trigger();
    EXPECT_EQ(f.grid1->RowCount(), 1);
    EXPECT_EQ(f.grid1->Cells(4, 0), QStringLiteral("доп. сведения"));
}

TEST_F(AddressBook, ColumnWidthsFollowTheGrid)
{
    TForm1& f = start();
    ASSERT_EQ(f.grid1->width(), 501);
    auto widths = [&f] {
        std::array<int, 5> w;
        for (int col = 0; col < 5; ++col)
            w[col] = f.grid1->ColWidths(col);
        return w;
    };
    // The telephone column as wide as its header needs, at least 60; the last takes the rest.
    const int phone = std::max(60, f.PhoneColumnNeeds());
    EXPECT_EQ(widths(), (std::array<int, 5>{20, 125, 125, phone, 501 - 270 - phone}));
    f.SetClientSize(500, 300);
    ASSERT_EQ(f.grid1->width(), 500);
    EXPECT_EQ(widths(), (std::array<int, 5>{20, 125, 125, phone, 500 - 270 - phone}));
}

// The header row stands above the records with its captions, as tall as they need.
TEST_F(AddressBook, TheHeaderRowShowsItsCaptions)
{
    TForm1& f = start();
    const QHeaderView* header = f.grid1->horizontalHeader();
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), header->sizeHint().height());
    EXPECT_GE(header->height(), header->fontMetrics().height());
    EXPECT_EQ(f.grid1->viewport()->y(), header->geometry().bottom() + 1);
    for (int col = 1; col <= 4; ++col) {
        EXPECT_FALSE(f.grid1->Cells(col, 0).isEmpty()) << col;
        EXPECT_EQ(header->model()->headerData(col - 1, Qt::Horizontal).toString(), f.grid1->Cells(col, 0)) << col;
    }
}

// A telephone number is shown whole: the column takes the widest, also one typed later.
TEST_F(AddressBook, TheTelephoneColumnShowsItsNumbersWhole)
{
    drive.write(QStringLiteral("prog/galvim.txt"),
                "2\r\nAnn\r\n    ann@example.org\r\n    +7 (812) 555-12-34\r\n    friend\r\n"
                "Bob\r\n    bob@example.org\r\n    456\r\n    \r\n");
    TForm1& f = start();
    const QFontMetrics fm(f.grid1->font());
    const auto shownWhole = [&](const QString& text) { return fm.horizontalAdvance(text) + 8 <= f.grid1->ColWidths(3); };
    EXPECT_TRUE(shownWhole(QStringLiteral("+7 (812) 555-12-34"))) << f.grid1->ColWidths(3);
    f.grid1->SetCells(3, 2, QStringLiteral("+7 (812) 555-12-34-56"));
    EXPECT_TRUE(shownWhole(QStringLiteral("+7 (812) 555-12-34-56"))) << f.grid1->ColWidths(3);
    int sum = 0;
    for (int col = 0; col < 5; ++col)
        sum += f.grid1->ColWidths(col);
    EXPECT_EQ(sum, f.grid1->width());
}

// In a large book the column is as wide as the numbers in view need: a longer number far
// down widens it once it is scrolled into view, and it stays so when scrolled back.
TEST_F(AddressBook, TheTelephoneColumnTakesTheNumbersInView)
{
    const QByteArray longNumber = "+7 (812) 555-12-34";
    QByteArray book = LargeBook(5000);
    book.replace("\r\n    4000\r\n", "\r\n    " + longNumber + "\r\n");
    drive.write(QStringLiteral("prog/galvim.txt"), book);
    TForm1& f = start();
    const QFontMetrics fm(f.grid1->font());
    const auto shownWhole = [&](const QString& text) { return fm.horizontalAdvance(text) + 8 <= f.grid1->ColWidths(3); };
    ASSERT_EQ(f.grid1->Cells(3, 4001), QString::fromLatin1(longNumber));
    EXPECT_FALSE(shownWhole(QString::fromLatin1(longNumber))) << "every number was measured";
    f.grid1->scrollTo(f.grid1->model()->index(4000, 2));
    EXPECT_TRUE(shownWhole(QString::fromLatin1(longNumber))) << f.grid1->ColWidths(3);
    const int wide = f.grid1->ColWidths(3);
    f.grid1->scrollToTop();
    EXPECT_EQ(f.grid1->ColWidths(3), wide);
}

TEST_F(AddressBook, SettingsOkWithoutTypingSwitchesToTheEnglishTexts)
{
    TForm1& f = start();
    WhileModal([&] { f.bSettingsOnClick(); },
               [&](QWidget* modal) {
                   ASSERT_EQ(modal, f.SettForm);
                   EXPECT_EQ(f.SettForm->edForm->text(), QStringLiteral("Адресная книга / Adress Book"));
                   QTest::mouseClick(f.SettForm->bOK, Qt::LeftButton);
               });
    EXPECT_EQ(f.Texts(), SettingsDefaults());
    EXPECT_EQ(f.grid1->Cells(3, 0), QStringLiteral("Telephone"));
    EXPECT_EQ(f.bExit->toolTip(), QStringLiteral("Exit (without saving)"));

    // Kept at the next close, and shown again at the next start.
    WithoutModal([&] { f.close(); });
    start();
    EXPECT_EQ(form->Texts(), SettingsDefaults());
}

// The texts the user has not chosen follow the session's language; `vemlo.cfg` keeps them as
// the built-in ones, so that another language shows its own at the next start. A text the
// user chose stays as chosen.
TEST_F(AddressBook, UnchosenTextsFollowTheSessionsLanguage)
{
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("qor/Languages"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "GalvimCaption=Address Book\r\nGalvimHintSave=Save the changed people\r\nGalvimHeaderName=Full name\r\n"
                "GalvimMenuSave=Save\r\n");
    const QByteArray builtIn = InterfaceTextLines(DesignTexts()).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";

    TForm1& f = start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Address Book"));
    EXPECT_EQ(f.bSave->toolTip(), QStringLiteral("Save the changed people"));
    EXPECT_EQ(f.grid1->Cells(1, 0), QStringLiteral("Full name"));
    EXPECT_EQ(f.mSave->text().section(u'\t', 0, 0), QStringLiteral("Save"));
    // A key the language file lacks: the built-in text.
    EXPECT_EQ(f.bDel->toolTip(), QStringLiteral("Удалить запись"));
    WithoutModal([&] { EXPECT_TRUE(f.close()); });
    EXPECT_EQ(file("vemlo.cfg"), builtIn);

    // A Russian session reads the same file in Russian.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=ru_ru\r\n");
    start();
    EXPECT_EQ(form->Texts(), DesignTexts());
    WithoutModal([&] { EXPECT_TRUE(form->close()); });

    // The caption the user chose, in a file of his, wins over the language's.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    QByteArray chosen = builtIn;
    chosen.replace(QStringLiteral("Адресная Книга").toUtf8(), "My people");
    drive.write(QStringLiteral("prog/vemlo.cfg"), chosen);
    start();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("My people"));
    EXPECT_EQ(form->bSave->toolTip(), QStringLiteral("Save the changed people"));
    WithoutModal([&] { EXPECT_TRUE(form->close()); });
    EXPECT_EQ(file("vemlo.cfg"), chosen);
}

// The settings read by a screen reader: each picture of a main-window button, which does
// nothing when clicked, stays out of the Tab order and is named as its button is in the
// session's language; each field is named by the text it sets, which its contents do not
// tell. A key the language file lacks gives the built-in text.
TEST_F(AddressBook, TheSettingsPicturesAndFieldsAreNamedForAScreenReader)
{
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("qor/Languages"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                QStringLiteral("GalvimHintAdd=Add a record\r\nGalvimHeaderName=Full name\r\n"
                               "GalvimFieldHint=Hint of the button “%1”\r\nGalvimFieldHeader=Header of the column “%1”\r\n")
                    .toUtf8());
    TForm1& f = start();
    TSettForm* s = f.SettingsForm();
    const auto nameOf = [](QWidget* control) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control);
        return read ? read->text(QAccessible::Name) : QString();
    };
    const struct {
        QWidget* control;
        QString name;
    } named[] = {
        {s->ExplorerButton1, QStringLiteral("Add a record")},
        {s->ExplorerButton2, QStringLiteral("Удалить запись")},
        {s->edAdd, QStringLiteral("Hint of the button “Add a record”")},
        {s->edDel, QStringLiteral("Hint of the button “Удалить запись”")},
        {s->edFIO, QStringLiteral("Header of the column “Full name”")},
        {s->edForm, QStringLiteral("Заголовок окна")},
    };
    for (const auto& n : named)
        EXPECT_EQ(nameOf(n.control), n.name) << n.control->objectName().toStdString();

    QStringList names;
    for (qor::TExplorerButton* picture : {s->ExplorerButton1, s->ExplorerButton2, s->ExplorerButton3,
                                          s->ExplorerButton4, s->ExplorerButton5, s->ExplorerButton6}) {
        EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus) << picture->objectName().toStdString();
        names << nameOf(picture);
    }
    for (QLineEdit* field : s->Fields())
        names << nameOf(field);
    for (const QString& name : std::as_const(names))
        EXPECT_FALSE(name.trimmed().isEmpty());
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 6 + TextLineCount) << "each control has a name of its own";
}

TEST_F(AddressBook, SettingsCancelChangesNothingAndKeepsWhatWasTyped)
{
    TForm1& f = start();
    WhileModal([&] { f.bSettingsOnClick(); },
               [&](QWidget*) {
                   f.SettForm->edAdd->setText(QStringLiteral("typed"));
                   QTest::mouseClick(f.SettForm->bCancel, Qt::LeftButton);
               });
    EXPECT_EQ(f.Texts(), DesignTexts());
    WhileModal([&] { f.bSettingsOnClick(); },
               [&](QWidget*) {
                   EXPECT_EQ(f.SettForm->edAdd->text(), QStringLiteral("typed"));
                   EXPECT_EQ(f.SettForm->edDel->text(), QStringLiteral("Delete from your life"));
                   QTest::keyClick(f.SettForm, Qt::Key_Escape);
               });
    EXPECT_EQ(f.Texts(), DesignTexts());
}

// Exit or the title bar with records changed since the last load or save asks first; each
// answer does what it says. Unchanged records close without a question.
TEST_F(AddressBook, ClosingWithChangedRecordsAsksWhetherToSaveThem)
{
    const QByteArray changedOnRowOne = "2\r\nChanged\r\n    ann@example.org\r\n    123\r\n    friend\r\n"
                                       "Bob\r\n    bob@example.org\r\n    456\r\n    \r\n";
    const struct {
        const char* button; // Yes, No, Cancel
        bool closes;
        QByteArray records;
    } cases[] = {
        {"Button0", true, changedOnRowOne},
        {"Button1", true, twoRecords},
        {"Button3", false, twoRecords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
        TForm1& f = start();
        f.grid1->SetCells(1, 1, QStringLiteral("Changed"));
        QString question;
        WhileModal([&] { QTest::mouseClick(f.bExit, Qt::LeftButton); },
                   [&](QWidget* box) {
                       question = ShownText(box);
                       auto* button = box->findChild<QPushButton*>(QLatin1String(c.button));
                       ASSERT_NE(button, nullptr);
                       QTest::mouseClick(button, Qt::LeftButton);
                   });
        EXPECT_TRUE(question.contains(QStringLiteral("Save changes?"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("Сохранить изменения?"))) << question.toStdString();
        EXPECT_EQ(f.isVisible(), !c.closes);
        EXPECT_EQ(file("galvim.txt"), c.records);
        // The texts are written by a close only.
        EXPECT_EQ(drive.exists(QStringLiteral("prog/vemlo.cfg")), c.closes);
        QFile::remove(drive.host(QStringLiteral("prog/vemlo.cfg")));
    }

    // After a save, and after Discard, nothing is asked.
    for (const bool save : {true, false}) {
        drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
        TForm1& f = start();
        f.bAddOnClick();
        if (save) {
            EXPECT_TRUE(f.bSaveOnClick());
        } else {
            f.bDiscardOnClick();
        }
        EXPECT_FALSE(f.RecordsChanged());
        WithoutModal([&] { f.close(); });
        EXPECT_FALSE(f.isVisible()) << save;
    }
}

// Two address books on one file, or the file changed by another program: a save does not
// write over what another wrote (or deleted) since the records were read or saved, unasked.
// Cancel leaves that file as it is and the records unsaved; the other answer writes them.
TEST_F(AddressBook, ASaveAsksBeforeWritingOverAFileChangedSinceItWasRead)
{
    const QByteArray others = "1\r\nCarl\r\n    carl@example.org\r\n    789\r\n    \r\n";
    const QByteArray ours = "2\r\nChanged\r\n    ann@example.org\r\n    123\r\n    friend\r\n"
                            "Bob\r\n    bob@example.org\r\n    456\r\n    \r\n";
    const struct {
        const char* what;
        bool deleted;
        const char* button; // Button0: write; Button3: Cancel
    } cases[] = {
        {"written by another, cancelled", false, "Button3"},
        {"written by another, overwritten", false, "Button0"},
        {"deleted, cancelled", true, "Button3"},
        {"deleted, saved again", true, "Button0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
        TForm1& f = start();
        // Another address book on the same file saves first, or the file is deleted.
        if (c.deleted) {
            ASSERT_TRUE(QFile::remove(drive.host(QStringLiteral("prog/galvim.txt"))));
        } else {
            TForm1 other(QStringLiteral("C:\\prog\\"));
            other.show();
            const TRecord carl{"Carl", "carl@example.org", "789", ""};
            other.grid1->SetRowCount(2);
            for (int col = 1; col <= 4; ++col)
                other.grid1->SetCells(col, 1, carl[col - 1]);
            WithoutModal([&] { ASSERT_TRUE(other.bSaveOnClick()); });
            ASSERT_EQ(file("galvim.txt"), others);
        }
        f.grid1->SetCells(1, 1, QStringLiteral("Changed"));
        QString question;
        bool saved = false;
        WhileModal([&] { saved = f.bSaveOnClick(); },
                   [&](QWidget* box) {
                       question = ShownText(box);
                       auto* button = box->findChild<QPushButton*>(QLatin1String(c.button));
                       ASSERT_NE(button, nullptr);
                       QTest::mouseClick(button, Qt::LeftButton);
                   });
        EXPECT_TRUE(question.contains(c.deleted ? QStringLiteral("was deleted") : QStringLiteral("was changed on disk")))
            << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("galvim.txt"))) << question.toStdString();
        const bool written = QLatin1String(c.button) == QLatin1String("Button0");
        EXPECT_EQ(saved, written);
        EXPECT_EQ(f.RecordsChanged(), !written);
        if (written)
            EXPECT_EQ(file("galvim.txt"), ours);
        else if (c.deleted)
            EXPECT_FALSE(drive.exists(QStringLiteral("prog/galvim.txt")));
        else
            EXPECT_EQ(file("galvim.txt"), others);
        // Once written, the file is the records' own again: the next save asks nothing.
        if (written) {
            f.grid1->SetCells(1, 2, QStringLiteral("Bea"));
            WithoutModal([&] { EXPECT_TRUE(f.bSaveOnClick()); });
        }
        WithoutModal([&] { form.reset(); });
    }

    // A file made by another where there was none when the book started is asked about too.
    QFile::remove(drive.host(QStringLiteral("prog/galvim.txt")));
    TForm1& f = start();
    drive.write(QStringLiteral("prog/galvim.txt"), others);
    f.grid1->SetCells(1, 1, QStringLiteral("Changed"));
    bool asked = false;
    WhileModal([&] { EXPECT_FALSE(f.bSaveOnClick()); },
               [&](QWidget* box) {
                   asked = ShownText(box).contains(QStringLiteral("was changed on disk"));
                   QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
               });
    EXPECT_TRUE(asked);
    EXPECT_EQ(file("galvim.txt"), others);

    // Closing, "Save changes?" answered Yes asks the same; Cancel there keeps the window open.
    QStringList questions;
    EXPECT_EQ(ForEachModal([&] { f.close(); },
                           [&](QWidget* box, int index) {
                               questions << ShownText(box);
                               QTest::mouseClick(box->findChild<QPushButton*>(index == 0 ? QStringLiteral("Button0")
                                                                                         : QStringLiteral("Button3")),
                                                 Qt::LeftButton);
                           }),
              2);
    EXPECT_TRUE(questions.value(1).contains(QStringLiteral("was changed on disk"))) << questions.join(u'|').toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(file("galvim.txt"), others);
}

TEST_F(AddressBook, AFolderThatCannotBeWrittenShowsTheFileAndKeepsTheOldOne)
{
    drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
    TForm1& f = start();
    f.grid1->SetCells(1, 1, QStringLiteral("Changed"));
    chmod(QFile::encodeName(drive.host(QStringLiteral("prog"))).constData(), 0555);
    AsUnprivilegedUser user;
    QString message;
    WhileModal([&] { EXPECT_FALSE(f.bSaveOnClick()); },
               [&](QWidget* box) {
                   message = ShownText(box);
                   QTest::keyClick(box, Qt::Key_Return);
               });
    EXPECT_TRUE(message.contains(QStringLiteral("C:\\prog\\galvim.txt"))) << message.toStdString();
    EXPECT_EQ(file("galvim.txt"), twoRecords);
    EXPECT_EQ(QDir(drive.host(QStringLiteral("prog"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{"galvim.txt"});

    // The texts at the close fail the same way, and the window closes all the same (the
    // records as they were read: no question first).
    f.bDiscardOnClick();
    WhileModal([&] { f.close(); },
               [&](QWidget* box) {
                   message = ShownText(box);
                   QTest::keyClick(box, Qt::Key_Return);
               });
    EXPECT_TRUE(message.contains(QStringLiteral("C:\\prog\\vemlo.cfg"))) << message.toStdString();
    EXPECT_FALSE(f.isVisible());
}

// What another program writes while a save is under way, at the very moment the records take
// the file's place or while the user is asked about an earlier change, is asked about in turn:
// Cancel leaves it as they wrote it, the other answer writes the records.
TEST_F(AddressBook, AFileWrittenWhileASaveIsUnderWayIsAskedAbout)
{
    const QByteArray first = "1\r\nCarl\r\n    carl@example.org\r\n    789\r\n    \r\n";
    const QByteArray second = "1\r\nDora\r\n    dora@example.org\r\n    012\r\n    \r\n";
    const QByteArray ours = "2\r\nChanged\r\n    ann@example.org\r\n    123\r\n    friend\r\n"
                            "Bob\r\n    bob@example.org\r\n    456\r\n    \r\n";
    const struct {
        const char* when;
        bool atLastMoment; // else while the question about an earlier change is up
        const char* lastButton; // Button0: write; Button3: Cancel
        int questions;
    } cases[] = {
        {"at the last moment, cancelled", true, "Button3", 1},
        {"at the last moment, overwritten", true, "Button0", 1},
        {"while the question is up, cancelled", false, "Button3", 2},
        {"while the question is up, overwritten", false, "Button0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
        TForm1& f = start();
        f.grid1->SetCells(1, 1, QStringLiteral("Changed"));
        const QString host = drive.host(QStringLiteral("prog/galvim.txt"));
        bool replaced = false;
        if (c.atLastMoment) {
            f.LastMomentOfSave = [&] {
                if (!std::exchange(replaced, true)) {
                    ASSERT_TRUE(qor::testing::ReplaceByRename(host, second));
                }
            };
        } else {
            drive.write(QStringLiteral("prog/galvim.txt"), first);
        }
        bool saved = false;
        const int asked = ForEachModal([&] { saved = f.bSaveOnClick(); },
                                       [&](QWidget* box, int index) {
                                           EXPECT_TRUE(ShownText(box).contains(QStringLiteral("was changed on disk")));
                                           const bool last = index + 1 == c.questions;
                                           if (!last && !std::exchange(replaced, true)) {
                                               ASSERT_TRUE(qor::testing::ReplaceByRename(host, second));
                                           }
                                           auto* button = box->findChild<QPushButton*>(
                                               QLatin1String(last ? c.lastButton : "Button0"));
                                           ASSERT_NE(button, nullptr);
                                           QTest::mouseClick(button, Qt::LeftButton);
                                       });
        EXPECT_EQ(asked, c.questions);
        const bool written = QLatin1String(c.lastButton) == QLatin1String("Button0");
        EXPECT_EQ(saved, written);
        EXPECT_EQ(f.RecordsChanged(), !written);
        EXPECT_EQ(file("galvim.txt"), written ? ours : second);
        WithoutModal([&] { form.reset(); });
    }
}

// The program built beside the tests, copied into C:\prog, its program folder.
QString InstalledProgram(const TempDrive& drive)
{
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../galvim");
    const QString program = drive.host(QStringLiteral("prog/galvim"));
    if (!QFile::exists(program)) {
        EXPECT_TRUE(QFile::copy(built, program)) << built.toStdString();
    }
    return program;
}

// The program started; once it catches SIGTERM (bit 15 of its caught-signal mask), as it
// does once its window is made, the session's end: SIGTERM, and the program must end
// normally.
void RunUntilTheSessionsEnd(const TempDrive& drive, QProcess& galvim)
{
    galvim.start(InstalledProgram(drive), {});
    ASSERT_TRUE(galvim.waitForStarted());
    const QString status = QStringLiteral("/proc/%1/status").arg(galvim.processId());
    const bool catches = qor::testing::WaitUntil([&] {
        QFile file(status);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
        return false;
    });
    ASSERT_TRUE(catches) << "the program never caught SIGTERM";
    kill(pid_t(galvim.processId()), SIGTERM);
    ASSERT_TRUE(galvim.waitForFinished(qor::testing::kWaitLimitMs)) << "the program is still running after SIGTERM";
    EXPECT_EQ(galvim.exitStatus(), QProcess::NormalExit);
}

// The program itself: logout or power-off (SIGTERM) closes its window as the user would,
// keeps its texts, and ends at once when they cannot be written: one line in the log, a
// non-zero status, the old file whole. Records changed meanwhile are not asked about.
TEST_F(AddressBook, TheProgramEndsWithTheSessionAndTellsAFailedSave)
{
    const TInterfaceTexts design = DesignTexts();
    const QByteArray designFile = (QStringList(design.begin(), design.end()).join("\r\n") + "\r\n").toUtf8();
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        const QString texts = drive.host(QStringLiteral("prog/vemlo.cfg"));
        if (!writable) {
            drive.write(QStringLiteral("prog/vemlo.cfg"), designFile + "// mine\r\n");
            chmod(QFile::encodeName(texts).constData(), 0444); // no one may write it, root neither
        }
        QProcess galvim;
        RunUntilTheSessionsEnd(drive, galvim);
        if (HasFatalFailure())
            return;
        const QStringList log = QString::fromUtf8(galvim.readAllStandardError()).split(u'\n');
        if (writable) {
            EXPECT_EQ(galvim.exitCode(), 0);
            EXPECT_EQ(file("vemlo.cfg"), designFile);
        } else {
            EXPECT_NE(galvim.exitCode(), 0);
            EXPECT_EQ(file("vemlo.cfg"), designFile + "// mine\r\n");
            EXPECT_EQ(log.filter(QStringLiteral("galvim: C:\\prog\\vemlo.cfg was not saved: access denied (5)")).size(), 1)
                << log.join(u'\n').toStdString();
            chmod(QFile::encodeName(texts).constData(), 0644);
        }
    }
}

// The program on a private X server with a window manager, as its user meets it: a book of
// 40,000 records, more than the older program's count could name, gets a record by Ctrl+A
// and is saved by Ctrl+S with every record it had.
TEST_F(AddressBook, TheProgramSavesABookOfFortyThousandRecordsWhole)
{
    PrivateXServer x(PrivateXServer::WindowManager::JwmClickFocus);
    if (!x.SkipReason().isEmpty())
        GTEST_SKIP() << x.SkipReason().toStdString();
    ASSERT_TRUE(x.Error().isEmpty()) << x.Error().toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    const QByteArray book = LargeBook(40000);
    drive.write(QStringLiteral("prog/galvim.txt"), book);
    QByteArray texts = "Galvim under test\r\n";
    for (int line = 2; line <= 13; ++line)
        texts += "text " + QByteArray::number(line) + "\r\n";
    drive.write(QStringLiteral("prog/vemlo.cfg"), texts);

    QProcess galvim;
    galvim.setProcessEnvironment(x.Environment());
    galvim.setProcessChannelMode(QProcess::ForwardedChannels);
    galvim.start(InstalledProgram(drive), {});
    ASSERT_TRUE(galvim.waitForStarted(qor::testing::kWaitLimitMs));
    const QString window = x.WaitForWindow(QStringLiteral("^Galvim under test$"));
    ASSERT_FALSE(window.isEmpty()) << "the window did not come";
    ASSERT_TRUE(x.WaitForManaged(window));
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                                         QStringLiteral("ctrl+a"), QStringLiteral("ctrl+s")});
    const QByteArray saved = "40001\r\n\r\n    \r\n    \r\n    \r\n" + book.mid(book.indexOf('\n') + 1);
    EXPECT_TRUE(qor::testing::WaitUntil([&] { return file("galvim.txt") == saved; }))
        << "the file begins " << file("galvim.txt").left(100).constData();
    kill(pid_t(galvim.processId()), SIGTERM);
    EXPECT_TRUE(qor::testing::WaitForEnd(galvim));
    qor::testing::StopProcess(galvim);
}

// Logout while a large book is read: the program ends soon, and writes neither file,
// whether the signal came while the records were read or after.
TEST_F(AddressBook, TheSessionsEndDuringTheLoadOfALargeBookEndsTheProgram)
{
    const QByteArray book = LargeBook(40000);
    QStringList own;
    for (int line = 1; line <= 13; ++line)
        own << QStringLiteral("own text %1").arg(line);
    const QByteArray texts = (own.join("\r\n") + "\r\n").toUtf8();
    drive.write(QStringLiteral("prog/galvim.txt"), book);
    drive.write(QStringLiteral("prog/vemlo.cfg"), texts);
    QProcess galvim;
    RunUntilTheSessionsEnd(drive, galvim);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(galvim.exitCode(), 0);
    EXPECT_TRUE(file("galvim.txt") == book) << "the book was written";
    EXPECT_EQ(file("vemlo.cfg"), texts);
}

// The session's end before the start has read the files: the window closes and writes
// nothing, since the texts it has not read would be replaced by the built-in ones.
TEST_F(AddressBook, TheSessionsEndBeforeTheFilesAreReadWritesNothing)
{
    drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
    drive.write(QStringLiteral("prog/vemlo.cfg"), "own caption\r\n");
    form = std::make_unique<TForm1>(QStringLiteral("C:\\prog\\"));
    pm::CloseOnSessionEnd closeOnSessionEnd(form.get());
    ASSERT_TRUE(closeOnSessionEnd.isActive());
    raise(SIGTERM);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 20000)) << "the window did not close";
    EXPECT_EQ(file("galvim.txt"), twoRecords);
    EXPECT_EQ(file("vemlo.cfg"), "own caption\r\n");
}

// A session's end while the error box of a failed save waits: the close opens no second
// box, and the window closes.
TEST_F(AddressBook, TheSessionsEndWhileAnErrorBoxWaitsClosesTheWindow)
{
    drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
    drive.write(QStringLiteral("prog/vemlo.cfg"), "");
    for (const char* name : {"prog/galvim.txt", "prog/vemlo.cfg"})
        chmod(QFile::encodeName(drive.host(QLatin1String(name))).constData(), 0444);
    TForm1& f = start();
    f.grid1->SetCells(1, 1, QStringLiteral("Changed"));
    pm::CloseOnSessionEnd closeOnSessionEnd(&f);
    ASSERT_TRUE(closeOnSessionEnd.isActive());
    QPointer<QWidget> errorBox;
    int otherBoxes = 0;
    QTimer watch; // a box the close opened is counted and closed, so that nothing hangs
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != errorBox) {
            ++otherBoxes;
            modal->close();
        }
    });
    WhileModal([&] { EXPECT_FALSE(f.bSaveOnClick()); },
               [&](QWidget* box) {
                   errorBox = box;
                   watch.start();
                   raise(SIGTERM);
                   EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, qor::testing::kWaitLimitMs));
               });
    EXPECT_EQ(otherBoxes, 0);
    EXPECT_TRUE(pm::SessionEnding());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(file("galvim.txt"), twoRecords);
}

// By keys alone: Ctrl+Tab leaves the grid for the tool bar, Tab walks its buttons and the
// about text; Return on the settings button opens the settings, whose every field and
// button Tab reaches and which Escape closes; Return on the about text opens the about
// box, which Escape closes. No mouse event.
TEST_F(AddressBook, KeysAloneReachTheSettingsAndTheAbout)
{
    TForm1& f = start();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.grid1->setFocus();
    // A key to the focused control of a window.
    const auto pressIn = [](QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, modifiers);
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        pressIn(&f, key, modifiers);
    };
    press(Qt::Key_Tab, Qt::ControlModifier);
    const QList<QWidget*> bar = {f.bAdd, f.bDel, f.bSave, f.bDiscard, f.bSettings, f.bExit, f.lAbout, f.grid1};
    for (QWidget* stop : bar) {
        ASSERT_EQ(f.focusWidget(), stop)
            << "expected " << stop->objectName().toStdString() << ", focus on "
            << f.focusWidget()->objectName().toStdString();
        if (auto* button = qobject_cast<qor::TSpeedButton*>(stop)) {
            EXPECT_TRUE(button->ShowsFocus()) << stop->objectName().toStdString();
        }
        EXPECT_EQ(f.lAbout->frameShape(), stop == f.lAbout ? QFrame::Box : QFrame::NoFrame)
            << "the about text shows the focus while it has it";
        if (stop != f.grid1)
            press(Qt::Key_Tab);
    }

    press(Qt::Key_Tab, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(f.focusWidget(), f.bSettings);
    WhileModal([&] { press(Qt::Key_Return); },
               [&](QWidget* modal) {
                   ASSERT_EQ(modal, f.SettForm);
                   ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
                   QList<QWidget*> reached;
                   pressIn(modal, Qt::Key_Tab);
                   for (int i = 0; i < 15; ++i) {
                       reached << modal->focusWidget();
                       pressIn(modal, Qt::Key_Tab);
                   }
                   QList<QWidget*> expected;
                   for (QLineEdit* field : f.SettForm->Fields())
                       expected << field;
                   expected << f.SettForm->bOK << f.SettForm->bCancel;
                   std::sort(reached.begin(), reached.end());
                   std::sort(expected.begin(), expected.end());
                   EXPECT_EQ(reached, expected);
                   pressIn(modal, Qt::Key_Escape);
                   EXPECT_FALSE(f.SettForm->isVisible());
               });

    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(f.focusWidget(), f.lAbout);
    bool aboutShown = false;
    WhileModal([&] { press(Qt::Key_Return); },
               [&](QWidget* modal) {
                   aboutShown = true;
                   ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
                   EXPECT_TRUE(ShownText(modal).contains(QStringLiteral("Address book")));
                   QTest::keyClick(modal, Qt::Key_Escape);
                   EXPECT_FALSE(modal->isVisible());
               });
    EXPECT_TRUE(aboutShown);
}

// The keys start in the records, and the field that edits a cell is named by its column's
// title for a screen reader.
TEST_F(AddressBook, TheKeysStartInTheRecordsAndTheCellEditorIsNamed)
{
    TForm1& f = start();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.focusWidget(), f.grid1);
    const QString title = f.grid1->model()->headerData(f.grid1->currentIndex().column(), Qt::Horizontal).toString();
    ASSERT_FALSE(title.isEmpty());
    QTest::keyClick(f.grid1, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "F2 edits no cell";
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(editor);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), title);
    QTest::keyClick(editor, Qt::Key_Escape);
}
