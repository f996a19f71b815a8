// The library's open-file (ordinal 7) and colour (ordinal 5) dialogs, called through the
// export table as a program calls them: the same dialogs as the linked ones, apart from
// what the library build does its own way.
#include "dialogs-library/Qordlgs.h"
#include "dialogs-library/LibraryColorDialog.h"
#include "dialogs-library/LibraryOpenDialog.h"

#include "linked-dialogs/tests/LinkedDialogsTesting.h"
#include "linked-dialogs/OpenDialogRules.h"
#include "linked-dialogs/QOROpenDialog.h"

#include "platform/pm/Geometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using linked_testing::Click;
using linked_testing::ModalScript;
using linked_testing::PressKey;

namespace {

// Looks up the export by ordinal and casts it to Fn. A missing ordinal is reported with its
// number, but null is still returned to the caller.
template <typename Fn>
Fn Export(uint16_t ordinal)
{
    auto fn = reinterpret_cast<Fn>(qordlgs::FindExport(ordinal));
    EXPECT_NE(fn, nullptr) << ordinal;
    return fn;
}

// Finds a child by object name and reports the name if it is missing. The result may be null.
template <typename T = QWidget>
T* Child(QWidget* form, const char* name)
{
    T* child = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The exact bytes of a folder bookmark file: a [SHORTCUT] line, a comment line, FOLDER, then the
// folder on two lines, all CRLF-ended, plus an empty line. For "C:\WORK\DATA\" the folder appears
// twice.
QByteArray BookmarkBytes(const QByteArray& folder)
{
    return "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nFOLDER\r\n" + folder + "\r\n" + folder
           + "\r\n\r\n";
}

class LibraryCommonDialogs : public ::testing::Test {
protected:
    // home is a member, so it is built before this body runs and drive() is already usable here.
    // Every test starts with WORK/DATA, WORK/a.txt and an empty Bookmarks folder.
    LibraryCommonDialogs()
    {
        drive().mkdir(QStringLiteral("WORK/DATA"));
        drive().write(QStringLiteral("WORK/a.txt"), "a");
        drive().mkdir(QStringLiteral("qor/root/Bookmarks"));
    }

    const qor::testing::TempDrive& drive() const { return home.drive; }

    // QOROPENFILEDIALOG with `act` on its dialog; the text of the result buffer.
    QString OpenFile(const QString& initialDir, std::function<void(pm::TForm*)> act)
    {
        ModalScript script;
        // Closes the form if act left it open, so the export's modal loop always ends.
        script.on(QStringLiteral("QOROpenDialog"), [&](pm::TForm* form) {
            act(form);
            if (form->isVisible())
                form->close();
        });
        const QorShortString caption = qordlgs::MakeShort(QStringLiteral("Open"));
        const QorShortString dir = qordlgs::MakeShort(initialDir);
        const QorShortString filter = qordlgs::MakeShort(QStringLiteral("All files (*.*)|"));
        QorShortString result;
        // The length is set to a non-zero value before the call, so an empty result shows that the
        // export overwrote it.
        result.Length = 200; // whatever the caller's buffer held
        QorShortString* returned =
            Export<qordlgs::FnQOROPENFILEDIALOG>(qordlgs::ordQOROPENFILEDIALOG)(&caption, &dir, &filter, &result);
        // The export hands back the caller's own buffer, not a copy.
        EXPECT_EQ(returned, &result);
        // Zero pending means the dialog's handler actually ran.
        EXPECT_EQ(script.pending(), 0);
        return qordlgs::FromShort(&result);
    }

    // QORCOLORDIALOG with `act` on its dialog.
    uint8_t ChooseColor(uint32_t* color, std::function<void(pm::TForm*)> act)
    {
        ModalScript script;
        script.on(QStringLiteral("ColorForm"), [&](pm::TForm* form) {
            act(form);
            if (form->isVisible())
                form->close();
        });
        // The tests below expect 1 after OK, and 0 after Cancel or closing by the frame.
        const uint8_t ok = Export<qordlgs::FnQORCOLORDIALOG>(qordlgs::ordQORCOLORDIALOG)(color);
        EXPECT_EQ(script.pending(), 0);
        return ok;
    }

    linked_testing::HomeDrive home{true};
};

} // namespace

TEST_F(LibraryCommonDialogs, OpenFileDialogIsTheLinkedOneWithTheDefaultFontAndNoOwner)
{
    const QString result = OpenFile(QStringLiteral("C:\\WORK\\"), [](pm::TForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Open"));
        EXPECT_EQ(form->parentWidget(), nullptr);
        // The size is 500x400 minus the bsDialog frame, then scaled.
        EXPECT_EQ(form->size(), form->ScaledSize(QSize(500, 400).shrunkBy(pm::TForm::FrameExtent(pm::bsDialog))));
        EXPECT_EQ(form->BorderIcons(), unsigned(pm::biSystemMenu | pm::biMinimize));
        // No font of its own: the application's.
        EXPECT_FALSE(form->testAttribute(Qt::WA_SetFont));
        EXPECT_EQ(form->font(), QApplication::font());
        EXPECT_EQ(Child<QLineEdit>(form, "EDPATH")->text(), QStringLiteral("C:\\WORK\\"));
        // With no language file set up, the label keeps its built-in text.
        EXPECT_EQ(Child<QLabel>(form, "LABEL1")->text(), QStringLiteral("Выбор:"));
        Child<QLineEdit>(form, "EDNAME")->setText(QStringLiteral("a.txt"));
        Click(Child<QPushButton>(form, "BOK"));
    });
    EXPECT_EQ(result, QStringLiteral("C:\\WORK\\a.txt"));

    // Escape leaves the result empty.
    EXPECT_EQ(OpenFile(QStringLiteral("C:\\WORK\\"), [](pm::TForm* form) { PressKey(form, Qt::Key_Escape); }), QString());

    // The linked build sets its font.
    qor::TQOROpenDialog linked(nullptr);
    EXPECT_TRUE(linked.testAttribute(Qt::WA_SetFont));
}

// The library's build is the same dialog: OK with a folder highlighted opens it, and the name
// typed before comes back.
TEST_F(LibraryCommonDialogs, OkWithAHighlightedFolderOpensIt)
{
    const QString result = OpenFile(QStringLiteral("C:\\WORK\\"), [](pm::TForm* form) {
        auto* name = Child<QLineEdit>(form, "EDNAME");
        name->setText(QStringLiteral("new.txt"));
        linked_testing::Focus(Child(form, "PLIST"));
        // Home highlights the first list line, DATA, which replaces the typed name in EDNAME.
        PressKey(form, Qt::Key_Home);
        EXPECT_EQ(name->text(), QStringLiteral("DATA"));
        Click(Child<QPushButton>(form, "BOK"));
        // OK with a folder highlighted opens it, leaves the dialog open and restores the typed
        // name.
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Child<QLineEdit>(form, "EDPATH")->text(), QStringLiteral("C:\\WORK\\DATA\\"));
        EXPECT_EQ(name->text(), QStringLiteral("new.txt"));
        Click(Child<QPushButton>(form, "BOK"));
    });
    EXPECT_EQ(result, QStringLiteral("C:\\WORK\\DATA\\new.txt"));
}

