// The dictionary's windows on a 1024 x 768 screen, driven as a user drives them.
#include "small-programs/mereth/AddWordDialog.h"
#include "small-programs/mereth/CompactBar.h"
#include "small-programs/mereth/FullWindow.h"
#include "small-programs/mereth/SimpleComboBox.h"
#include "small-programs/mereth/ViewWindow.h"

#include "small-programs/mereth/tests/MerethTestSupport.h"

#include "controls/CustomListBox.h"
#include "controls/XplorBtn.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/SysColors.h"
#include "platform/testing/DrawnContrast.h"
#include "platform/testing/PooledThreads.h"
#include "platform/x11/DesktopWindows.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace mereth;
using mereth_testing::ProgramFolder;
using mereth_testing::Utf8;

namespace {

// Runs `run` and answers each modal window that comes up meanwhile with the next answer.
void AnswerModals(const std::function<void()>& run, const std::vector<std::function<void(QWidget*)>>& answers)
{
    // Index of the next answer. It also counts the modal windows answered, which is checked at the
    // end.
    size_t next = 0;
    // The modal answered last, held by a QPointer so it reads null once that widget is deleted. A
    // modal still showing after its answer is therefore not answered twice.
    QPointer<QWidget> last;
    QTimer poll;
    // The timer can fire while run() is blocked because a modal window runs its own event loop.
    // Every 10 ms the timer looks for a new one.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last)
            return;
        last = modal;
        if (next < answers.size()) {
            answers[next++](modal);
        } else {
            ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
            // An unexpected modal is closed so that its event loop ends and run() can return
            // instead of waiting for ever.
            modal->close();
        }
    });
    poll.start();
    run();
    poll.stop();
    // Fewer modals than answers fails too, so a report that never came is caught.
    EXPECT_EQ(next, answers.size()) << "modal windows that came up";
}

QString MessageText(QWidget* box)
{
    // Looks for a QLabel named MessageText among the box's children; a box without one gives an
    // empty text.
    const auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"));
    return label ? label->text() : QString();
}

void ClickOk(QWidget* box)
{
    // The button named Button2 is taken as the box's OK button. ASSERT_NE in a void helper only
    // returns from the helper, and the test goes on with the failure recorded.
    auto* ok = box->findChild<QPushButton*>(QStringLiteral("Button2"));
    ASSERT_NE(ok, nullptr);
    ok->click();
}

std::vector<TViewForm*> ViewWindows()
{
    // Only visible view windows count, so a window that was just closed drops out at once, even
    // before it is deleted.
    std::vector<TViewForm*> views;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<TViewForm*>(w); view && view->isVisible())
            views.push_back(view);
    return views;
}

bool IsTopmost(QWidget* window)
{
    // Reads the style word of the window's native handle and tests the topmost bit in it.
    return (os2::WinQueryWindowULong(window->windowHandle(), os2::QWL_STYLE) & os2::WS_TOPMOST) != 0;
}

// Where a window's outer edges are, on the screen.
struct Edges {
    // The x of the right outer edge: the left position plus the outer width.
    int right;
    // The y of the bottom outer edge: the top position plus the outer height.
    int bottom;
    friend bool operator==(const Edges&, const Edges&) = default;
};
Edges EdgesOf(const pm::TForm* window)
{
    // OuterSize is used rather than size(), so a frame, where a window has one, counts towards the
    // edges.
    const QSize outer = window->OuterSize();
    return {window->pos().x() + outer.width(), window->pos().y() + outer.height()};
}

class WindowsTest : public mereth_testing::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        PutFixture("en2rus.txt", QStringLiteral("en2rus.txt"));
    }

    TFullForm& Start()
    {
        // A new form replaces the last one, which the unique_ptr deletes, so each table case gets
        // a window that read the settings file afresh.
        form = std::make_unique<TFullForm>(ProgramFolder);
        form->show();
        return *form;
    }

    // The start-up switch, 400 ms after the start: done once its timer has fired.
    // The start-up timer fires at once: its interval is checked where it matters, its wait
    // is none of what the cases look at.
    void PassStartUpTimer()
    {
        // Restarting an active timer with interval 0 makes it fire on the next turn of the event
        // loop. An inactive timer has already fired and is left alone.
        if (form->Timer1->isActive())
            form->Timer1->start(0);
        // qWaitFor keeps the event loop running until the timer is inactive, for at most 30
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Timer1->isActive(); }, 30000))
            << "the start-up timer did not fire";
    }

    // The translation's lines, split at line feeds; the view shows one sense to a line.
    QStringList MemoLines() const { return form->mRu->toPlainText().split(u'\n'); }

    void Type(QWidget* field, const QString& text) { QTest::keyClicks(field, text); }

    std::unique_ptr<TFullForm> form;
};

} // namespace

