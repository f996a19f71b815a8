// The session's programs speak the session's language: their main windows' texts that the
// user has not replaced, read from the shipped language files.
#include "tests/forms/SuiteForms.h"

#include "editor/frame/EditorFrame.h"
#include "panel/PanelMenu.h"
#include "panel/PanelWindow.h"
#include "small-programs/galvim/AddressBookWindow.h"
#include "small-programs/galvim/StringGrid.h"
#include "small-programs/mereth/FullWindow.h"

#include "controls/XplorBtn.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qor::testing;

namespace {

// The programs of one session, with the editor beside the others.
struct Session {
    // The language name goes to SuitePrograms, whose constructor writes it into the drive's
    // general.cfg before any program starts, so every window in this session reads that language
    // file.
    explicit Session(const char* language) : programs(QString::fromLatin1(language)) {}
    editor::TForm1& Editor()
    {
        // The editor is built on the first call and reused afterwards; programs is constructed
        // before this can run, so the editor starts on a drive that is already prepared.
        if (!editor)
            editor = std::make_unique<editor::TForm1>(QStringLiteral("C:\\qor\\"), QStringList{});
        return *editor;
    }
    SuitePrograms programs;
    // Declared after programs, so it is destroyed first, while the drive and the other programs
    // still exist.
    std::unique_ptr<editor::TForm1> editor;
};

QString MenuCaption(const QAction* item)
{
    // Keeps the text before the first tab and drops a shortcut shown beside it: "Save\tCtrl+S"
    // gives "Save", and a text with no tab comes back whole.
    return item->text().section(u'\t', 0, 0);
}

// One checked text: a name for failure traces, how to read the text from a session, and the
// expected English and Russian texts as UTF-8 literals.
struct TextRow {
    const char* what;
    std::function<QString(Session&)> text;
    const char* english;
    const char* russian;
};

// All rows read one session in this order, so the first row that touches a program starts it and
// later rows reuse its window.
const TextRow Rows[] = {
    {"address book caption", [](Session& s) { return s.programs.AddressBook().windowTitle(); },
     "Address Book", "Адресная Книга"},
    {"address book Add hint", [](Session& s) { return s.programs.AddressBook().bAdd->toolTip(); },
     "Add a record", "Добавить запись"},
    {"address book list caption", [](Session& s) { return s.programs.AddressBook().lCaption->text(); },
     "People, acquaintances and other beings:", "Люди, знакомые и прочие существа:"},
    {"address book name header", [](Session& s) { return s.programs.AddressBook().grid1->Cells(1, 0); },
     "Full name", "Ф.И.О."},
    {"address book Save item", [](Session& s) { return MenuCaption(s.programs.AddressBook().mSave); },
     "Save", "Сохранить"},
    {"dictionary caption", [](Session& s) { return s.programs.Dictionary().windowTitle(); },
     "English-Russian dictionary \"Mereth\"", "Англо-Русский словарь КОР \"Mereth\""},
    {"dictionary Translate button", [](Session& s) { return s.programs.Dictionary().xbTranslate->Caption(); },
     "Translate", "Перевести"},
    {"dictionary Exit hint", [](Session& s) { return s.programs.Dictionary().xbExit->toolTip(); },
     "Close \"Mereth\"", "Закрыть \"Mereth\""},
    {"dictionary word label", [](Session& s) { return s.programs.Dictionary().LabEng1->text(); },
     "English word", "Английское слово"},
    {"editor New hint", [](Session& s) { return s.Editor().NewButton1->toolTip(); }, "New", "Новый"},
    {"editor Cascade hint", [](Session& s) { return s.Editor().CascadeButton1->toolTip(); }, "Cascade windows",
     "Окна каскадом"},
    {"panel menu run hint", [](Session& s) { return s.programs.Panel().MMenu().bRun->toolTip(); },
     "Run a program", "Запустить программу"},
    {"panel menu shut-down hint",
     [](Session& s) { return s.programs.Panel().MMenu().bShutDown->toolTip(); }, "Turn the computer off",
     "Выключить компьютер"},
};

class SessionLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(SessionLanguage, MainWindowsShowTheSessionsTexts)
{
    // Only "en_en" selects the English column; any other parameter, which here is "ru_ru", is
    // checked against the Russian one.
    const bool english = QLatin1String(GetParam()) == QLatin1String("en_en");
    Session session(GetParam());
    for (const TextRow& row : Rows) {
        // Names the row in any failure message, since every row runs inside one test.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.text(session), QString::fromUtf8(english ? row.english : row.russian));
    }
}

// Each language gets its own test and its own Session, so each has a separate drive and
// configuration.
INSTANTIATE_TEST_SUITE_P(Languages, SessionLanguage, ::testing::Values("en_en", "ru_ru"));

} // namespace
