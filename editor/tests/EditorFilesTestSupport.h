/*
 * Stands in for the user in file operations. Every question passes through AskUser, which logs its
 * text, kind and buttons, then returns the next queued answer, or anCancel once the queue is
 * empty. The file-specific questions are turned into one line of text each, so a test compares
 * Asked() with expected strings. The save dialog is copied into dialogs before it is answered: an
 * empty dialogAnswer cancels it, and any other value becomes its file name. Errors, statuses,
 * renames and wait-pointer calls are only recorded for later checks.
 */
#pragma once
// A headless editor that records what it shows and asks, answers its questions from a
// queue and its save dialog from a field.

#include "editor/tests/EditorTestSupport.h"

#include <deque>
#include <vector>

namespace editor::testing {

class AskingModel : public TestModel {
public:
    using TestModel::TestModel;

    struct Question {
        QString text;
        int kind;
        uint32_t buttons;
    };

    void ShowError(const QString& text) override { errors.push_back(text); }
    void ShowStatus(const QString& text) override { statuses.push_back(text); }
    // Returning anCancel on an empty queue means a test that queues too few answers sees cancels
    // rather than a stall.
    int AskUser(const QString& text, int kind, uint32_t buttons) override
    {
        questions.push_back({text, kind, buttons});
        if (answers.empty())
            return anCancel;
        // Answers are consumed first in, first out, one per question, in the order the model asks.
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The questions about the file on disk, recorded as one line each and answered
    // from the same queue.
    int AskFileChanged(const QString& name, bool deleted) override
    {
        return Ask((deleted ? QStringLiteral("deleted: ") : QStringLiteral("changed: ")) + name);
    }
    int AskEncodingLoss(const QString& name, os2::TextEncoding encoding, int line, int column,
                        char32_t character) override
    {
        return Ask(QStringLiteral("%1 lacks U+%2 at %3:%4: %5")
                       .arg(os2::EncodingName(encoding))
                       .arg(uint32_t(character), 4, 16, QLatin1Char('0'))
                       .arg(line)
                       .arg(column)
                       .arg(name));
    }
    int AskBackupFailed(const QString& name, const QString& backup, os2::APIRET rc) override
    {
        return Ask(QStringLiteral("no backup %1 (%2) of %3").arg(backup).arg(rc).arg(name));
    }
    int AskReload(const QString& name) override { return Ask(QStringLiteral("reload: ") + name); }
    int AskReopenChanged(const QString& name, os2::TextEncoding encoding) override
    {
        return Ask(QStringLiteral("reopen in %1: %2").arg(os2::EncodingName(encoding), name));
    }
    // These questions are logged with kind -1 and no buttons.
    int Ask(const QString& text) { return AskUser(text, -1, 0); }
    QStringList Asked() const
    {
        QStringList texts;
        for (const Question& q : questions)
            texts << q.text;
        return texts;
    }

    // The dialog is recorded before the answer is checked, so a cancelled save still shows up in
    // dialogs.
    bool ExecuteSaveDialog(TSaveDialog& dialog) override
    {
        dialogs.push_back(dialog);
        if (dialogAnswer.isEmpty())
            return false;
        dialog.FileName = dialogAnswer;
        return true;
    }
    // waitDepth rises on true and falls on false, so it is back at 0 only when the calls were
    // paired; waitCalls counts both kinds.
    void SetWaitPointer(bool wait) override
    {
        waitDepth += wait ? 1 : -1;
        ++waitCalls;
    }
    void FileNameChanged(const QString& oldName, const QString& newName) override
    {
        renames.push_back({oldName, newName});
    }

    std::vector<QString> errors;
    std::vector<QString> statuses;
    std::vector<Question> questions;
    std::deque<int> answers;
    std::vector<TSaveDialog> dialogs;
    QString dialogAnswer; // empty: the dialog is cancelled
    int waitDepth = 0;
    int waitCalls = 0;
    std::vector<std::pair<QString, QString>> renames;
};

} // namespace editor::testing