TEST_F(WindowsTest, SettingsFileAtStart)
{
    const struct {
        const char* name;
        std::optional<QByteArray> file;
        bool autoSearch;
        bool compact;
        TScreenMargins place;
    } cases[] = {
        {"auto search, compact bar", "0\r\n0\r\n1\r\n1\r\n", true, true, {0, 0}},
        {"2 on line 3", "30\r\n40\r\n2\r\n0\r\n", false, false, {30, 40}},
        {"no file: the bottom right corner", std::nullopt, false, false, {0, 0}},
        {"off the screen: the full window", "-50\r\n5000\r\n0\r\n0\r\n", false, false, {0, 768 - 246}},
        {"off the screen: the bar", "5000\r\n-20\r\n0\r\n1\r\n", false, true, {1024 - 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so a case without a file does not read the one the case before it wrote.
        QFile::remove(drive.host(QStringLiteral("prog/mereth.cfg")));
        if (c.file)
            Put(SettingsFileName, *c.file);
        TFullForm& full = Start();
        // The file's third value sets the auto search mark in both windows, the bar's as well
        // though the bar has not been shown.
        EXPECT_EQ(full.mAutoSearch1->isChecked(), c.autoSearch);
        EXPECT_EQ(full.CompactBar().mAutoSearch->isChecked(), c.autoSearch);
        EXPECT_TRUE(full.isVisible());
        // At first the full window always shows, whatever the file says, with a single 400 ms
        // timer pending that makes the switch.
        EXPECT_TRUE(full.Timer1->isActive());
        EXPECT_TRUE(full.Timer1->isSingleShot());
        EXPECT_EQ(full.Timer1->interval(), 400);

        PassStartUpTimer();
        // Once the timer has fired, exactly one of the two windows shows, chosen by the file's
        // fourth value.
        EXPECT_EQ(full.CompactBar().isVisible(), c.compact);
        EXPECT_EQ(full.isVisible(), !c.compact);
        const pm::TForm* showing = c.compact ? static_cast<pm::TForm*>(&full.CompactBar()) : &full;
        // Margins off the screen are pulled onto it for the window that shows. For -50 and 5000
        // the full window gets 0 and 768 - 246, so its outer height here is 246. For the bar, 5000
        // and -20 give 1024 - 255 and 0.
        EXPECT_EQ(TFullForm::WindowPlace(showing), c.place);
        // Whatever the file held, the whole outer rectangle ends up on the 1024 x 768 screen.
        EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(QRect(showing->pos(), showing->OuterSize())));
        EXPECT_EQ(full.CompactBar().height(), TShortForm::BarHeight);
    }
}

TEST_F(WindowsTest, SwitchingWindowsKeepsTheRightAndBottomEdges)
{
    Put(SettingsFileName, "100\r\n50\r\n0\r\n0\r\n");
    TFullForm& full = Start();
    TShortForm& bar = full.CompactBar();
    const Edges edges = EdgesOf(&full);
    // Margins 100 and 50 put the full window's right edge at 924 and its bottom edge at 718.
    EXPECT_EQ(edges, (Edges{1024 - 100, 768 - 50}));

    full.xbShortMode->click();
    EXPECT_FALSE(full.isVisible());
    ASSERT_TRUE(bar.isVisible());
    // The bar is placed by its right and bottom edges, so its top left corner moves by the
    // difference in size.
    EXPECT_EQ(EdgesOf(&bar), edges);
    EXPECT_EQ(bar.size(), QSize(255, 75));

    bar.bFullSize->click();
    EXPECT_FALSE(bar.isVisible());
    ASSERT_TRUE(full.isVisible());
    EXPECT_EQ(EdgesOf(&full), edges);

    // The bar moved to the top left corner: the full window comes back on the screen.
    full.mShortMode->trigger();
    // With the bar at 0, 0 its edges are 255 and 75. Keeping them would start the larger full
    // window above and left of the screen, so it is pulled onto the screen at 0, 0.
    bar.move(0, 0);
    bar.mFullMode->trigger();
    EXPECT_EQ(full.pos(), QPoint(0, 0));
}

TEST_F(WindowsTest, TheBarIsDraggedWithMouseButtonOne)
{
    Put(SettingsFileName, "100\r\n50\r\n0\r\n1\r\n");
    TFullForm& full = Start();
    PassStartUpTimer();
    TShortForm& bar = full.CompactBar();
    ASSERT_TRUE(bar.isVisible());
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        // The global position is worked out from the bar's place at the moment of sending, as a
        // real pointer would report it.
        QMouseEvent event(type, at, bar.mapToGlobal(at), button, held, Qt::NoModifier);
        // sendEvent delivers straight to the bar, so no window manager or real pointer takes part.
        QApplication::sendEvent(&bar, &event);
    };
    const QPoint start = bar.pos();
    send(QEvent::MouseButtonPress, {2, 30}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {40, 10}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {40, 10}, Qt::RightButton, Qt::NoButton);
    // A drag with the right button leaves the bar where it was.
    EXPECT_EQ(bar.pos(), start);

    send(QEvent::MouseButtonPress, {2, 30}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {12, 20}, Qt::NoButton, Qt::LeftButton);
    // The pointer moved by 10 right and 10 up from the press, and the bar moves by the same
    // amount.
    EXPECT_EQ(bar.pos(), start + QPoint(10, -10));
    send(QEvent::MouseMove, {2, 30}, Qt::NoButton, Qt::LeftButton);
    // The local point is mapped with the bar's new place, so the pointer's global position is
    // unchanged, and so is the bar's.
    EXPECT_EQ(bar.pos(), start + QPoint(10, -10)); // the grabbed point stays under the pointer
}