// U+0416 takes two bytes in UTF-8. So "C:\" plus 130 letters plus "\a" is 260 + 5 = 265 bytes and
// is refused. With 100 letters it is 200 + 5 = 205 bytes and is accepted.
TEST_F(LibraryCommonDialogs, ResultMustFitTheShortStringsBytes)
{
    // 130 Cyrillic letters: 130 characters, which the linked build takes, but 260 bytes.
    const QString folder = QStringLiteral("C:\\") + QString(130, QChar(0x416)) + u'\\';
    const QString result = OpenFile(QStringLiteral("C:\\WORK\\"), [&](pm::TForm* form) {
        Child<QLineEdit>(form, "EDPATH")->setText(folder);
        Child<QLineEdit>(form, "EDNAME")->setText(QStringLiteral("a"));
        Click(Child<QPushButton>(form, "BOK"));
        EXPECT_TRUE(form->isVisible());
        Child<QLineEdit>(form, "EDPATH")->setText(QStringLiteral("C:\\") + QString(100, QChar(0x416)) + u'\\');
        Click(Child<QPushButton>(form, "BOK"));
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(result, QStringLiteral("C:\\") + QString(100, QChar(0x416)) + QStringLiteral("\\a"));
    // What the linked build would have taken.
    EXPECT_LE(qor::JoinResultPath(folder, QStringLiteral("a")).size(), 255);
}

// The first click on XBNEW asks for DATA, which exists, so an error box follows. The second click
// asks for NEW, which is created. The three handlers are used in that order.
TEST_F(LibraryCommonDialogs, NewFolderAsksAndReportsWithTheLibrarysBoxes)
{
    OpenFile(QStringLiteral("C:\\WORK\\"), [&](pm::TForm* form) {
        ModalScript boxes;
        boxes.on(QStringLiteral("PromptForm"), [](pm::TForm* prompt) {
            EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Создать папку"));
            auto* edit = Child<QLineEdit>(prompt, "edResult");
            EXPECT_EQ(edit->text(), QString());
            QTest::keyClicks(edit, QStringLiteral("DATA"));
            PressKey(prompt, Qt::Key_Return);
        });
        boxes.on(QStringLiteral("MsgForm"), [](pm::TForm* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Ошибка"));
            EXPECT_EQ(Child<QLabel>(box, "MsgLab")->text(), QStringLiteral("Hе удается создать папку."));
            // The one-button box: OK alone.
            EXPECT_FALSE(Child<QPushButton>(box, "bOK")->isVisible());
            EXPECT_EQ(Child<QPushButton>(box, "bCancel")->text(), QStringLiteral("OK"));
            PressKey(box, Qt::Key_Return);
        });
        boxes.on(QStringLiteral("PromptForm"), [](pm::TForm* prompt) {
            QTest::keyClicks(Child<QLineEdit>(prompt, "edResult"), QStringLiteral("NEW"));
            PressKey(prompt, Qt::Key_Return);
        });
        Click(Child<QAbstractButton>(form, "XBNEW"));
        Click(Child<QAbstractButton>(form, "XBNEW"));
        // Zero pending shows that both prompts and the error box were all answered.
        EXPECT_EQ(boxes.pending(), 0);
        PressKey(form, Qt::Key_Escape);
    });
    EXPECT_TRUE(drive().exists(QStringLiteral("WORK/NEW")));
}

TEST_F(LibraryCommonDialogs, BookmarksAreSharedByBothBuilds)
{
    OpenFile(QStringLiteral("C:\\WORK\\DATA\\"), [](pm::TForm* form) {
        Click(Child<QAbstractButton>(form, "XBADDBOOKMARK"));
        PressKey(form, Qt::Key_Escape);
    });
    // Adding a bookmark writes a file named after the folder in brackets.
    EXPECT_EQ(drive().read(QStringLiteral("qor/root/Bookmarks/[DATA]")), BookmarkBytes("C:\\WORK\\DATA\\"));
    // A linked dialog constructed afterwards reads that same file into its bookmark menu as its
    // only entry.
    qor::TQOROpenDialog linked(nullptr);
    ASSERT_EQ(linked.BMMENU->actions().size(), 1);
    EXPECT_EQ(qor::TQOROpenDialog::ItemFolder(linked.BMMENU->actions().first()), QStringLiteral("C:\\WORK\\DATA\\"));
}

TEST_F(LibraryCommonDialogs, ColorDialogOkAndCancel)
{
    uint32_t color = 0x123456;
    // OK without touching the wheel returns 1 and writes 0, whatever the variable held.
    EXPECT_EQ(ChooseColor(&color,
                          [](pm::TForm* form) {
                              EXPECT_EQ(form->windowTitle(), QStringLiteral("Выберите цвет:"));
                              EXPECT_EQ(form->parentWidget(), nullptr);
                              EXPECT_EQ(form->BorderIcons(), 0u);
                              EXPECT_EQ(form->BorderStyle(), pm::bsDialog);
                              EXPECT_EQ(form->size(), form->ScaledSize(QSize(362, 246)));
                              EXPECT_FALSE(form->testAttribute(Qt::WA_SetFont));
                              Click(Child<QPushButton>(form, "BOK"));
                          }),
              1);
    EXPECT_EQ(color, 0u);

    // Cancel and closing by the frame both return 0 and leave the caller's colour untouched, even
    // after the wheel was clicked.
    for (bool frame : {false, true}) {
        color = 0x123456;
        EXPECT_EQ(ChooseColor(&color,
                              [frame](pm::TForm* form) {
                                  QTest::mouseClick(Child(form, "COLORWHEEL"), Qt::LeftButton, {},
                                                    pm::QtPoint(Child(form, "COLORWHEEL"), pm::TPoint{156, 80}));
                                  if (frame)
                                      form->close();
                                  else
                                      Click(Child<QPushButton>(form, "BCANCEL"));
                              }),
                  0);
        EXPECT_EQ(color, 0x123456u);
    }

    // Pure red, as in the linked build.
    EXPECT_EQ(ChooseColor(&color,
                          [](pm::TForm* form) {
                              QWidget* wheel = Child(form, "COLORWHEEL");
                              QWidget* bar = Child(form, "VALUEBAR");
                              // These two points, on the wheel and then the value bar, are
                              // expected to give 255 in EDRED and 0xFF0000 as the result.
                              QTest::mouseClick(wheel, Qt::LeftButton, {}, pm::QtPoint(wheel, pm::TPoint{156, 80}));
                              QTest::mouseClick(bar, Qt::LeftButton, {}, pm::QtPoint(bar, pm::TPoint{25, 154}));
                              EXPECT_EQ(Child<QLineEdit>(form, "EDRED")->text(), QStringLiteral("255"));
                              PressKey(form, Qt::Key_Return);
                          }),
              1);
    EXPECT_EQ(color, 0xFF0000u);
}

TEST(LibraryCommonDialogsPictures, MissingPicturesStillOpenTheDialog)
{
    // The home drive is set up with false here, as opposed to true in the fixture, and the dialog
    // must still open and return the joined path.
    linked_testing::HomeDrive home(false);
    home.drive.mkdir(QStringLiteral("WORK"));
    ModalScript script;
    script.on(QStringLiteral("QOROpenDialog"), [](pm::TForm* form) {
        Child<QLineEdit>(form, "EDNAME")->setText(QStringLiteral("x"));
        Click(Child<QPushButton>(form, "BOK"));
    });
    const QorShortString caption = qordlgs::MakeShort(QStringLiteral("Open"));
    const QorShortString dir = qordlgs::MakeShort(QStringLiteral("C:\\WORK\\"));
    const QorShortString filter = qordlgs::MakeShort(QStringLiteral("All (*.*)|"));
    // The result buffer starts zeroed here, unlike the fixture's, which starts at length 200.
    QorShortString result{};
    Export<qordlgs::FnQOROPENFILEDIALOG>(qordlgs::ordQOROPENFILEDIALOG)(&caption, &dir, &filter, &result);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(qordlgs::FromShort(&result), QStringLiteral("C:\\WORK\\x"));
}
