#include "settings/TranslateMessageBox.h"

#include "settings/Translate.h"

#include "platform/pm/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutex>

#include <memory>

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

namespace {

// The box's words from one reading of the language files, made at the first word asked for
// after the hook's installation.
QMutex wordsMutex;
std::shared_ptr<const TLanguageTexts> keptWords;

std::shared_ptr<const TLanguageTexts> boxWords()
{
    {
        const QMutexLocker lock(&wordsMutex);
        if (keptWords)
            return keptWords;
    }
    // Read unlocked: a failure to read shows a modal box, whose event loop may show another.
    auto read = std::make_shared<const TLanguageTexts>();
    const QMutexLocker lock(&wordsMutex);
    if (!keptWords)
        keptWords = std::move(read);
    return keptWords;
}

} // namespace

QString TranslateMessageBoxWord(const char* key, const char* english)
{
    return boxWords()->text(QString::fromUtf8(key), QString::fromUtf8(english));
}

void InstallTranslateMessageBox()
{
    SetTranslateFailureHook(ShowTranslateMessageBox);
    {
        const QMutexLocker lock(&wordsMutex);
        keptWords.reset();
    }
    pm::SetMessageBoxWordsHook(TranslateMessageBoxWord);
}

void InstallTranslateMessageBoxInLibrary()
{
    SetTranslateFailureHook(ShowTranslateMessageBox);
    pm::SetMessageBoxWordsHookIfNone(TranslateMessageBoxWord);
}

} // namespace qor
