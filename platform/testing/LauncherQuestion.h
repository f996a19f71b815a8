#pragma once
// The question before a launcher the user has not marked to run, answered each way in turn:
// Cancel starts nothing, Open opens the launcher as a text (in the editor), Run starts its
// application. Checks that the question names the file, the application and the program it
// runs, and what each answer started.

#include "platform/testing/ModalWindows.h"
#include "platform/testing/StandInApplication.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace qor::testing {

// `open` opens the launcher `file`, whose application (`app`, named `program`) has started
// `startsBefore` times; `editorStarts` counts the editor's starts so far (none before), and
// `arguments` are what the application gets.
inline void AnswerLauncherQuestions(const std::function<void()>& open, const StandInApplication& app,
                                    int startsBefore, const std::function<int()>& editorStarts, const QString& file,
                                    const QString& program, const QList<QByteArray>& arguments)
{
    const struct {
        const char* button;
        int starts;
        int editor;
    } answers[] = {{"Отмена", 0, 0}, {"&Открыть", 0, 1}, {"&Запустить", 1, 1}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.button);
        QString text;
        WhileModal(open, [&](QWidget* box) {
            text = box->findChild<QLabel*>(QStringLiteral("MessageText"))->text();
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (button->text() == QString::fromUtf8(a.button)) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << a.button;
        });
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
        EXPECT_TRUE(text.contains(program)) << text.toStdString();
        // Its name is the launcher's own writing: what it runs is named too.
        EXPECT_TRUE(text.contains(app.recorder())) << text.toStdString();
        ASSERT_TRUE(app.waitForStarts(startsBefore + a.starts));
        EXPECT_EQ(app.starts().last(), arguments);
        EXPECT_EQ(app.starts().size(), startsBefore + a.starts);
        ASSERT_EQ(editorStarts(), a.editor);
    }
}

} // namespace qor::testing
