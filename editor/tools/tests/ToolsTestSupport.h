/*
 * Test helpers that load lines into an editor model and read them back; SetText reuses the model's
 * first line, appends the rest after it and clears the modified flag.
 */
#pragma once
// Texts of editor models in tests.

#include "editor/core/EditorModel.h"
#include "platform/testing/TestEnvironment.h"

#include <QStringList>

namespace editor::testing {

inline void SetText(TEditorModel& m, const QStringList& lines)
{
    // An empty list leaves the model and its modified flag as they are.
    if (lines.isEmpty())
        return;
    m.SetLineText(m.FirstLine(), lines.front());
    LineNode* last = m.FirstLine();
    for (qsizetype i = 1; i < lines.size(); ++i)
        last = m.InsertLineAfter(last, lines[i]);
    m.Modified = false;
}

inline QStringList Text(const TEditorModel& m)
{
    QStringList lines;
    for (LineNode* n = m.FirstLine(); n; n = m.NextLine(n))
        lines << m.LineTextOf(n);
    return lines;
}

} // namespace editor::testing