TEST_F(WindowsTest, StayOnTopSetsTheStyleWordOfBothWindows)
{
    TFullForm& full = Start();
    TShortForm& bar = full.CompactBar();
    const auto topmost = IsTopmost;
    full.xbShortMode->click();
    // The mark is set in the bar while the full window is hidden.
    bar.mOnTop->trigger();
    EXPECT_TRUE(bar.mOnTop->isChecked());
    EXPECT_TRUE(full.mOnTop1->isChecked());
    EXPECT_TRUE(topmost(&bar));
    // Both windows get the topmost style, the hidden one as well, so switching windows keeps it.
    EXPECT_TRUE(topmost(&full));

    bar.bFullSize->click();
    EXPECT_TRUE(topmost(&full));
    // Cleared from the full window, it clears the bar's mark and both styles.
    full.mOnTop1->trigger();
    EXPECT_FALSE(bar.mOnTop->isChecked());
    EXPECT_FALSE(topmost(&bar));
    EXPECT_FALSE(topmost(&full));
}

TEST_F(WindowsTest, TheBarTakesTheMarksSetBeforeItWasFirstShown)
{
    TFullForm& full = Start();
    // Both marks are set in the full window before the bar has ever been shown.
    full.mAutoSearch1->trigger();
    full.mOnTop1->trigger();
    full.xbShortMode->click();
    TShortForm& bar = full.CompactBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.mAutoSearch->isChecked());
    EXPECT_TRUE(bar.mOnTop->isChecked());
    EXPECT_TRUE(IsTopmost(&bar));
    Type(bar.edEng, QStringLiteral("ze"));
    // With auto search on, typing 'ze' in the bar shows zebra's translation without Return.
    EXPECT_EQ(bar.edRu->text(), Utf8("зебра"));
}

TEST_F(WindowsTest, TwoClicksOnViewOpenTwoWindows)
{
    TFullForm& full = Start();
    full.xbView->click();
    // With no suggestions there is no word to view, so the view button opens nothing.
    EXPECT_TRUE(ViewWindows().empty()) << "no suggestions, no window";

    full.cbEng->SetText(QStringLiteral("cat"));
    full.xbTranslate->click();
    // The translation's double blank splits it into two lines, the first one keeping a blank.
    EXPECT_EQ(MemoLines(), (QStringList{Utf8("кот "), Utf8("кошка")}));
    // Each click opens a new window with the current word and its senses, rather than reusing the
    // last one.
    full.xbView->click();
    full.xbView->click();
    const std::vector<TViewForm*> views = ViewWindows();
    ASSERT_EQ(views.size(), 2u);
    for (TViewForm* view : views) {
        EXPECT_EQ(view->windowTitle(), Utf8("Просмотр: cat"));
        EXPECT_EQ(view->LabWord->text(), QStringLiteral("cat"));
        EXPECT_EQ(view->mWord->toPlainText(), Utf8("кот \nкошка"));
    }
    // The form keeps a pointer to one of the windows it opened.
    EXPECT_TRUE(full.ViewForm == views[0] || full.ViewForm == views[1]);
    views[0]->close();
    QApplication::processEvents();
    // Closing one window leaves the other open.
    EXPECT_EQ(ViewWindows().size(), 1u);
}

