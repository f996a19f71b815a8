#include "settings/TranslateMessageBox.h"
#include "platform/testing/TempDrive.h"

#include "settings/Translate.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qor;
using qor::testing::TempDrive;

TEST(TranslateMessageBox, UnreadableLanguageFileShowsModalBox)
{
    TempDrive drive;
    drive.mkdir("qor/Languages/en_en.nls"); // present, but no file to read
    InstallTranslateMessageBox();

    QString text, title;
    int buttons = 0;
    bool modal = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        text = box->text();
        title = box->windowTitle();
        buttons = box->buttons().size();
        modal = box->isModal();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start(10);

    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK"));
    SetTranslateFailureHook(nullptr);

    EXPECT_EQ(text, QStringLiteral("QOR \"Languages\" folder not found!"));
    EXPECT_EQ(title, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
}
