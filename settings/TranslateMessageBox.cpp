#include "settings/TranslateMessageBox.h"

#include "settings/Translate.h"

#include "platform/pm/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace qor {

void ShowTranslateMessageBox(const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    // Above the window the failure showed up in, when one is on the screen.
    QWidget* active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, QFileInfo(QCoreApplication::applicationFilePath()).fileName(), text,
                    QMessageBox::Ok, active && active->isVisible() ? active : nullptr);
    box.exec();
}

QString TranslateMessageBoxWord(const char* key, const char* english)
{
    return Translate(key, english);
}

void InstallTranslateMessageBox()
{
    SetTranslateFailureHook(ShowTranslateMessageBox);
    pm::SetMessageBoxWordsHook(TranslateMessageBoxWord);
}

} // namespace qor
