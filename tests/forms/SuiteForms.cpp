/*
 * Builds the shared fixture for the form tests. SuitePrograms fills a private drive C: with
 * folders, both shipped language files, a configuration naming the chosen language and sample
 * data, then creates Programs, which starts each main window on the first call that asks for it
 * and waits for the window to appear. SuiteForms() returns one static table of the suite's
 * top-level forms. Each row's show lambda reaches the owning windows through programs(), drives
 * them as a user would and returns the form. Rows that belong to one program reuse the window an
 * earlier row started, because they all share the same Programs object.
 */
#include "tests/forms/SuiteForms.h"

#include "desktop/DesktopSettingsDialog.h"
#include "desktop/DesktopWindow.h"
#include "desktop/GoodbyeForm.h"
#include "desktop/LogonForm.h"
#include "desktop/LogoutForm.h"
#include "desktop/NewObjectDialog.h"
#include "file-manager/DrivePropertiesDialog.h"
#include "file-manager/FilePropertiesDialog.h"
#include "file-manager/MainForm.h"
#include "file-manager/OpenWithDialog.h"
#include "file-manager/SettingsDialog.h"
#include "file-manager/ShortcutDialog.h"
#include "file-manager/sorvak/CopierWindow.h"
#include "panel/LibraryImports.h"
#include "panel/PanelMenu.h"
#include "panel/PanelWindow.h"
#include "panel/RunDialog.h"
#include "small-programs/galvim/AddressBookWindow.h"
#include "small-programs/galvim/SettingsDialog.h"
#include "small-programs/mereth/AboutBox.h"
#include "small-programs/mereth/AddWordDialog.h"
#include "small-programs/mereth/CompactBar.h"
#include "small-programs/mereth/FullWindow.h"
#include "small-programs/mereth/ViewWindow.h"
#include "small-programs/sarnel/ShellChooserWindow.h"

#include "platform/os/Sessions.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"
#include "settings/PasswordFile.h"

#include <QFile>
#include <QTest>

namespace qor::testing {

namespace {

// The program folder as the programs see it on drive C:; the file manager, panel, desktop and
// shell chooser are each started with it.
const QString ProgramFolder = QStringLiteral("C:\\qor\\");

} // namespace

// The programs, each started when a form first needs it.
struct SuitePrograms::Programs {
    os2::RecordedSessions recorder;
    // Declared after recorder because it takes recorder's address; members are built in
    // declaration order and destroyed in reverse, so recorder outlives it.
    os2::ScopedSessionRecorder scoped{&recorder};
    std::unique_ptr<brenvik::TMainForm> fileManager;
    // Declared before panel, which is constructed with these imports, so the panel is destroyed
    // while they still exist.
    tolvane::TQordlgsImports panelImports;
    std::unique_ptr<tolvane::TMainForm> panel;
    std::unique_ptr<wex::TMainForm> desktop;
    // Declared after desktop because the settings form is given the desktop window at
    // construction; the reverse destruction order removes the settings form first.
    std::unique_ptr<wex::TWexCfgForm> desktopSettings;
    std::unique_ptr<galvim::TForm1> addressBook;
    std::unique_ptr<mereth::TFullForm> dictionary;
    std::unique_ptr<mereth::TViewForm> dictionaryView;
    std::unique_ptr<sarnel::TMainForm> shellChooser;
    std::unique_ptr<sorvak::TCopier> copier;
    // Declared after copier because the window is given copier.get(); it is therefore destroyed
    // before the copier it points to.
    std::unique_ptr<sorvak::TCopierWindow> copierWindow;
    std::unique_ptr<sorvak::TReportWindow> copierReport;

