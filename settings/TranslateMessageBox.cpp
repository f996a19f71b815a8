#include "settings/TranslateMessageBox.h"

#include "settings/Translate.h"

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
    QMessageBox box(QMessageBox::NoIcon, QFileInfo(QCoreApplication::applicationFilePath()).fileName(), text,
                    QMessageBox::Ok);
    box.exec();
}

void InstallTranslateMessageBox()
{
    SetTranslateFailureHook(ShowTranslateMessageBox);
}

} // namespace qor
