#pragma once
// The class library's standard message box, the captions of menus and buttons, and where a
// pop-up menu opens.

#include "platform/pm/Geometry.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QAction;
class QMenu;
class QWidget;

namespace pm {

// Kinds of box, with their captions: "Warning", "Error", "Information", "None", the
// program's title (its file name), "Critical Error" (in the program's language: see
// SetMessageBoxWordsHook).
enum TMsgDlgType {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtNone = 3,
    mtApplication = 4,
    mtCritical = 5,
};

// Buttons, by bit number in a button set: "~Yes", "~No", "~Ok", "~Cancel", "~Abort",
// "~Retry", "~Ignore", "~All", "~Help".
enum TMsgDlgBtn {
    mbYes = 0,
    mbNo = 1,
    mbOk = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbHelp = 8,
};
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons ButtonSet(TMsgDlgBtn b) { return 1u << b; }
inline constexpr TMsgDlgButtons mbOkButton = 1u << mbOk;                          // 4
inline constexpr TMsgDlgButtons mbYesNoCancel = (1u << mbYes) | (1u << mbNo) | (1u << mbCancel); // 11

// Shows a modal box with the text, the caption of its kind and the buttons of the set (in
// the order of the enumeration; the first is the default button), owned by `owner` or by
// the program's active window. Returns the button pressed; Esc or closing the box
// answers mbCancel. An empty set shows OK.
TMsgDlgBtn MessageBox(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons,
                      QWidget* owner = nullptr);

// A question whose buttons say what they do: the captions replace the standard ones of the
// buttons of the set, in their order ("" keeps one; "~" before the mnemonic), and the default
// button is `defaultButton` (one of the set) instead of the first.
struct TMsgDlgChoices {
    QStringList captions;
    int defaultButton = -1; // a TMsgDlgBtn of the set; -1: the first
};
TMsgDlgBtn MessageBox(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons, QWidget* owner,
                      const TMsgDlgChoices& choices);

// The box's own words, the captions of its kinds and of its standard buttons, come in the
// program's language through a hook that gives the text of a key ("msgBoxWarning",
// "msgBoxYes"), or `english` ("Warning", "~Yes") where it has none. Programs with windows
// install one once at start (the settings layer's, which reads the language files); without
// a hook the box speaks English. Captions passed in TMsgDlgChoices are shown as they are.
using TMessageBoxWordsHook = QString (*)(const char* key, const char* english);
// Installs a hook (nullptr restores English) and returns the one it replaces.
TMessageBoxWordsHook SetMessageBoxWordsHook(TMessageBoxWordsHook hook);
// Installs the hook only where none is installed; true when it did. A library that keeps
// its own copy of the settings layer uses it, so that the program's hook stays the one.
bool SetMessageBoxWordsHookIfNone(TMessageBoxWordsHook hook);

// The standard box: the text, the program's file name as title, one OK button.
void ShowMessage(const QString& text);

// The running program's file name, the title of the standard box.
QString ProgramFileName();

// A caption with "~" before its mnemonic letter as Qt writes it ("&"; a literal "&"
// doubled, "~~" a literal "~").
QString MnemonicText(const QString& caption);
// A menu caption: as above, and the two characters "\t" (backslash, t) become the tab that
// puts the rest in the menu's shortcut column.
QString MenuText(const QString& caption);
void SetMenuCaption(QAction* item, const QString& caption);

// Opens a pop-up menu with its lower-left corner at a PM screen point.
void PopUpMenuAt(QMenu* menu, TPoint lowerLeft);

} // namespace pm
