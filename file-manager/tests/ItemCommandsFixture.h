#pragma once
// What the tests of the commands on listed items share (new objects and renaming, the
// properties dialogs, drag and drop): a drive with the program's association table below
// C:\prog and a folder C:\Work, the main window listing a folder, and the prompt of the
// dialogs library answered by the test.

#include "file-manager/LibraryImports.h"
#include "file-manager/MainForm.h"

#include "linked-dialogs/MsgDlg.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace brenvik::testing {

// The six fixed entries, whose texts no name ends with, and .txt opened by "editor".
struct ItemDrive : qor::testing::TempDrive {
    ItemDrive()
    {
        QByteArray table = "//test associations\r\n//file extension, program, pictogram\r\n";
        for (const char* role : {"folder", "hdd", "fdd", "cdrom", "unknown", "program"})
            table += QByteArray("/\\") + role + "\r\nTYPE\r\n" + role + ".ico\r\n\r\n";
        table += ".txt\r\neditor\r\ntext.ico\r\n\r\n";
        write(QStringLiteral("prog/QORConf/Associations.cfg"), table);
        mkdir(QStringLiteral("qor/QORConf"));
        mkdir(QStringLiteral("Work"));
    }
};

// The main window listing a folder.
struct ItemWindow {
    explicit ItemWindow(const QString& folder = QStringLiteral("C:\\Work"))
        : form(std::make_unique<TMainForm>(QStringLiteral("C:\\prog\\"), QStringList{folder}))
    {
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The folder is listed once the window has been painted.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->FirstListingWaits(); }));
    }
    TMainForm* operator->() const { return form.get(); }

    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < form->vFiles->GetCount(); ++i)
            out << form->vFiles->GetItem(i)->Text;
        return out;
    }
    TListViewNode* item(const QString& text) const
    {
        const qsizetype i = texts().indexOf(text);
        EXPECT_GE(i, 0) << text.toStdString();
        return i < 0 ? nullptr : form->vFiles->GetItem(int32_t(i));
    }
    // Makes the item the current one, as a click does.
    void select(const QString& text) const
    {
        if (TListViewNode* n = item(text))
            form->vFiles->SelectItem(n->Index());
    }

    std::unique_ptr<TMainForm> form;
};

// The jobs the drops hand on, each with the case as it was then.
struct DropJobs {
    explicit DropJobs(TMainForm* form)
    {
        form->RunDropJob = [this, form](const QString& op, const QString& title, const QString& destination) {
            jobs << (QStringList{op, title, destination} + form->CaseEntries());
        };
    }
    QList<QStringList> jobs;
};

// Answers the library's prompt with `answer` and keeps what it was asked; the import table
// is put back afterwards.
struct PromptAnswer {
    explicit PromptAnswer(const QString& text)
    {
        answer = text;
        asked.clear();
        LibraryImports().QORPROMPTDIALOG = &Answer;
    }
    ~PromptAnswer() { LibraryImports() = saved; }
    // The prompt as it is answered: what it asked noted, `answer` given.
    static QorShortString* Answer(const QorShortString* prompt, const QorShortString* caption, const QorShortString* initial,
                       QorShortString* result)
    {
        asked = {qordlgs::FromShort(prompt), qordlgs::FromShort(caption), qordlgs::FromShort(initial)};
        return qordlgs::ToShortWhole(answer, result);
    }

    TLibraryImports saved = LibraryImports();
    static inline QString answer;
    static inline QStringList asked;
};

// The caption and text of the message box that `run` shows, closed with its OK button; an
// empty caption when none showed.
struct Shown {
    QString caption;
    QString text;
};
inline Shown MessageBoxOf(const std::function<void()>& run)
{
    Shown shown;
    qor::testing::WhileModal(run, [&](QWidget* modal) {
        auto* box = qobject_cast<qor::TMsgDlg*>(modal);
        ASSERT_NE(box, nullptr) << modal->objectName().toStdString();
        shown = {box->windowTitle(), box->LABEL1->text()};
        box->BOK->click();
    });
    return shown;
}

} // namespace brenvik::testing
