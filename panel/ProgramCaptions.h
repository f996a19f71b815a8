#pragma once
// The suite's own programs as the panel names them to the user: a translated caption and a
// picture for each program a user starts. The program buttons show the caption as their
// tool tip, the programs menu shows it, with the picture, for a shortcut file that starts
// one of them.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tolvane {

// The translated caption of the suite's program that a program path stands for: a bare
// name or a file of the program folder, by its name without ".exe" and without regard to
// case ("editor", "Editor.exe", "C:\qor\editor"); "" for any other program
// ("C:\apps\editor.exe").
QString SuiteProgramCaption(const QString& program, const QString& programFolder);

// The same captions for a window that translates them with its other texts in one reading
// of the language file: the keys with their untranslated captions, and the caption of a
// program from those texts as translated, in the same order.
QList<std::pair<QString, QString>> SuiteProgramCaptionTexts();
QString SuiteProgramCaption(const QString& program, const QString& programFolder, const QStringList& captions);

// That program's picture below the program folder ("Bitmaps\Programs\editor.ico"); "" for
// any other program.
QString SuiteProgramIcon(const QString& program, const QString& programFolder);

} // namespace tolvane