    brenvik::TMainForm& FileManager()
    {
        if (!fileManager) {
            // Started with the program folder and a single argument naming C:\, the folder it
            // lists first.
            fileManager = std::make_unique<brenvik::TMainForm>(ProgramFolder, QStringList{QStringLiteral("C:\\")});
            fileManager->show();
            // A failed wait only warns, so the caller still gets the window and the fault shows up
            // in the check that uses it.
            if (!QTest::qWaitForWindowExposed(fileManager.get(), qor::testing::kWaitLimitMs))
                qWarning("the file manager's window was not shown");
            // Waits until FirstListingWaits() turns false, so forms shown after this see a
            // finished listing rather than an empty list.
            if (!QTest::qWaitFor([&] { return !fileManager->FirstListingWaits(); }, qor::testing::kWaitLimitMs))
                qWarning("the file manager did not list its folder");
        }
        return *fileManager;
    }
    tolvane::TMainForm& Panel()
    {
        if (!panel) {
            // Set before the panel is constructed, so it already holds during the panel's
            // start-up.
            recorder.forceResult = true;
            // The imports are bound before the panel takes them in its constructor.
            tolvane::BindQordlgsImports(&panelImports, nullptr);
            panel = std::make_unique<tolvane::TMainForm>(panelImports, ProgramFolder);
            panel->show();
            if (!QTest::qWaitForWindowExposed(panel.get(), qor::testing::kWaitLimitMs))
                qWarning("the panel's window was not shown");
        }
        return *panel;
    }
    wex::TMainForm& Desktop()
    {
        if (!desktop) {
            desktop = std::make_unique<wex::TMainForm>(wex::TDesktopImports{}, ProgramFolder);
            desktop->show();
            // The desktop is awaited through StartupDone() instead of exposure, because the
            // desktop rows use forms that its start-up prepares.
            if (!QTest::qWaitFor([&] { return desktop->StartupDone(); }, qor::testing::kWaitLimitMs))
                qWarning("the desktop did not start");
        }
        return *desktop;
    }
    mereth::TFullForm& Dictionary()
    {
        if (!dictionary) {
            // The dictionary's folder is one of those the SuitePrograms constructor creates.
            dictionary = std::make_unique<mereth::TFullForm>(QStringLiteral("C:\\qor\\Mereth\\"));
            dictionary->show();
            if (!QTest::qWaitForWindowExposed(dictionary.get(), qor::testing::kWaitLimitMs))
                qWarning("the dictionary's window was not shown");
        }
        return *dictionary;
    }
    galvim::TForm1& AddressBook()
    {
        if (!addressBook) {
            // This folder holds the galvim.txt that the SuitePrograms constructor writes.
            addressBook = std::make_unique<galvim::TForm1>(QStringLiteral("C:\\qor\\Galvim\\"));
            addressBook->show();
            if (!QTest::qWaitForWindowExposed(addressBook.get(), qor::testing::kWaitLimitMs))
                qWarning("the address book's window was not shown");
        }
        return *addressBook;
    }
};

// m_drive is constructed before this body runs. The steps go folders, language files,
// configuration, sample files and then Programs, so each program finds a finished drive when it
// first starts.
SuitePrograms::SuitePrograms(const QString& language)
{
    for (const char* folder : {"qor/QORConf", "qor/Languages", "qor/Galvim", "qor/Mereth", "qor/root/Bookmarks", "docs"})
        m_drive.mkdir(QLatin1String(folder));
    // Both language files are copied whatever the chosen language, so the same drive layout serves
    // both test parameters.
    const QString shipped = sourceDir() + QStringLiteral("/home/Languages/");
    for (const char* file : {"en_en.nls", "ru_ru.nls"})
        QFile::copy(shipped + QLatin1String(file), m_drive.host(QStringLiteral("qor/Languages/") + QLatin1String(file)));
    // For "en_en" the file holds the single line "language=en_en\r\n".
    m_drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=" + language.toLatin1() + "\r\n");
    // This is the document that the file-properties and copier rows name under C:\docs\.
    m_drive.write(QStringLiteral("docs/Quarterly report of the northern office.txt"), "text\r\n");
    m_drive.write(QStringLiteral("qor/Galvim/galvim.txt"),
                  "1\r\nAnn Lindqvist\r\n    ann@example.org\r\n    +7 (812) 555-12-34\r\n    friend\r\n");
    // Created last; Programs' constructor builds only the recorder and imports and starts no
    // window. Declared after m_drive, it is destroyed first, so windows close before the drive
    // goes.
    m_programs = std::make_unique<Programs>();
}

// Defaulted here, where Programs is a complete type, because destroying the unique_ptr needs its
// definition.
SuitePrograms::~SuitePrograms() = default;

galvim::TForm1& SuitePrograms::AddressBook()
{
    // Each forwarder starts its main window on first use, as the matching Programs method does.
    return m_programs->AddressBook();
}

brenvik::TMainForm& SuitePrograms::FileManager()
{
    return m_programs->FileManager();
}

wex::TMainForm& SuitePrograms::Desktop()
{
    return m_programs->Desktop();
}

mereth::TFullForm& SuitePrograms::Dictionary()
{
    return m_programs->Dictionary();
}

tolvane::TMainForm& SuitePrograms::Panel()
{
    return m_programs->Panel();
}

const std::vector<SuiteForm>& SuiteForms()
{
    using P = SuitePrograms;
    // Built once, on the first call. The lambdas capture nothing, so one table serves every
    // SuitePrograms and each row acts only on the one it is given.
    static const std::vector<SuiteForm> forms{
        // The panel's menu and run dialog, as the main button and the menu's run button show them.
        {"panel menu", ShownFrameless, [](P& p) -> QWidget* {
             tolvane::TMainForm& f = p.programs().Panel();
             // Clicks the panel's main button, which opens the menu that is returned.
             f.BQIONCLICK();
             return &f.MMenu();
         }},
        {"panel run dialog", Shown{true, false, CloseButton::Yes},
         [](P& p) -> QWidget* {
             tolvane::TMainForm& f = p.programs().Panel();
             // Opens the run dialog the way the menu's run button does. The showAgain below
             // repeats the same click, and opens clicks Label2 to bring up the open-file dialog.
             f.MMenu().bRunOnClick();
             return f.RunForm.get();
         },
         [](P& p) { p.programs().Panel().MMenu().bRunOnClick(); },
         // The library's open-file dialog, which has no owner of its own.
         [](QWidget* form) { static_cast<tolvane::TRunForm*>(form)->Label2OnClick(); }},

        // The file manager's dialogs, owned by its main window.
        {"file manager settings", ShownDialog, [](P& p) -> QWidget* {
             brenvik::TMainForm& f = p.programs().FileManager();
             // The dialog already exists once the file manager is built, so showing it is enough.
             f.ThemeForm->show();
             return f.ThemeForm;
         }},
        {"open-with dialog", ShownStealth, [](P& p) -> QWidget* {
             // Called only to start the file manager, since TypesForm and AssocExtension are
             // reached directly rather than through the window.
             p.programs().FileManager();
             // Set before the dialog is shown, so it appears for the txt extension.
             brenvik::AssocExtension = QStringLiteral("txt");
             brenvik::TypesForm->show();
             return brenvik::TypesForm;
         }},
        {"file properties", ShownStealthWithMenu, [](P& p) -> QWidget* {
             brenvik::TMainForm& f = p.programs().FileManager();
             // The properties are filled in by hand, so the dialog needs no file lookup. The long
             // size, date and path texts are there to fill its fields.
             brenvik::TItemProperties item;
             item.Found = true;
             item.SizeText = QStringLiteral("1 234 567 890");
             item.DateText = QStringLiteral("31.12.2026 23:59");
             item.ProgramText = QStringLiteral("C:\\qor\\Programs\\Editor\\editor.exe");
             f.PropForm->Fill(QStringLiteral("C:\\docs\\"), QStringLiteral("Quarterly report of the northern office.txt"), item);
             f.PropForm->show();
             return f.PropForm;
         }},
        {"drive properties", ShownStealthWithMenu, [](P& p) -> QWidget* {
             brenvik::TMainForm& f = p.programs().FileManager();
             f.PropForm2->FillForDrive(QStringLiteral("Drive C"), 3);
             f.PropForm2->show();
             return f.PropForm2;
         }},
        {"shortcut dialog", ShownStealthWithMenu, [](P& p) -> QWidget* {
             brenvik::TMainForm& f = p.programs().FileManager();
             // Proposes a shortcut name in C:\docs\; opens then clicks bChoose on the same dialog.
             f.PropForm3->NameNewFile(QStringLiteral("C:\\docs\\"), QStringLiteral("Quarterly report"));
             f.PropForm3->show();
             return f.PropForm3;
         },
         {},
         [](QWidget* form) { static_cast<brenvik::TPropForm3*>(form)->bChooseOnClick(); }},

        // The copier: its progress window is the program's window, its report the last.
        {"copier progress", ShownWindow, [](P& p) -> QWidget* {
             auto& c = p.programs();
             // A Copy operation with an empty job list. Programs owns the copier, and the window
             // built next receives only its raw pointer.
             c.copier = std::make_unique<sorvak::TCopier>(sorvak::TOperation::Copy, false, brenvik::TJobList{});
             // Re-running this row replaces both objects; the old window is destroyed before the
             // old copier because of the assignment order.
             c.copierWindow = std::make_unique<sorvak::TCopierWindow>(QStringLiteral("Sorvak"), c.copier.get());
             c.copierWindow->ItemLabel->setText(QStringLiteral("C:\\docs\\Quarterly report of the northern office.txt"));
             c.copierWindow->show();
             return c.copierWindow.get();
         }},
        {"copier report", ShownDialogWithMenu, [](P& p) -> QWidget* {
             auto& c = p.programs();
             // The report lists the single document written by the SuitePrograms constructor.
             c.copierReport = std::make_unique<sorvak::TReportWindow>(
                 QStringLiteral("Sorvak"), QStringList{QStringLiteral("C:\\docs\\Quarterly report of the northern office.txt")});
             c.copierReport->show();
             return c.copierReport.get();
         }},

        // The address book.
        {"address book", ShownWindow, [](P& p) -> QWidget* { return &p.programs().AddressBook(); }, {},
         [](QWidget* form) { static_cast<galvim::TForm1*>(form)->bSettingsOnClick(); }},
        {"address book settings", ShownStealth, [](P& p) -> QWidget* {
             galvim::TForm1& f = p.programs().AddressBook();
             // SettingsForm() is called once to show the form and once to return it, so both calls
             // must yield the same widget.
             f.SettingsForm()->show();
             return f.SettingsForm();
         }},

        // The dictionary: its full window, its compact bar, and the dialogs it opens.
        {"dictionary", ShownWindow, [](P& p) -> QWidget* { return &p.programs().Dictionary(); }, {},
         [](QWidget* form) { static_cast<mereth::TFullForm*>(form)->ShowAbout(); }},
        {"dictionary compact bar", ShownFrameless, [](P& p) -> QWidget* {
             mereth::TFullForm& f = p.programs().Dictionary();
             // The compact bar belongs to the dictionary window, so it is shown without starting
             // anything else.
             f.CompactBar().show();
             return &f.CompactBar();
         }},
        {"dictionary view window", ShownWindow, [](P& p) -> QWidget* {
             auto& c = p.programs();
             // A view window built for a single word and its translation line; a later run of this
             // row replaces it.
             c.dictionaryView = std::make_unique<mereth::TViewForm>(QStringLiteral("report"),
                                                                    QStringList{QStringLiteral("отчёт, доклад")});
             c.dictionaryView->show();
             return c.dictionaryView.get();
         }},
        {"dictionary add-word dialog", ShownStealthWithMenu, [](P& p) -> QWidget* {
             mereth::TFullForm& f = p.programs().Dictionary();
             f.AddWordDialog().show();
             return &f.AddWordDialog();
         }},
        {"dictionary about box", ShownStealthWithMenu, [](P& p) -> QWidget* {
             mereth::TFullForm& f = p.programs().Dictionary();
             f.AboutDialog().show();
             return &f.AboutDialog();
         }},

        // The session's shell chooser.
        {"shell chooser", ShownStealthWithMenu, [](P& p) -> QWidget* {
             auto& c = p.programs();
             // A new shell chooser is built each time this row runs, replacing any earlier one.
             c.shellChooser = std::make_unique<sarnel::TMainForm>(ProgramFolder);
             c.shellChooser->show();
             return c.shellChooser.get();
         }},

        // The desktop's forms, once its start-up has given them their frames.
        {"desktop settings", ShownWindow, [](P& p) -> QWidget* {
             auto& c = p.programs();
             // c.Desktop() starts the desktop if no earlier row has, and waits for its start-up
             // before the settings form is built on top of it.
             c.desktopSettings = std::make_unique<wex::TWexCfgForm>(&c.Desktop(), ProgramFolder);
             c.desktopSettings->show();
             return c.desktopSettings.get();
         },
         {},
         [](QWidget* form) { static_cast<wex::TWexCfgForm*>(form)->IWALLPAPEROnClick(); }},
        {"new-object dialog", ShownDialogWithMenu, [](P& p) -> QWidget* {
             wex::TMainForm& d = p.programs().Desktop();
             // NewForm, like the logon, logout and good-bye forms below, is owned by the desktop
             // window and only shown here.
             d.NewForm->show();
             return d.NewForm.get();
         },
         {},
         [](QWidget* form) { static_cast<wex::TNewForm*>(form)->ebPathOnClick(); }},
        {"logon form", ShownDialog, [](P& p) -> QWidget* {
             wex::TMainForm& d = p.programs().Desktop();
             // Without a password file the form logs on at once and closes.
             qor::WritePasswordFile(QStringLiteral("ann"), QStringLiteral("secret"), 1000);
             d.LogonForm->show();
             return d.LogonForm.get();
         }},
        {"logout form", ShownFramelessListed, [](P& p) -> QWidget* {
             wex::TMainForm& d = p.programs().Desktop();
             d.LogoutForm->show();
             return d.LogoutForm.get();
         }},
        {"good-bye form", ShownFramelessListed, [](P& p) -> QWidget* {
             wex::TMainForm& d = p.programs().Desktop();
             d.ShutdownForm->show();
             return d.ShutdownForm.get();
         }},
    };
    // Returns the same vector on every call, so callers can walk it any number of times.
    return forms;
}

} // namespace qor::testing