TEST_F(WindowsTest, TypingWithAutoSearchLooksUpEachWord)
{
    TFullForm& full = Start();
    QLineEdit* field = full.cbEng->Edit();
    field->setFocus();
    Type(field, QStringLiteral("zo"));
    // Auto search starts off, so typing leaves the translation empty.
    EXPECT_EQ(full.mRu->toPlainText(), QString()) << "auto search is off";

    full.mAutoSearch1->trigger();
    EXPECT_TRUE(full.CompactBar().mAutoSearch->isChecked());
    // Backspace from 'zo' leaves 'z'. Its first match, zebra, is translated, and the suggestions
    // are zebra and zoo, the last two headwords of the fixture.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(MemoLines(), QStringList{Utf8("зебра")});
    EXPECT_EQ(full.cbEng->Items(), (QStringList{"zebra", "zoo"}));
    Type(field, QStringLiteral("o"));
    EXPECT_EQ(MemoLines(), QStringList{Utf8("зоопарк")});

    // The last character deleted: the translation stays.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    // The field is empty after the second Backspace.
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(MemoLines(), QStringList{Utf8("зебра")});
    // An empty field leaves both the translation and the suggestions as they were.
    EXPECT_EQ(full.cbEng->Items(), (QStringList{"zebra", "zoo"}));

    // Moving to a suggestion puts it into the field without a search; the next key searches.
    Type(field, QStringLiteral("z"));
    // The current row sets the field's text through the combo box, and that change does not
    // search.
    full.cbEng->List()->setCurrentRow(1);
    EXPECT_EQ(field->text(), QStringLiteral("zoo"));
    EXPECT_EQ(MemoLines(), QStringList{Utf8("зебра")});
    QTest::keyClick(field, Qt::Key_Backspace);
    // The Backspace after it searches 'zo', whose first match is zoo.
    EXPECT_EQ(MemoLines(), QStringList{Utf8("зоопарк")});
}

TEST_F(WindowsTest, EnterAndTranslateLookUpTheWordBox)
{
    TFullForm& full = Start();
    full.activateWindow();
    // Focus and the default button act only in the active window, so the test waits for the window
    // to become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&full));
    QLineEdit* field = full.cbEng->Edit();
    field->setFocus();
    // Return in the field presses the button returned as the default one.
    EXPECT_EQ(full.DefaultButton(), full.bGo1);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(full.mRu->toPlainText(), QString()) << "Enter in an empty box does nothing";

    Type(field, QStringLiteral("catc"));
    QTest::keyClick(field, Qt::Key_Return);
    // 'catc' finds catch, whose three senses fill three lines.
    EXPECT_EQ(MemoLines(), (QStringList{Utf8("ловить "), Utf8("поймать "), Utf8("улов")}));
    // Eight suggestions: the match and the seven headwords after it.
    EXPECT_EQ(full.cbEng->Items().size(), 8);

    // "Перевести" with an empty box: no suggestions, one empty line.
    field->clear();
    full.xbTranslate->click();
    // The suggestions left from 'catc' are emptied, not kept.
    EXPECT_TRUE(full.cbEng->Items().isEmpty());
    EXPECT_EQ(full.mRu->document()->blockCount(), 1);
    EXPECT_EQ(full.mRu->toPlainText(), QString());
}

// Tab alone reaches each button of both windows; on a button Return and Space press it.
TEST_F(WindowsTest, TabReachesEachButtonAndReturnOrSpacePressesIt)
{
    TFullForm& full = Start();
    full.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&full));
    QLineEdit* field = full.cbEng->Edit();
    field->setFocus();
    // Where Tab goes from each control in turn, once round the window and back.
    const auto tabRound = [](QWidget* from) {
        QList<QWidget*> reached;
        QWidget* at = from;
        // Presses Tab up to 30 times from the start. It stops when the focus comes back to the
        // start, is lost, or reaches a widget already seen, so a loop that misses the start ends
        // too.
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
            if (!at || at == from || reached.contains(at))
                break;
            reached << at;
        }
        return reached;
    };
    const QList<QWidget*> fullRound = tabRound(field);
    for (qor::TExplorerButton* button : {full.xbTranslate, full.xbView, full.xbMenu, full.xbShortMode, full.xbExit})
        EXPECT_TRUE(fullRound.contains(button)) << button->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), field) << "the round ends where it began";

    Type(field, QStringLiteral("catc"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        // The translation is cleared first, so each key is seen to translate again.
        full.mRu->clear();
        // The focus is given with the Tab reason, as a user reaching the button with Tab would
        // give it.
        full.xbTranslate->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(full.xbTranslate->hasFocus());
        QTest::keyClick(full.xbTranslate, key);
        EXPECT_EQ(MemoLines(), (QStringList{Utf8("ловить "), Utf8("поймать "), Utf8("улов")})) << key;
    }

    full.xbShortMode->click();
    TShortForm& bar = full.CompactBar();
    bar.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    bar.edEng->setFocus();
    const QList<QWidget*> barRound = tabRound(bar.edEng);
    // The bar's own round must reach each of its three buttons.
    for (qor::TExplorerButton* button : {bar.bClose, bar.bMenu, bar.bFullSize})
        EXPECT_TRUE(barRound.contains(button)) << button->objectName().toStdString();
}

