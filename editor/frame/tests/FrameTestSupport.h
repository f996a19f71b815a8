#pragma once
// A frame on a private drive for tests: its program folder is C:\prog\ (with the keyword
// files below DLL), the home folder C:\qor; modal dialogs are answered while they run.

#include "editor/frame/EditorFrame.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace frame_testing {

inline const QString ProgramFolder = QStringLiteral("C:\\prog\\");

using qor::testing::WhileModal;

template <typename T>
T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("prog/DLL"));
        drive.mkdir(QStringLiteral("qor"));
        // A modal window nobody answers fails the test instead of hanging it.
        watchdog.setInterval(1000);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == lastModal) {
                ADD_FAILURE() << "modal window left open: " << modal->objectName().toStdString();
                modal->close();
            }
            lastModal = modal;
        });
        watchdog.start();
    }

    // A frame shown with a command line, once it shows its first window (started without a
    // file, its new text opens once the frame has been painted).
    editor::TForm1& Frame(const QStringList& parameters = {})
    {
        frame = std::make_unique<editor::TForm1>(ProgramFolder, parameters);
        frame->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Windows().isEmpty(); }, 10000)) << "no window opened at the start";
        return *frame;
    }

    // A frame started without a file, its new empty window closed: the frame with no window.
    editor::TForm1& EmptyFrame()
    {
        editor::TForm1& f = Frame();
        f.CLOSEALLONCLICK();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Windows().isEmpty(); }, 10000)) << "the start window stayed";
        return f;
    }

    // The settings file of a user who turned on breaking lines over 80 characters.
    void BreakLongLinesOnOpening() const
    {
        drive.write(QStringLiteral("prog/vx3.cfg"), "//Configuration of Vx3.exe\r\n0\r\n0\r\n0\r\n0\r\nTRUE\r\nTRUE\r\nTRUE\r\n");
    }

    QList<editor::TEditor2*> Windows() const { return frame->EditorWindows(); }

    static QStringList Lines(const editor::TEditor2* editor)
    {
        QStringList lines;
        for (int i = 1; i <= editor->LineCount(); ++i)
            lines << editor->GetLineText(i);
        return lines;
    }

    qor::testing::TempDrive drive;
    std::unique_ptr<editor::TForm1> frame;
    QTimer watchdog;
    QPointer<QWidget> lastModal;
};

} // namespace frame_testing
