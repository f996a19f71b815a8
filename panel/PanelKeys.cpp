// The bar by keys, as peer panels are used: its buttons take the focus in the order they
// stand, left to right, and the arrows walk them as Tab does; Return and Space press a
// button; the main button opens the panel menu with Down as well, its first button
// focused, and the arrows walk the menu's buttons; the menu key or Shift+F10 opens the menu
// the right mouse button opens. The session's key brings the keyboard to the main button.
#include "panel/PanelWindow.h"

#include "panel/PanelGeometry.h"
#include "panel/PanelMenu.h"
#include "panel/WindowButtons.h"

#include "controls/XplorBtn.h"
#include "platform/pm/FocusCues.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/MessageBox.h"
#include "settings/Translate.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

#include <cstdio>

namespace tolvane {

namespace {

bool opensMainMenu(const QKeyEvent* key)
{
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<qor::TSpeedButton*> TMainForm::KeyOrder() const
{
    // Hidden drawers are passed by, as every hidden control is.
    QList<qor::TSpeedButton*> order{bLeft, MainButton};
    for (int i = 1; i <= ProgramCount(); ++i)
        order << Program(i).Button;
    order << bRight;
    return order;
}

void TMainForm::OrderKeyFocus()
{
    const QList<qor::TSpeedButton*> order = KeyOrder();
    for (qor::TSpeedButton* button : order) {
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
    }
    // The window buttons after the program buttons, before [>].
    QList<QWidget*> chain(order.cbegin(), order.cend() - 1);
    for (int i = 0; WindowStrip && WindowStrip->Button(i); ++i)
        chain << WindowStrip->Button(i);
    chain << order.constLast();
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TMainForm::ActivateByKey()
{
    show();
    raise();
    activateWindow();
    MainButton->TakeKeyFocus();
}

void TMainForm::OpenMainMenuByKeys()
{
    TMMenu& menu = MMenu();
    menu.show();
    menu.FocusFirstButton();
}

void TMainForm::OpenButtonMenuByKeys(qor::TSpeedButton* button)
{
    MakeBarMenus();
    QMenu* popup = pmGo;
    if (button != MainButton) {
        SelectedProgram = ProgramOfButton(button);
        if (SelectedProgram == 0)
            return;
        popup = pmApps;
    }
    pm::PopUpMenuAt(popup, PopupPoint(lowerLeftOnScreen(button), IconSize, pm::ScreenHeight()));
    // A menu opened by keys shows its first item chosen, unless that item opens a menu of
    // its own: Down chooses it then, and Right opens it.
    if (!popup->actions().isEmpty() && !popup->actions().constFirst()->menu())
        popup->setActiveAction(popup->actions().constFirst());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<qor::TSpeedButton*>(watched);
        const bool programButton = button && ProgramOfButton(button) != 0;
        if (pm::OpensContextMenu(*key) && (button == MainButton || programButton)) {
            OpenButtonMenuByKeys(button);
            return true;
        }
        if (button == MainButton && opensMainMenu(key) && !key->isAutoRepeat()) {
            OpenMainMenuByKeys();
            return true;
        }
    }
    return pm::TForm::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // Esc sent to the bar itself, past its focused button, does what it does from a button.
    if (event->key() == Qt::Key_Escape && MenuMade() && MMenu().isVisible()) {
        pm::TKeyCode code = pm::kbEsc;
        MainFormOnTranslateShortCut(code);
        return;
    }
    pm::TForm::keyPressEvent(event);
}

void TMMenu::keyPressEvent(QKeyEvent* event)
{
    // The same for Esc sent to the menu itself.
    if (event->key() == Qt::Key_Escape && isVisible()) {
        pm::TKeyCode code = pm::kbEsc;
        MainMenuOnTranslateShortCut(code);
        return;
    }
    pm::TForm::keyPressEvent(event);
}

void TellPanelKeyTaken(QWidget* bar)
{
    const QString text = qor::Translate("qpKeyTaken", "Alt+F1 is held by another program, the window manager perhaps: "
                                                      "it does not bring the keyboard to the panel. Free the key, then "
                                                      "start the panel again.");
    std::fprintf(stderr, "tolvane: %s\n", text.toLocal8Bit().constData());
    auto* notice = new QMessageBox(QMessageBox::Information, qor::Translate("qpKeyTakenCaption", "Panel key"), text,
                                   QMessageBox::Ok, bar);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setModal(false);
    notice->setAccessibleName(notice->windowTitle());
    notice->show();
}

void TMMenu::FocusFirstButton()
{
    activateWindow();
    bDisks->TakeKeyFocus();
}

} // namespace tolvane