// The keys start in the word field; Down goes on from it into the suggestions, to the first
// when none is current, and the suggestion it lands on comes into the field.
TEST_F(WindowsTest, TheKeysStartInTheWordFieldAndDownEntersTheSuggestions)
{
    TFullForm& full = Start();
    full.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&full));
    QLineEdit* field = full.cbEng->Edit();
    // No setFocus is called before this check: the field has the focus as soon as the window is
    // active.
    EXPECT_EQ(QApplication::focusWidget(), field);
    Type(field, QStringLiteral("z"));
    QTest::keyClick(field, Qt::Key_Return);
    // Return looks 'z' up, which fills the suggestions with zebra and zoo.
    ASSERT_EQ(full.cbEng->Items(), (QStringList{"zebra", "zoo"}));
    // No current row, so Down has to pick the first one itself.
    full.cbEng->List()->setCurrentRow(-1);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Down);
    // Down moves the focus from the field into the list, at row 0, and that row's text enters the
    // field.
    EXPECT_EQ(QApplication::focusWidget(), full.cbEng->List());
    EXPECT_EQ(full.cbEng->List()->currentRow(), 0);
    EXPECT_EQ(field->text(), QStringLiteral("zebra"));
    // A second Down, now within the list, moves to zoo and puts it in the field.
    QTest::keyClick(full.cbEng->List(), Qt::Key_Down);
    EXPECT_EQ(field->text(), QStringLiteral("zoo"));
}

