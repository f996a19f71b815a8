#pragma once
// general.cfg, the suite's settings that every program reads, as the desktop's settings
// dialog (its one writer) rebuilds it: 19 lines, comments in their places, the language
// from the dialog and every other key kept from the file as it is.

#include <QString>
#include <QStringList>

namespace wex {

QString GeneralCfgName(); // "general.cfg"

// The 19 lines. Each kept key is read from the file now; a missing or empty value is
// written as its default: "1" for the questions and the start errors, "0" for
// "overwritefiles" (what its readers assume, so that the first save never turns on
// overwriting at copy), the user folders below "\root". A line break inside a value
// becomes a blank.
QStringList GeneralCfgLines(const QString& language);

} // namespace wex
