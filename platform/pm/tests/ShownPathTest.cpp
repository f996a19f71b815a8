// A path field that shows a path as names are shown and keeps the path behind its text.
#include "platform/pm/ShownPath.h"

#include "platform/os/HostNames.h"
#include "platform/pm/MessageBox.h"
#include "platform/testing/ModalWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace pm;

// The text as shown gives the path back, whatever the user did in between; a text the
// user changed is the path typed, "\" separating folders.
TEST(ShownPath, TheFieldKeepsThePathBehindItsText)
{
    const QString raw = os2::HostNameFromBytes("C:\\Work\\bad\xff\\");
    QLineEdit field;
    EXPECT_EQ(ShownFieldPath(&field), QString());
    const struct {
        const char* edit;
        std::function<void()> run;
        QString text;
        QString path;
    } steps[] = {
        {"shown", [&] { SetShownPath(&field, raw); }, QStringLiteral("C:\\Work\\bad\\xFF\\"), raw},
        {"a character typed and taken back", [&] {
             field.setFocus();
             QTest::keyClick(&field, Qt::Key_End);
             QTest::keyClicks(&field, QStringLiteral("x"));
             QTest::keyClick(&field, Qt::Key_Backspace);
         }, QStringLiteral("C:\\Work\\bad\\xFF\\"), raw},
        {"the last \\ taken away", [&] { QTest::keyClick(&field, Qt::Key_Backspace); },
         QStringLiteral("C:\\Work\\bad\\xFF"), QStringLiteral("C:\\Work\\bad\\xFF")},
        {"another path", [&] { field.setText(QStringLiteral("D:\\")); }, QStringLiteral("D:\\"),
         QStringLiteral("D:\\")},
        {"a plain path", [&] { SetShownPath(&field, QStringLiteral("C:\\Work\\")); }, QStringLiteral("C:\\Work\\"),
         QStringLiteral("C:\\Work\\")},
    };
    for (const auto& s : steps) {
        s.run();
        EXPECT_EQ(field.text(), s.text) << s.edit;
        EXPECT_EQ(ShownFieldPath(&field), s.path) << s.edit;
    }
}

// A name field that also takes a typed path: the listed name behind it while its shown form
// stays, whatever that name holds; a typed text keeps a path's backslashes ("\new", "\root",
// "\x41") and reads back only the bytes shown as "\xFF" and the characters shown as "\u202E".
TEST(ShownPath, ANameFieldTakesATypedPathAsTyped)
{
    QLineEdit field;
    const struct {
        QString kept;
        QString typed;
        QString name;
    } cases[] = {
        {QStringLiteral("new\nline.txt"), QString(), QStringLiteral("new\nline.txt")},
        {os2::HostNameFromBytes("bad\xff.txt"), QString(), os2::HostNameFromBytes("bad\xff.txt")},
        {QStringLiteral("a.txt"), QStringLiteral("sub\\new.txt"), QStringLiteral("sub\\new.txt")},
        {QStringLiteral("a.txt"), QStringLiteral("C:\\root\\tab\\x41.txt"), QStringLiteral("C:\\root\\tab\\x41.txt")},
        {QStringLiteral("a.txt"), QStringLiteral("bad\\xFF.bak"), os2::HostNameFromBytes("bad\xff.bak")},
        {QStringLiteral("a.txt"), QStringLiteral("a.txt"), QStringLiteral("a.txt")},
        // A character that draws nothing, shown as "\u202E", stays when the user edits
        // the rest; a name that holds that very text is itself while its shown form stays.
        {QStringLiteral("invoice\u202Efdp.sh"), QString(), QStringLiteral("invoice\u202Efdp.sh")},
        {QStringLiteral("invoice\u202Efdp.sh"), QStringLiteral("invoice\\u202Efdp.sh.bak"),
         QStringLiteral("invoice\u202Efdp.sh.bak")},
        {QStringLiteral("text\\u202E.txt"), QString(), QStringLiteral("text\\u202E.txt")},
    };
    for (const auto& c : cases) {
        SetShownPath(&field, c.kept);
        if (!c.typed.isNull())
            field.setText(c.typed);
        EXPECT_EQ(ShownFieldName(&field), c.name) << qPrintable(field.text());
    }
}

// A message box shows the names its text holds as names are shown.
TEST(ShownPath, AMessageBoxShowsNamesAsShown)
{
    QString shown;
    const QString text = QStringLiteral("Not found: ") + os2::HostNameFromBytes("C:\\bad\xff.txt");
    qor::testing::WhileModal(
        [&] { MessageBox(text, mtError, mbOkButton); },
        [&](QWidget* box) {
            if (const auto* text = box->findChild<QLabel*>(QStringLiteral("MessageText")))
                shown = text->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
    EXPECT_EQ(shown, QStringLiteral("Not found: C:\\bad\\xFF.txt"));
}