// The word files are read after the window's first paint: a look-up made before that reads
// them first, and they are not read again (the main list gone since is still searched).
TEST_F(WindowsTest, ALookUpMadeAtOnceFindsTheWords)
{
    PutFixture("en2rus_user.txt", TDictionaries::UserFileName);
    const struct {
        const char* name;
        std::function<QString(TFullForm&)> lookUp;
        const char* translation;
    } cases[] = {
        {"Перевести", [](TFullForm& f) {
             f.cbEng->SetText(QStringLiteral("cattl"));
             f.xbTranslate->click();
             return f.mRu->toPlainText();
         }, "крупный рогатый скот"},
        {"automatic search, the user's words first", [this](TFullForm& f) {
             f.mAutoSearch1->trigger();
             Type(f.cbEng->Edit(), QStringLiteral("cat"));
             return f.mRu->toPlainText();
         }, "котик \nкотёнок"},
        {"the compact bar", [](TFullForm& f) {
             f.xbShortMode->click();
             TShortForm& bar = f.CompactBar();
             bar.edEng->setText(QStringLiteral("ZE"));
             // A click on Label1 makes the bar look up its text.
             QTest::mouseClick(bar.Label1, Qt::LeftButton);
             // The headword found and the translation are joined with '=', so one comparison
             // checks both; 'ZE' finds zebra.
             return bar.LabHint->text() + u'=' + bar.edRu->text();
         }, "zebra=зебра"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The main file is put back for each case, because each case deletes it after its look-up.
        PutFixture("en2rus.txt", TDictionaries::MainFileName);
        TFullForm& full = Start();
        EXPECT_EQ(c.lookUp(full), Utf8(c.translation));
        // Deleted after the look-up: had the files been read again after the paint, the main list
        // would now be missing.
        ASSERT_TRUE(QFile::remove(drive.host(QStringLiteral("prog/en2rus.txt"))));
        // Waits for whichever window shows now, the bar after the third case.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(full.isVisible() ? static_cast<QWidget*>(&full) : &full.CompactBar()));
        // The turn after the first paint, and a report it might post.
        AnswerModals([] { QApplication::processEvents(); QApplication::processEvents(); }, {});
        TDictionaries& dictionaries = full.Dictionaries();
        // Both lists are still loaded, so the files were read only once, before the main file was
        // deleted.
        ASSERT_TRUE(dictionaries.HasMainDictionary());
        ASSERT_TRUE(dictionaries.HasUserDictionary());
        QString headword;
        // One headword from the user file and one from the main file show both lists in use.
        EXPECT_EQ(dictionaries.LookupWordShort(QStringLiteral("catf"), headword), Utf8("сом"));
        EXPECT_EQ(dictionaries.LookupWordShort(QStringLiteral("dog"), headword), Utf8("собака"));
    }
}

TEST_F(WindowsTest, CompactLookUpShowsTheHeadwordFound)
{
    TFullForm& full = Start();
    full.xbShortMode->click();
    TShortForm& bar = full.CompactBar();
    // The hint stays hidden until a look-up has found a headword.
    EXPECT_FALSE(bar.LabHint->isVisible());
    bar.edEng->setText(QStringLiteral("CA"));
    QTest::mouseClick(bar.Label1, Qt::LeftButton);
    // 'CA' finds cast, the first headword that begins with 'ca' in this fixture.
    EXPECT_EQ(bar.edRu->text(), Utf8("бросать  отливать"));
    // The full translation also becomes the field's tool tip.
    EXPECT_EQ(bar.edRu->toolTip(), Utf8("бросать  отливать"));
    EXPECT_EQ(bar.LabHint->text(), QStringLiteral("cast"));
    EXPECT_TRUE(bar.LabHint->isVisible());

    // No match: an empty translation, the last headword found stays.
    bar.edEng->setText(QStringLiteral("qqq"));
    bar.edEng->setFocus();
    QTest::keyClick(bar.edEng, Qt::Key_Return);
    EXPECT_EQ(bar.edRu->text(), QString());
    EXPECT_EQ(bar.LabHint->text(), QStringLiteral("cast"));

    // Auto search turned on in the bar is marked in the full window too.
    bar.mAutoSearch->trigger();
    EXPECT_TRUE(full.mAutoSearch1->isChecked());
    bar.edEng->clear();
    // Emptying the field hides the hint.
    EXPECT_FALSE(bar.LabHint->isVisible());
    Type(bar.edEng, QStringLiteral("ze"));
    EXPECT_EQ(bar.edRu->text(), Utf8("зебра"));
    EXPECT_EQ(bar.LabHint->text(), QStringLiteral("zebra"));
    EXPECT_TRUE(bar.LabHint->isVisible());

    bar.mOpenIn->trigger();
    const std::vector<TViewForm*> views = ViewWindows();
    ASSERT_EQ(views.size(), 1u);
    // The view window shows the headword found, zebra, not the typed 'ze'.
    EXPECT_EQ(views[0]->windowTitle(), Utf8("Просмотр: zebra"));
    EXPECT_EQ(views[0]->mWord->toPlainText(), Utf8("зебра"));
}

TEST_F(WindowsTest, ExitWritesTheSettingsOnce)
{
    const struct {
        const char* name;
        bool compact;
        std::function<void(TFullForm&)> exit;
    } cases[] = {
        {"Выход in the full window", false, [](TFullForm& f) { f.xbExit->click(); }},
        {"Выход in the program menu", false, [](TFullForm& f) { f.mExit1->trigger(); }},
        {"the bar's close button", true, [](TFullForm& f) { f.CompactBar().bClose->click(); }},
        {"the bar closed", true, [](TFullForm& f) { f.CompactBar().close(); }},
        // The session's end closes the main window, hidden behind the bar.
        {"the end of the session", true, [](TFullForm& f) { f.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from margins 100 and 50, auto search on, and the full window.
        Put(SettingsFileName, "100\r\n50\r\n1\r\n0\r\n");
        TFullForm& full = Start();
        if (c.compact)
            full.xbShortMode->click();
        // The bar is moved 10 left and 20 up even in the full-window cases. Only the compact cases
        // then write its place: margins 100 + 10 and 50 + 20 give 110 and 70, with mode 1.
        full.CompactBar().move(full.CompactBar().pos() + QPoint(-10, -20));
        QSignalSpy ended(&full, &TFullForm::ProgramEnded);
        c.exit(full);
        // Every path of exit ends the program exactly once.
        EXPECT_EQ(ended.count(), 1);
        EXPECT_FALSE(full.isVisible());
        EXPECT_FALSE(full.CompactBar().isVisible());
        // The full-window cases write the values they read, unchanged.
        EXPECT_EQ(Read(SettingsFileName), c.compact ? QByteArray("110\r\n70\r\n1\r\n1\r\n") : QByteArray("100\r\n50\r\n1\r\n0\r\n"));
        // After exit the main list is no longer loaded.
        EXPECT_FALSE(full.Dictionaries().HasMainDictionary());

        QFile::remove(drive.host(QStringLiteral("prog/mereth.cfg")));
        full.close();
        full.CompactBar().close();
        // With the file removed, closing both windows again does not write it back.
        EXPECT_FALSE(Exists(SettingsFileName));
        // Nor does it end the program a second time.
        EXPECT_EQ(ended.count(), 1);
    }
}

TEST_F(WindowsTest, AddWordDialogAddsToTheUserDictionary)
{
    TFullForm& full = Start();
    auto fill = [](const char* english, const char* russian, bool add) {
        // Each answer checks that the dialog opens with empty fields, fills them, and presses OK
        // or Cancel.
        return [=](QWidget* modal) {
            auto* dialog = qobject_cast<TAddWordForm*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->edEng1->text().isEmpty());
            EXPECT_TRUE(dialog->edRu1->text().isEmpty());
            dialog->edEng1->setText(Utf8(english));
            dialog->edRu1->setText(Utf8(russian));
            (add ? dialog->bOK : dialog->bCancel)->click();
        };
    };
    AnswerModals([&] { full.mAddWord1->trigger(); }, {fill("hedgehog", "ёж", false)});
    // Cancel writes nothing; the user file is not even made.
    EXPECT_FALSE(Exists(TDictionaries::UserFileName));

    AnswerModals([&] { full.mAddWord1->trigger(); }, {fill("hedgehog", "ёж", true)});
    // A new user file holds the pair in UTF-8 with CR LF line ends.
    EXPECT_EQ(Read(TDictionaries::UserFileName), QByteArray("hedgehog\r\n\xD1\x91\xD0\xB6\r\n"));
    full.cbEng->SetText(QStringLiteral("hedge"));
    full.xbTranslate->click();
    // The added word is found at once through the main window's look-up of 'hedge'.
    EXPECT_EQ(MemoLines(), QStringList{Utf8("ёж")});

    // From the bar, the same dialog.
    full.xbShortMode->click();
    // The same dialog comes from the bar's menu.
    AnswerModals([&] { full.CompactBar().mAddWord->trigger(); }, {fill("cat", "котяра", true)});
    QString headword;
    // The user's new translation of cat wins over the main list's.
    EXPECT_EQ(full.Dictionaries().LookupWordShort(QStringLiteral("cat"), headword), Utf8("котяра"));
}

TEST_F(WindowsTest, AFailedAdditionIsShownAndTheUserWordsStay)
{
    PutFixture("en2rus_user.txt", TDictionaries::UserFileName);
    TFullForm& full = Start();
    ASSERT_TRUE(full.Dictionaries().HasUserDictionary());
    // The user's file has turned into a folder since it was read.
    QFile::remove(drive.host(QStringLiteral("prog/en2rus_user.txt")));
    drive.mkdir(QStringLiteral("prog/en2rus_user.txt"));
    QString message;
    // Two modals come in turn: the dialog, answered with a word, and then the error box, whose
    // text is kept.
    AnswerModals([&] { full.mAddWord1->trigger(); },
                 {
                     [](QWidget* modal) {
                         auto* dialog = qobject_cast<TAddWordForm*>(modal);
                         ASSERT_NE(dialog, nullptr);
                         dialog->edEng1->setText(QStringLiteral("hedgehog"));
                         dialog->edRu1->setText(Utf8("ёж"));
                         dialog->bOK->click();
                     },
                     [&](QWidget* box) {
                         message = MessageText(box);
                         ClickOk(box);
                     },
                 });
    EXPECT_EQ(message, Utf8("Слово не добавлено: не удалось записать файл en2rus_user.txt (ошибка 30)."));
    full.cbEng->SetText(QStringLiteral("catf"));
    full.xbTranslate->click();
    // The user words read at start are still searched after the failed addition.
    EXPECT_EQ(MemoLines(), QStringList{Utf8("сом")});
}

TEST_F(WindowsTest, AnUnreadableWordFileIsReportedAtStart)
{
    QFile::remove(drive.host(QStringLiteral("prog/en2rus.txt")));
    // A folder in the main file's place makes the main file unreadable.
    drive.mkdir(QStringLiteral("prog/en2rus.txt"));
    PutFixture("en2rus_user.txt", TDictionaries::UserFileName);
    QString message;
    // Read, and reported, once the window has been painted.
    AnswerModals([&] { Start(); EXPECT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 10000)); },
                 {[&](QWidget* box) {
                     message = MessageText(box);
                     ClickOk(box);
                 }});
    EXPECT_EQ(message, Utf8("Не удалось прочитать файл словаря en2rus.txt. Словарь работает без него."));
    // The window made by Start inside the lambda is reached through the fixture's pointer.
    form->cbEng->SetText(QStringLiteral("catf"));
    form->xbTranslate->click();
    // The user list alone still answers the look-up.
    EXPECT_EQ(MemoLines(), QStringList{Utf8("сом")});
}

