#pragma once
// The panel menu's and run dialog's tests: the panel of PanelTestSupport.h with the
// library's dialogs answered by fakes that note their calls (starts still go through the
// library and are recorded), the user folders of general.cfg, and shortcut files.

#include "panel/tests/PanelTestSupport.h"

#include "dialogs-library/QorShortString.h"
#include "platform/os/Paths.h"

#include <QStringList>

namespace tolvane::testing {

// What the fake dialogs were asked, one line a call, and what they answer.
struct FakeDialogs {
    static inline QStringList calls;
    static inline uint16_t messageBoxAnswer = 1; // Cancel
    static inline QString openFileAnswer;

    static uint16_t messageBox(const QorShortString* text, const QorShortString* caption, uint32_t)
    {
        calls << QStringLiteral("message %1|%2").arg(qordlgs::FromShort(text), qordlgs::FromShort(caption));
        return messageBoxAnswer;
    }
    static uint16_t notice(const QorShortString* text, const QorShortString* caption, uint32_t)
    {
        calls << QStringLiteral("notice %1|%2").arg(qordlgs::FromShort(text), qordlgs::FromShort(caption));
        return 0;
    }
    static QorShortString* openFile(const QorShortString* caption, const QorShortString* dir,
                                    const QorShortString* filter, QorShortString* result)
    {
        calls << QStringLiteral("open %1|%2|%3")
                     .arg(qordlgs::FromShort(caption), qordlgs::FromShort(dir), qordlgs::FromShort(filter));
        return qordlgs::ToShort(openFileAnswer, result);
    }
    static uint16_t shutdown()
    {
        calls << QStringLiteral("shutdown");
        return 0;
    }
    static uint16_t about(const QorShortString*, const QorShortString*, const QorShortString*, const QorShortString*,
                          const QorShortString*, const QorShortString*, uint32_t)
    {
        calls << QStringLiteral("about");
        return 0;
    }
};

class PanelMenuTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        FakeDialogs::calls.clear();
        FakeDialogs::messageBoxAnswer = 1;
        FakeDialogs::openFileAnswer.clear();
        imports.QORMESSAGEBOX = &FakeDialogs::messageBox;
        imports.QORMESSAGEBOXOK = &FakeDialogs::notice;
        imports.QOROPENFILEDIALOG = &FakeDialogs::openFile;
        imports.QORSHUTDOWNDLG = &FakeDialogs::shutdown;
        imports.QORABOUTDIALOGS = &FakeDialogs::about;
        general("userprograms=\\root\\Programs\r\nuserbookmarks=\\root\\Bookmarks\r\nuserdocs=\\root\\Documents\r\n");
    }

    void general(const QByteArray& text) const { drive.write(QStringLiteral("qor/QORConf/general.cfg"), text); }

    // A shortcut file below the home folder ("root/Programs/Editor").
    void shortcut(const QString& relative, const QByteArray& type, const QByteArray& object,
                  const QByteArray& path = "", const QByteArray& params = "") const
    {
        drive.write(QStringLiteral("qor/") + relative, "[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\n"
                                                           + type + "\r\n" + object + "\r\n" + path + "\r\n" + params
                                                           + "\r\n");
    }

    // The starts recorded since the last call.
    QVector<os2::SessionStart> takeStarts()
    {
        QVector<os2::SessionStart> starts = recorder.starts;
        recorder.starts.clear();
        return starts;
    }
};

} // namespace tolvane::testing
