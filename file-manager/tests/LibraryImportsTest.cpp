/*
 * Tests the import table returned by LibraryImports(): they fill it with fakes or clear it, call
 * the Qor wrappers, and check both what reached the fakes and what came back. Each fake overwrites
 * calledWith, so every test reads it right after the call it checks. Each test clears the table
 * first, so it starts unbound. The last two tests bind the real library, either at once through
 * BindLibraryImports or at the first call, and then expect all four entries to be filled.
 */
#include "file-manager/LibraryImports.h"
#include "file-manager/tests/MainFormTesting.h"
#include "platform/testing/ModalWindows.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace brenvik;
using brenvik::testing::SavedImports;

namespace {

// What the fakes were called with.
QStringList calledWith;

// Stands in for the prompt entry: it records prompt, caption and initial text as read back from
// short strings, and answers "typed" written into the caller's result buffer.
QorShortString* RecordingPrompt(const QorShortString* prompt, const QorShortString* caption, const QorShortString* initial,
                                QorShortString* result)
{
    calledWith = {qordlgs::FromShort(prompt), qordlgs::FromShort(caption), qordlgs::FromShort(initial)};
    return qordlgs::ToShort(QStringLiteral("typed"), result);
}

// Answers with a folder name in Cyrillic letters, so the test sees non-ASCII text come back
// through the short-string conversion.
QorShortString* RecordingChooseDir(const QorShortString* caption, const QorShortString* prompt, QorShortString* result)
{
    calledWith = {qordlgs::FromShort(caption), qordlgs::FromShort(prompt)};
    return qordlgs::ToShort(QStringLiteral("C:\\Чужая папка"), result);
}

// Records only the about text, the caption and the icon number; the other three strings are
// ignored and 0 is returned.
uint16_t RecordingAbout(const QorShortString* about, const QorShortString*, const QorShortString*,
                        const QorShortString* caption, const QorShortString*, const QorShortString*, uint32_t icon)
{
    calledWith = {qordlgs::FromShort(about), qordlgs::FromShort(caption), QString::number(icon)};
    return 0;
}

} // namespace

// Tests fill the import table with fakes; the calls pass short strings both ways, and an
// entry left empty answers as a cancelled dialog.
TEST(LibraryImports, CallsGoThroughTheTable)
{
    SavedImports keep;
    LibraryImports() = TLibraryImports{};
    // With every entry null, each wrapper returns an empty string instead of calling through.
    EXPECT_EQ(QorPromptDialog(QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("d")), QString());
    EXPECT_EQ(QorOpenFileDialog(QStringLiteral("c"), QStringLiteral("C:\\"), QStringLiteral("All (*.*)|")), QString());
    EXPECT_EQ(QorChooseDirDialog(QStringLiteral("c"), QStringLiteral("p")), QString());

    LibraryImports().QORPROMPTDIALOG = RecordingPrompt;
    LibraryImports().QORCHOOSEDIRDIALOG = RecordingChooseDir;
    LibraryImports().QORABOUTDIALOGS = RecordingAbout;
    // An initial text of 300 characters reaches the fake as 255, so the wrapper cuts text to 255
    // characters on the way in; the prompt and caption are short enough to pass whole.
    EXPECT_EQ(QorPromptDialog(QStringLiteral("Имя"), QStringLiteral("Быстрый запуск"), QString(300, u'x')),
              QStringLiteral("typed"));
    EXPECT_EQ(calledWith, (QStringList{"Имя", "Быстрый запуск", QString(255, u'x')}));
    EXPECT_EQ(QorChooseDirDialog(QStringLiteral("Copy"), QStringLiteral("To:")), QStringLiteral("C:\\Чужая папка"));
    EXPECT_EQ(calledWith, (QStringList{"Copy", "To:"}));
    EXPECT_EQ(QorAboutDialogs(QStringLiteral("about.txt"), {}, {}, QStringLiteral("Brenvik"), {}, {}, 7), 0);
    EXPECT_EQ(calledWith, (QStringList{"about.txt", "Brenvik", "7"}));
}

// The program binds the table to libqordlgs.so by ordinal.
TEST(LibraryImports, TheLibraryCarriesEveryImport)
{
    SavedImports keep;
    LibraryImports() = TLibraryImports{};
    QString missing;
    // On failure, missing holds the text printed with the assertion.
    ASSERT_TRUE(BindLibraryImports(&missing)) << missing.toStdString();
    const TLibraryImports& t = LibraryImports();
    EXPECT_TRUE(t.QORPROMPTDIALOG && t.QOROPENFILEDIALOG && t.QORABOUTDIALOGS && t.QORCHOOSEDIRDIALOG);
}

// The program leaves the library until its window's first frame is shown; a call through the
// table before then binds it, and the library's dialog comes up.
TEST(LibraryImports, TheFirstCallBindsTheTable)
{
    SavedImports keep;
    LibraryImports() = TLibraryImports{};
    BindLibraryImportsAtFirstCall();
    // Arming the first-call binding must leave the table empty until a wrapper is called.
    EXPECT_EQ(LibraryImports().QORPROMPTDIALOG, nullptr) << "bound before a call";
    QString caption;
    QString shown;
    // The first lambda runs the prompt, which blocks while its dialog is modal. The second
    // receives that dialog, reads its title and the text of its first line edit, then closes it so
    // that the call returns.
    qor::testing::WhileModal(
        [&] { QorPromptDialog(QStringLiteral("Name"), QStringLiteral("New folder"), QStringLiteral("Work")); },
        [&](QWidget* modal) {
            caption = modal->windowTitle();
            if (const auto* field = modal->findChild<QLineEdit*>())
                shown = field->text();
            modal->close();
        });
    EXPECT_EQ(caption, QStringLiteral("New folder"));
    EXPECT_EQ(shown, QStringLiteral("Work"));
    const TLibraryImports& t = LibraryImports();
    EXPECT_TRUE(t.QORPROMPTDIALOG && t.QOROPENFILEDIALOG && t.QORABOUTDIALOGS && t.QORCHOOSEDIRDIALOG);
}