// The full window's first frame, with the application set up as the program sets it, is
// painted on the painting thread alone: its text's scroll bar, taller than a piece, starts no
// painting threads. In a process of its own, so that no pool thread an earlier case left is
// there to be seen.
TEST_F(WindowsTest, FirstFramePaintedOnThePaintingThreadAlone)
{
    using qor::testing::PoolChange;
    // With the threadsafe style, gtest runs this case in a newly started run of the test program
    // rather than a forked copy of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::_Exit ends the child at once, without destructors or exit handlers, so only its exit
    // code carries the result back.
    EXPECT_EXIT(
        {
            SetUpApplication();
            TFullForm& window = Start();
            if (window.mRu->verticalScrollBar()->height() <= 100)
                std::_Exit(3);
            const auto before = qor::testing::PooledThreads();
            const QPixmap frame = window.grab();
            const PoolChange change = qor::testing::PoolChangeBetween(before, qor::testing::PooledThreads());
            std::_Exit(frame.isNull() ? 3 : change == PoolChange::ThreadMade ? 1 : change == PoolChange::ThreadRan ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "1: a pool thread was made while painting; 2: one ran while painting; 3: nothing, or no tall scroll bar, "
           "was painted";
}


// Under a light palette and a dark one, measured from the drawn pixels: the buttons' glyphs
// (Menu among them) stand 3:1 from their faces, and the frames of the word field and the translation 3:1 from
// the window around them.
TEST_F(WindowsTest, GlyphsAndFieldFramesAreSeenInEveryPalette)
{
    // The palette in force is kept, so it can be restored after the loop.
    const QPalette before = QApplication::palette();
    for (const qor::testing::MeasuredPalette& p : qor::testing::kLightAndDark) {
        SCOPED_TRACE(p.name);
        // Each measured palette is applied to the whole application before a new window is built
        // under it.
        QApplication::setPalette(p.On(before));
        TFullForm& full = Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&full));
        const QImage shot = full.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The glyphs drawn in one ink (the pictures of Translate and Exit are many-coloured
        // pictures beside their captions).
        for (qor::TExplorerButton* button : {full.xbView, full.xbMenu, full.xbShortMode}) {
            SCOPED_TRACE(button->objectName().toStdString());
            // The glyph stands in the upper part of the button, above its caption.
            const QRect glyph = QRect(button->mapTo(&full, QPoint(0, 0)), QSize(button->width(), button->height() / 2))
                                    .adjusted(4, 3, -4, 0);
            // The face colour and the glyph's contrast against it are both taken from the drawn
            // pixels in that area.
            const auto [face, ratio] = qor::testing::GlyphOnFace(shot, glyph);
            EXPECT_GE(ratio, pm::GlyphContrast) << "on " << face.name().toStdString();
        }
        for (QWidget* field : {static_cast<QWidget*>(full.cbEng), static_cast<QWidget*>(full.mRu)}) {
            SCOPED_TRACE(field->objectName().toStdString());
            // One pixel left of the field, at half its height, is taken as its frame.
            const QPoint left = field->geometry().topLeft() + QPoint(-1, field->height() / 2);
            const QColor frame(shot.pixel(left));
            // Three pixels further left is taken as the window around the field.
            const QColor around(shot.pixel(left - QPoint(3, 0)));
            EXPECT_GE(pm::ContrastRatio(frame, around), pm::GlyphContrast)
                << frame.name().toStdString() << " on " << around.name().toStdString();
        }
        // The window is destroyed before the next palette, so each palette gets a window built
        // under it.
        form.reset();
    }
    // The palette found at the start is restored, so later cases run under it.
    QApplication::setPalette(before);
}
