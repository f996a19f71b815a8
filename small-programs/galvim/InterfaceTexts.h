#pragma once
// The thirteen texts of the address book's window that the user may replace, and
// `vemlo.cfg`, which keeps them: the thirteen lines in this order, CR LF after each.

#include <QString>
#include <QStringList>

#include <array>

namespace galvim {

enum TTextLine {
    tlCaption,       // the window caption
    tlAddHint,       // the hints of the six tool-bar buttons
    tlDelHint,
    tlSaveHint,
    tlDiscardHint,
    tlSettingsHint,
    tlExitHint,
    tlListCaption,   // the label above the grid
    tlAboutCaption,  // the label that opens the about box
    tlNameHeader,    // the headers of columns 1 to 4
    tlMailHeader,
    tlPhoneHeader,
    tlInfoHeader,
    TextLineCount,
};

using TInterfaceTexts = std::array<QString, TextLineCount>;

// The window's own texts (Russian), and the English ones the settings dialog starts with.
TInterfaceTexts DesignTexts();
TInterfaceTexts SettingsDefaults();

// The window's texts in the suite's language: each design text looked up in the language
// file under its key ("GalvimCaption", "GalvimHintAdd" ... "GalvimHeaderInfo").
TInterfaceTexts LanguageTexts();

// Texts with each one that equals its text in `from` replaced by its text in `to`, the others
// as they are. `vemlo.cfg` keeps a text the user has not chosen as its design text, whatever
// language showed it: shown texts become lines with (shown, language, design) and lines
// become shown texts with (lines, design, language), so the next session's language shows.
TInterfaceTexts ReplaceTexts(const TInterfaceTexts& texts, const TInterfaceTexts& from, const TInterfaceTexts& to);

// The file's lines as texts: lines missing at the end give empty texts, lines after the
// thirteenth are not read.
TInterfaceTexts ParseInterfaceTexts(const QStringList& lines);
// The file's thirteen lines (a line break inside a text becomes a blank).
QStringList InterfaceTextLines(const TInterfaceTexts& texts);

} // namespace galvim
