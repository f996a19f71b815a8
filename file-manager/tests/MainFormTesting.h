#pragma once
// The main window's program starts, seen from a test: a private drive with the program
// folder C:\prog\ and the home folder C:\qor\, a window on it, and a log of every start
// with the current folder it was asked from.

#include "file-manager/LibraryImports.h"
#include "file-manager/MainForm.h"

#include "controls/CustomFileControls.h"

#include "linked-dialogs/MsgDlg.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "platform/pm/Geometry.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace brenvik::testing {

// C:\prog\ holds the program's own files (QORConf, Bitmaps, Help); C:\qor\QORConf the
// suite's settings.
struct ProgramDrive : qor::testing::TempDrive {
    ProgramDrive()
    {
        mkdir(QStringLiteral("prog/QORConf"));
        mkdir(QStringLiteral("qor/QORConf"));
    }
    // general.cfg with these lines.
    void general(const QByteArray& lines) const { write(QStringLiteral("qor/QORConf/general.cfg"), lines); }
    // Associations.cfg: the six entries that stand for kinds of items (texts no name ends
    // with), then entries of three fields given as "extension program icon" lines.
    void associations(const QStringList& entries) const
    {
        QByteArray table = "//associations\r\n//file extension, program, pictogram\r\n";
        for (const char* role : {"folder", "hdd", "fdd", "cdrom", "unknown", "program"})
            table += QByteArray("/\\") + role + "\r\nTYPE\r\n" + role + ".ico\r\n\r\n";
        for (const QString& entry : entries)
            table += entry.split(u' ').join(QStringLiteral("\r\n")).toUtf8() + "\r\n\r\n";
        write(QStringLiteral("prog/QORConf/Associations.cfg"), table);
    }
    // A shortcut file with its six lines.
    void shortcut(const QString& relative, const QStringList& lines) const
    {
        write(relative, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
};

// The main window on C:\prog\, listing the folder of its arguments once shown.
struct TestWindow {
    explicit TestWindow(const QStringList& arguments = {QStringLiteral("C:\\")})
        : form(std::make_unique<TMainForm>(QStringLiteral("C:\\prog\\"), arguments))
    {
    }
    TMainForm& show()
    {
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The folder is listed once the window has been painted.
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return !form->FirstListingWaits(); }));
        return *form;
    }
    // Selects the item of that text as the list's current item.
    void select(const QString& text) const
    {
        for (int i = 0; i < form->vFiles->GetCount(); ++i) {
            if (form->vFiles->GetItem(i)->Text == text) {
                form->vFiles->SelectItem(i);
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }
    // Clicks an item with the left button, as a user selects it; twice, as a user opens it.
    void press(const QString& text, bool twice = false) const
    {
        const int index = int(texts().indexOf(text));
        ASSERT_GE(index, 0) << text.toStdString();
        const pm::TRect r = form->vFiles->GetItem(index)->GetRecordRect();
        const QPoint at = pm::QtPoint(form->vFiles, pm::TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2})
            - form->vFiles->viewport()->geometry().topLeft();
        QTest::mouseClick(form->vFiles->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(form->vFiles->viewport(), Qt::LeftButton, {}, at);
    }
    // Lists another folder, as entering it would.
    void list(const QString& folder) const
    {
        form->CurrentFolder = folder;
        form->LoadList();
    }
    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < form->vFiles->GetCount(); ++i)
            out << form->vFiles->GetItem(i)->Text;
        return out;
    }
    TMainForm* operator->() const { return form.get(); }

    std::unique_ptr<TMainForm> form;
};

// Takes the place of starting while it lives: records every request with the current
// folder at that moment, and answers with the given results in order, then with success.
class StartLog : public os2::SessionRecorder {
public:
    StartLog() { os2::SetSessionRecorder(this); }
    ~StartLog() override { os2::SetSessionRecorder(nullptr); }
    StartLog(const StartLog&) = delete;
    StartLog& operator=(const StartLog&) = delete;

    os2::APIRET record(const os2::SessionStart& start) override
    {
        requests.append(start.data);
        folders.append(os2::CurrentFolder());
        return answers.isEmpty() ? os2::NO_ERROR : answers.takeFirst();
    }
    int count() const { return int(requests.size()); }
    const os2::STARTDATA& last() const { return requests.last(); }
    // The arguments the last program gets from its parameter text.
    QStringList arguments() const { return os2::SplitArguments(last().PgmInputs); }

    QVector<os2::STARTDATA> requests;
    QStringList folders;
    QVector<os2::APIRET> answers;
};

// Puts the library's import table back as it was.
struct SavedImports {
    ~SavedImports() { LibraryImports() = saved; }
    TLibraryImports saved = LibraryImports();
};

// The library's prompt, answering what a test sets and keeping what it was asked:
// the prompt, the caption and the default text.
struct FakePrompt {
    static inline QStringList asked;
    static inline QString answer;
    static QorShortString* Call(const QorShortString* prompt, const QorShortString* caption,
                                const QorShortString* initial, QorShortString* result)
    {
        asked = {qordlgs::FromShort(prompt), qordlgs::FromShort(caption), qordlgs::FromShort(initial)};
        return qordlgs::ToShortWhole(answer, result);
    }
};

// The message box a command shows: its caption and text, or nothing.
struct ShownBox {
    bool shown = false;
    QString caption;
    QString text;
};
inline ShownBox BoxShownBy(const std::function<void()>& run)
{
    ShownBox box;
    QTimer::singleShot(0, [&box] {
        if (auto* dlg = qobject_cast<qor::TMsgDlg*>(QApplication::activeModalWidget())) {
            box = {true, dlg->windowTitle(), dlg->LABEL1->text()};
            dlg->close();
        }
    });
    run();
    QTest::qWait(1);
    return box;
}

// The lines of the folder tree, top to bottom.
inline QStringList TreeLines(const TMainForm& f)
{
    QStringList lines;
    for (int i = 0; i < f.Dirs->Count(); ++i)
        lines << f.Dirs->ItemText(i);
    return lines;
}

} // namespace brenvik::testing
