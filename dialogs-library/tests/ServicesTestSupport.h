#pragma once
// What the service tests share: a private drive with the library's clock, session log and
// system-actions log pointed at it, calls through the export table, and a script of steps
// that act on the modal windows while an export runs.

#include "dialogs-library/QorShortString.h"
#include "dialogs-library/Qordlgs.h"

#include "platform/os/Clock.h"
#include "platform/os/Sessions.h"
#include "platform/testing/TempDrive.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace servicestest {

// An export's function by ordinal, as a program binds it.
template <typename Fn>
Fn Export(uint16_t ordinal)
{
    return reinterpret_cast<Fn>(qordlgs::FindExport(ordinal));
}

// Every text a window shows: its title and its labels, joined by "|".
QString WindowTexts(QWidget* window);

// Steps run in order on the modal windows that come up while an export runs. A step waits
// until the active modal window has the given object name (or, with an empty name, any
// modal window not named in `formNames`). A step that never comes up, or one of the forms
// left open after the last step, fails the test after 10 s and the window is closed.
class ModalScript {
public:
    explicit ModalScript(QStringList formNames = {});
    ~ModalScript();

    ModalScript& on(const QString& objectName, std::function<void(QWidget*)> act);
    // A box of the library (any modal window that is none of the forms): its texts are kept
    // and it is closed.
    ModalScript& box(QString* texts);

    // Steps that never came up.
    int pending() const { return int(m_steps.size()); }

private:
    struct Step {
        QString name;
        std::function<void(QWidget*)> act;
    };
    void tick();

    QStringList m_formNames;
    QVector<Step> m_steps;
    int m_idleTicks = 0;
    QTimer* m_timer;
};

// Makes a folder and its drive current for the process (the library shares them).
void SetCurrentFolder(const QString& folder);

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The starts the library recorded since SetUp.
    QVector<os2::SessionStart> Starts() const;
    // The system actions performed ("poweroff", "reboot", ...).
    QStringList Actions() const;
    // The library really starts programs (system actions then reach the actions log).
    void UseRealSessions();
    // The library's current drive and folder.
    QString LibraryCurrentFolder() const;

    // An executable file below the drive.
    void Executable(const QString& relative, const QByteArray& contents = "#!/bin/sh\nexit 0\n");
    // Nuvap where the library looks for it.
    void InstallNuvap();

    qor::testing::TempDrive drive;
    std::unique_ptr<os2::ManualClock> clock;

private:
    std::unique_ptr<os2::ScopedRealSessions> m_realSessions;
    QByteArray m_oldSessionLog;
    QByteArray m_oldActionsLog;
};

} // namespace servicestest
