#pragma once
// The file-type lists of the editor's file dialogs: entries "name (masks)|", the names
// translated, text files first.

#include <QString>

namespace editor {

// Open: text files (".rtf" among them), source texts, all files.
QString OpenFilter();
// Save as: the same without ".rtf".
QString SaveAsFilter();

} // namespace editor
