#pragma once
// Every top-level form of the suite's programs, shown as its program shows it, with what a
// window manager should show of it: the table the window-manager probe and the layout test
// walk. The programs run side by side on one private drive C: (TempDrive).

#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace brenvik {
class TMainForm;
}
namespace galvim {
class TForm1;
}
namespace mereth {
class TFullForm;
}
namespace tolvane {
class TMainForm;
}
namespace wex {
class TMainForm;
}

namespace qor::testing {

class SuitePrograms;

struct SuiteForm {
    const char* name;
    Shown shown;
    // Shows the form (its program started first, as far as the form needs it); the form.
    std::function<QWidget*(SuitePrograms&)> show;
    // For a form with a minimise button and no task-list entry: how its program brings it
    // back once minimised.
    std::function<void(SuitePrograms&)> showAgain = {};
    // For a form that opens another window (a dialog run modally): opens it, as a click on
    // its button does.
    std::function<void(QWidget*)> opens = {};
};

// The main windows the forms belong to, started on first use and ended together.
class SuitePrograms {
public:
    // `language`: "en_en" or "ru_ru", the language file the programs read.
    explicit SuitePrograms(const QString& language);
    ~SuitePrograms();
    SuitePrograms(const SuitePrograms&) = delete;
    SuitePrograms& operator=(const SuitePrograms&) = delete;

    struct Programs;
    Programs& programs() { return *m_programs; }
    // Main windows, each shown on first use.
    galvim::TForm1& AddressBook();
    brenvik::TMainForm& FileManager();
    wex::TMainForm& Desktop();
    // The drive C: the programs run on.
    TempDrive& Drive() { return m_drive; }
    mereth::TFullForm& Dictionary();
    tolvane::TMainForm& Panel();

private:
    TempDrive m_drive;
    std::unique_ptr<Programs> m_programs;
};

const std::vector<SuiteForm>& SuiteForms();

} // namespace qor::testing
