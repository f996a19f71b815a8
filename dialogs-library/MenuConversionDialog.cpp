/*
 * Shows a modal form that runs an outside conversion script through cmd.exe in a child session and
 * watches for it to end. Convert looks for the script in Wps2QorFolder, starts it, keeps the
 * session id in m_run and disables itself. The m_watch timer then polls WaitForSession every 250
 * ms; once the run has ended it clears m_run and enables Convert again. If the form is destroyed
 * while a run is still going, the destructor passes the polling to a timer owned by the
 * application. QORWPS2QOR creates the form and points WPS2QORForm at it during the modal loop.
 */
#include "dialogs-library/MenuConversionDialog.h"

#include "dialogs-library/Frame.h"
#include "dialogs-library/LibraryCalls.h"
#include "dialogs-library/ServiceForms.h"
#include "dialogs-library/ShellExecute.h"

#include "platform/os/DirSearch.h"
#include "platform/pm/PmFonts.h"
#include "platform/os/Sessions.h"
#include "settings/Translate.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace qordlgs {

using namespace services;

TWPS2QORForm* WPS2QORForm = nullptr;

namespace {

// Word-wrapped label 320 by 40 at left 16, with its text kept at the top left so two lines fit.
QLabel* wrapped(QWidget* parent, const char* name, const QString& text, int bottom)
{
    QLabel* label = NewLabel(parent, name, text, 16, bottom, 320, 40);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The buttons share bottom 10 and size 100 by 26. autoDefault is off, so only SetDefaultButton
// decides which one Enter presses.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    pm::SetWindowPos(b, left, 10, 100, 26);
    return b;
}

} // namespace

QString Wps2QorFolder()
{
    // Plain concatenation. The result always ends in a backslash, so file names are appended
    // directly.
    return QorFolder() + QStringLiteral("\\Utils\\WPS2QOR\\");
}

TWPS2QORForm::TWPS2QORForm(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("WPS2QORForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("Converting WPS objects in QOR shortcuts"));
    SetBorderIcons(pm::biSystemMenu | pm::biMinimize);
    SetClientSize(360, 250);
    SetFormFont(this, QStringLiteral("WarpSans"), 9);

    Label1 = wrapped(this, "Label1",
                     QStringLiteral("This program is front end for the \"WPS2QOR\" utility from Ivan Petrov"), 191);
    Label2 = wrapped(this, "Label2",
                     QStringLiteral("WPS2QOR converts your WarpCenter menu into Tolvane menu. Previous Tolvane menu "
                                    "will be deleted."),
                     149);
    Label3 = NewLabel(this, "Label3", QStringLiteral("Caution!"), 16, 135);
    Label3->setFont(pm::PmFont(QStringLiteral("WarpSans Bold"), 9));
    pm::SetPenColor(Label3, pm::clRed);
    AutoSize(Label3);
    Label4 = NewLabel(this, "Label4", QStringLiteral("To run WPS2QOR you need WPTools and REXXUTIL"), 16, 115);
    Label5 = NewLabel(this, "Label5", QStringLiteral("To use new menu you need to restart Tolvane"), 16, 95);
    // The frame is lowered below the labels created before it, so they are drawn on top of it.
    Bevel1 = NewBevel(this, "Bevel1", BevelShape::Frame);
    pm::SetWindowPos(Bevel1, 8, 77, 340, 165);
    Bevel1->lower();
    bConvert = button(this, "bConvert", QStringLiteral("Convert"), 141);
    bCancel = button(this, "bCancel", QStringLiteral("Cancel"), 249);
    Label6 = NewLabel(this, "Label6", QStringLiteral("Convertion may take a few minutes, so please wait"), 8, 51);
    // Enter presses Convert; Esc presses Cancel, which ends the modal loop with cmCancel.
    SetDefaultButton(bConvert);
    SetCancelButton(bCancel);
    SetButtonModalResult(bCancel, pm::cmCancel);
    setTabOrder(bConvert, bCancel);

    // The timer is only created here; bConvertOnClick starts it once a run has begun.
    m_watch = new QTimer(this);
    m_watch->setInterval(250);
    connect(m_watch, &QTimer::timeout, this, &TWPS2QORForm::watchRun);
    connect(bConvert, &QPushButton::clicked, this, &TWPS2QORForm::bConvertOnClick);

    WPS2QORFormOnCreate();
    // Where the form record puts it.
    SetOuterPos(340, 76);
}

TWPS2QORForm::~TWPS2QORForm()
{
    // There is nothing to watch if no run was started, if WaitForSession already reports it ended,
    // or if no application object exists to own a timer.
    if (m_run == 0 || os2::WaitForSession(m_run, 0) || !QCoreApplication::instance())
        return;
    // The run outlives the dialog: collect it when it ends, as long as the program runs.
    auto* watch = new QTimer(QCoreApplication::instance());
    // The lambda captures only the session id, not the form, so it stays valid after the form is
    // gone. The timer deletes itself on the first tick that finds the session ended.
    const os2::ULONG pid = m_run;
    QObject::connect(watch, &QTimer::timeout, watch, [watch, pid] {
        if (os2::WaitForSession(pid, 0))
            watch->deleteLater();
    });
    watch->start(1000);
}

void TWPS2QORForm::WPS2QORFormOnCreate()
{
    SetBorderStyle(pm::bsDialog);
    // Keeps the current width and sets the client height back to 250.
    SetClientSize(width(), 250);
    bCancel->setText(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")));
}

void TWPS2QORForm::bConvertOnClick()
{
    // One run at a time: a second one would convert the same menu over the first.
    if (m_run != 0)
        return;
    const QString folder = Wps2QorFolder();
    const QString script = folder + QStringLiteral("WPS2QOR.CMD");
    if (!os2::IsPresent(folder + QStringLiteral("wps2qor.cmd"))) {
        ShowErrorBox(qor::Translate(QStringLiteral("dlgErrorNotFound"), QStringLiteral("Not found"))
                         + QStringLiteral("\r\n") + script,
                     qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Error")));
        return;
    }
    // A child session, so that its end can be seen.
    os2::ULONG pid = 0;
    // The script runs via cmd.exe /c with its folder as the working folder, in the background with
    // no visible window; pid receives the new session's id.
    const os2::APIRET rc = ShellExecuteSession(QStringLiteral("cmd.exe"), folder,
                                               QStringLiteral("/c \"") + script + QLatin1Char('"'), true,
                                               os2::SSF_FGBG_BACK, os2::SSF_CONTROL_INVISIBLE,
                                               os2::SSF_RELATED_CHILD, &pid);
    // A failed start leaves m_run at 0 and Convert enabled, and shows no message.
    if (rc != os2::NO_ERROR || pid == 0)
        return;
    m_run = pid;
    // Convert stays disabled until watchRun sees the session end.
    bConvert->setEnabled(false);
    m_watch->start();
}

void TWPS2QORForm::watchRun()
{
    // A run counts as ended once WaitForSession(m_run, 0) returns true. With m_run already 0, the
    // method only resets the timer and the button.
    if (m_run != 0 && !os2::WaitForSession(m_run, 0))
        return;
    m_run = 0;
    m_watch->stop();
    bConvert->setEnabled(true);
}

} // namespace qordlgs

extern "C" void QORWPS2QOR()
{
    qordlgs::GuardedVoid([] {
        auto form = std::make_unique<qordlgs::TWPS2QORForm>();
        // WPS2QORForm is non-null only while the modal loop runs.
        qordlgs::WPS2QORForm = form.get();
        form->ShowModal();
        qordlgs::WPS2QORForm = nullptr;
    });
}
