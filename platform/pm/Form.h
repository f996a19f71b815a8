#pragma once
// The class library's form: modal results, default and cancel buttons, border styles,
// the key hook, and sizes and positions in the system's terms.
//
// A form is created once and may be shown many times; hiding it keeps its controls and
// what they hold. `ShowModal` runs it until a button with a modal result is pressed or
// `SetModalResult` is called, and returns that result; closing the window any other way
// gives `cmCancel`.
//
// Enter presses the default button and Esc the cancel button; the two are set
// independently and may be the same button. A push button that has the focus takes Enter
// itself, as the system's push buttons did. A form without a cancel button ignores Esc
// (forms that want Esc handle it in their key hook).
//
// What the window manager shows follows the border style, the border icons and the form
// style: a form with an owner is kept above its owner, unless that owner is kept below all
// other windows (the desktop: a form tied to it would be restacked with it); one without is
// never tied to a hidden window, so it keeps its own task-list entry. A form run modally is
// kept above the modal form or window it is opened from. A form with a minimise button is a normal
// window (window managers give dialogs none), other dialog frames are dialogs; the stealth
// styles stay out of the task list.

#include "platform/pm/KeyCodes.h"
#include "platform/pm/TextFit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>

namespace pm {

// Modal results: the class library's command codes.
enum TModalResult : int {
    cmNull = 0,
    cmOk = 0x8032,
    cmCancel = 0x8033,
    cmClose = 0x8037,
};

// Border styles of forms. The numbers of the three stealth styles are the class
// library's own (the Parts store and pass them as numbers).
enum TFormBorderStyle : int {
    bsSizeable = 0,     // sizing border and title bar, in the window list (the default)
    bsDialog = 1,       // fixed dialog frame with title bar, in the window list
    bsStealth = 2,      // no title bar, no border, not in the window list
    bsStealthSize = 3,  // sizing border without title bar, not in the window list
    bsStealthDlg = 4,   // fixed dialog frame with title bar, not in the window list
    bsNone = 5,         // no title bar, no border, in the window list
};

// Border icons.
enum TBorderIcon : unsigned {
    biSystemMenu = 0x1,
    biMinimize = 0x2,
    biMaximize = 0x4,
};

// Form styles: whether the form floats above the other windows.
enum TFormStyle {
    fsNormal,
    fsStayOnTop,
};

enum TFormPosition {
    poDesigned,       // where it was put
    poScreenCenter,   // centred on the screen each time it is shown
};

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Runs the form modally and returns its modal result.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    // A result other than cmNull ends a modal run (and hides the form).
    void SetModalResult(int result);

    // The button that Enter presses, and the one that Esc presses (nullptr: none).
    void SetDefaultButton(QAbstractButton* button);
    void SetCancelButton(QAbstractButton* button);
    QAbstractButton* DefaultButton() const { return m_defaultButton; }
    QAbstractButton* CancelButton() const { return m_cancelButton; }
    // A click on the button ends a modal run with `result` (the button's command).
    void SetButtonModalResult(QAbstractButton* button, int result);

    void SetBorderStyle(int style);
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderIcons(unsigned icons);
    unsigned BorderIcons() const { return m_borderIcons; }
    // Whether the form has an entry in the system's window list.
    bool ShowsInWindowList() const;
    // Whether the form is a program's window rather than a dialog: it has no owner, runs
    // modally for no one, and has no dialog's fixed frame without a minimise button.
    bool IsMainWindow() const;
    void SetFormStyle(TFormStyle style);
    TFormStyle FormStyle() const { return m_formStyle; }

    void SetPosition(TFormPosition position) { m_position = position; }

    // Fits a form laid out for the system's fonts to the font in use (TextFit.h): its
    // controls are scaled once, before it is first shown, and its labels grown to their
    // texts each time it is shown. Sizes given afterwards are scaled alike.
    void SetTextFit(bool fit) { m_textFit = fit; }
    bool TextFit() const { return m_textFit; }
    // A horizontal or vertical design distance, a size or a control's place as the form
    // shows it.
    int ScaledX(int designX) const;
    int ScaledY(int designY) const;
    QSize ScaledSize(const QSize& design) const { return ScaleRect(QRect(QPoint(), design), m_scale).size(); }
    QRect ScaledRect(const QRect& design) const { return ScaleRect(design, m_scale); }

    // Sizes: the client area, or the whole window with the frame its border style gives
    // it (the system's frame: 4-pixel borders and an 18-pixel title bar).
    void SetClientSize(int width, int height);
    void SetOuterSize(int width, int height);
    QSize OuterSize() const;
    // The frame around the client area for a border style: left, top, right, bottom.
    static QMargins FrameExtent(int borderStyle);
    // Places the whole window by its left and bottom edges on the screen, bottom-up.
    void SetOuterPos(int left, int bottom);

    // The key hook (the form's OnTranslateShortCut): called for every key of the form and
    // its controls before the focused control sees it, once as the key goes down and once
    // as it comes up. Setting `keyCode` to 0 consumes the key.
    std::function<void(TForm* sender, TKeyCode& keyCode, bool keyDown)> OnTranslateShortCut;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    void reject() override;

private:
    friend class KeyHookDispatcher;
    // The key hook's part of the application's key filter: true when the hook consumed the key.
    bool RunKeyHook(QObject* watched, QEvent* event);
    void applyWindowFlags();
    void applyWindowRole();

    int m_modalResult = cmNull;
    int m_borderStyle = bsSizeable;
    unsigned m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle m_formStyle = fsNormal;
    bool m_textFit = false;
    bool m_fitted = false;
    TFontScale m_scale;
    TFormPosition m_position = poDesigned;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    bool m_inModal = false;
    QHash<QAbstractButton*, QMetaObject::Connection> m_resultConnections;
};

} // namespace pm
