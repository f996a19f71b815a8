#pragma once
// A drive and a shown main window for the tests of the window's commands (navigation,
// bookmarks, the case and the file jobs), and the library's dialogs answered by the test.

#include "file-manager/LibraryImports.h"
#include "file-manager/tests/MainFormTesting.h"

#include "platform/os/Trash.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace brenvik::testing {

// C:\Work with a.txt, b.txt and the folder Sub (c.txt), C:\Other with o.txt, the home
// folder's user folders as general.cfg names them, and the private temporary folder below
// C:\run (C:\run\qor).
struct CommandDrive : ProgramDrive {
    CommandDrive()
    {
        mkdir(QStringLiteral("run"));
        general("userhome=\\root\\Home\r\nuserdrives=\\root\\Drives\r\nuserbookmarks=\\root\\Bookmarks\r\n");
        for (const char* folder : {"qor/root/Home", "qor/root/Drives", "qor/root/Bookmarks", "Other"})
            mkdir(QLatin1String(folder));
        for (const char* file : {"Work/a.txt", "Work/b.txt", "Work/Sub/c.txt", "Other/o.txt"})
            write(QLatin1String(file), file);
    }
    // The files of the private temporary folder.
    QStringList privateFiles() const
    {
        return QDir(host(QStringLiteral("run/qor"))).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    qor::testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", QFile::encodeName(host(QStringLiteral("run")))};
    // The user's Trash is the process's own; no file system's Trash is reached.
    os2::ScopedTrashTops trashTops{{}};
};

// The window shown and active, listing a folder.
struct CommandWindow : TestWindow {
    explicit CommandWindow(const QString& folder = QStringLiteral("C:\\Work"))
        : TestWindow({folder})
    {
        show();
        QApplication::setActiveWindow(form.get());
    }
    TMainForm& operator*() const { return *form; }

    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < form->vFiles->GetCount(); ++i)
            out << form->vFiles->GetItem(i)->Text;
        return out;
    }
    QStringList marked() const
    {
        QStringList out;
        for (int i = 0; i < form->vFiles->GetCount(); ++i)
            if (form->vFiles->GetItem(i)->Marked)
                out << form->vFiles->GetItem(i)->Text;
        return out;
    }
};

// The prompt and the folder choice of the library, answered with the texts set here; what
// they were called with is kept. The import table is put back afterwards.
struct LibraryDialogs {
    LibraryDialogs()
    {
        LibraryImports().QORPROMPTDIALOG = [](const QorShortString* prompt, const QorShortString* caption,
                                              const QorShortString* initial, QorShortString* result) {
            asked = {qordlgs::FromShort(prompt), qordlgs::FromShort(caption), qordlgs::FromShort(initial)};
            return qordlgs::ToShortWhole(answer, result);
        };
        LibraryImports().QORCHOOSEDIRDIALOG = [](const QorShortString* caption, const QorShortString* prompt,
                                                 QorShortString* result) {
            asked = {qordlgs::FromShort(caption), qordlgs::FromShort(prompt)};
            return qordlgs::ToShort(answer, result);
        };
        // Each test's dialogs start cancelled, whatever an earlier test answered.
        answer.clear();
        asked.clear();
    }
    ~LibraryDialogs()
    {
        LibraryImports() = saved;
        answer.clear();
    }
    LibraryDialogs(const LibraryDialogs&) = delete;
    LibraryDialogs& operator=(const LibraryDialogs&) = delete;

    // The answer of the next dialog ("" cancels), and what the last one was called with.
    static inline QString answer;
    static inline QStringList asked;
    TLibraryImports saved = LibraryImports();
};

} // namespace brenvik::testing
