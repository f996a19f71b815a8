#include "linked-dialogs/TrashDialog.h"

#include "platform/os/HostNames.h"
#include "platform/os/NumberedNames.h"
#include "platform/os/Paths.h"
#include "platform/pm/MessageBox.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qor {

namespace {

bool askYes(const QString& text, QWidget* owner)
{
    return pm::MessageBox(text, pm::mtWarning, pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbNo), owner) == pm::mbYes;
}

void tellFailure(const QString& text, os2::APIRET rc, QWidget* owner)
{
    pm::MessageBox(text + QStringLiteral("\r\n") + Translate("dlgErrorCode", "Код ошибки:") + u' ' + QString::number(rc),
                   pm::mtError, pm::mbOkButton, owner);
}

} // namespace

TTrashForm::TTrashForm(QWidget* Owner) : pm::TForm(Owner)
{
    setObjectName(QStringLiteral("TrashForm"));
    setWindowTitle(Translate("dlgTrashTitle", "Корзина"));
    resize(560, 320);

    lvEntries = new QTreeWidget(this);
    lvEntries->setObjectName(QStringLiteral("lvEntries"));
    lvEntries->setRootIsDecorated(false);
    lvEntries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvEntries->setHeaderLabels({Translate("dlgTrashName", "Имя"), Translate("dlgTrashPlace", "Откуда"),
                                Translate("dlgTrashDate", "Удалено")});
    lvEntries->installEventFilter(this);
    lvEntries->setAccessibleName(windowTitle());

    auto button = [this](const char* key, const char* caption, const char* name) {
        auto* b = new QPushButton(pm::MnemonicText(Translate(key, caption)), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    bRestore = button("dlgTrashRestore", "~Восстановить", "bRestore");
    bDelete = button("dlgTrashDelete", "~Удалить навсегда", "bDelete");
    bEmpty = button("dlgTrashEmpty", "~Очистить Корзину", "bEmpty");
    bClose = button("dlgTrashClose", "~Закрыть", "bClose");
    SetButtonModalResult(bClose, pm::cmClose);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bRestore, bDelete, bEmpty})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvEntries);
    layout->addLayout(buttons);

    connect(bRestore, &QPushButton::clicked, this, &TTrashForm::bRestoreOnClick);
    connect(bDelete, &QPushButton::clicked, this, &TTrashForm::bDeleteOnClick);
    connect(bEmpty, &QPushButton::clicked, this, &TTrashForm::bEmptyOnClick);
    connect(lvEntries, &QTreeWidget::itemActivated, this, [this] { bRestoreOnClick(); });
    LoadEntries();
}

void TTrashForm::LoadEntries()
{
    m_entries = os2::TrashEntries();
    lvEntries->clear();
    for (const os2::TrashEntry& entry : m_entries) {
        const QString place = entry.original.isEmpty() ? entry.originalHost : entry.original;
        new QTreeWidgetItem(lvEntries, {os2::ShownName(os2::NamePartOf(entry.original.isEmpty() ? entry.name : entry.original)),
                                                      os2::ShownName(place),
                                                      entry.deleted.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }
    if (lvEntries->topLevelItemCount() > 0)
        lvEntries->setCurrentItem(lvEntries->topLevelItem(0));
    lvEntries->header()->resizeSections(QHeaderView::ResizeToContents);
    for (QPushButton* b : {bRestore, bDelete, bEmpty})
        b->setEnabled(!m_entries.isEmpty());
}

QList<os2::TrashEntry> TTrashForm::marked() const
{
    QList<os2::TrashEntry> out;
    for (int i = 0; i < lvEntries->topLevelItemCount(); ++i) {
        if (lvEntries->topLevelItem(i)->isSelected())
            out.append(m_entries.value(i));
    }
    // Nothing selected: the current entry.
    const int current = lvEntries->indexOfTopLevelItem(lvEntries->currentItem());
    if (out.isEmpty() && current >= 0)
        out.append(m_entries.value(current));
    return out;
}

bool AskAndEmptyTrash(QWidget* owner)
{
    if (!askYes(Translate("dlgTrashEmptyAsk", "Удалить навсегда всё, что лежит в Корзине?"), owner))
        return false;
    if (const os2::APIRET rc = os2::EmptyTrash())
        tellFailure(Translate("dlgTrashNotEmptied", "Не всё в Корзине удалось удалить."), rc, owner);
    return true;
}

QString DeletedObjectsText(const QStringList& entries)
{
    return entries.size() == 1 ? os2::ShownName(entries.first())
                               : Translate("dlgDeleteCount", "объекты (%1)").arg(entries.size());
}

TTrashMoveDialogs MessageBoxTrashDialogs(QWidget* owner)
{
    TTrashMoveDialogs dialogs;
    dialogs.Ask = [owner](const QString& question) { return askYes(question, owner); };
    dialogs.Tell = [owner](const QString& text) { pm::MessageBox(text, pm::mtError, pm::mbOkButton, owner); };
    return dialogs;
}

TTrashMoves MoveToTrashAsking(const QStringList& entries, bool alwaysAsk, const TTrashMoveDialogs& dialogs)
{
    TTrashMoves moves;
    if (entries.isEmpty())
        return moves;
    const bool ask = alwaysAsk || entries.size() > 1
        || ReadConfigInt(QStringLiteral("general.cfg"), QStringLiteral("askfordelete")) == 1;
    if (ask && !dialogs.Ask(Translate("dlgDeleteToTrash", "Переместить в Корзину:") + u' ' + DeletedObjectsText(entries) + u'?')) {
        moves.Declined = true;
        return moves;
    }
    os2::APIRET firstError = os2::NO_ERROR;
    for (const QString& entry : entries) {
        const os2::APIRET rc = os2::MoveToTrash(entry);
        if (rc == os2::ERROR_NOT_SUPPORTED) {
            moves.NoTrash.append(entry);
        } else if (rc != os2::NO_ERROR) {
            moves.Failed.append(entry);
            firstError = firstError == os2::NO_ERROR ? rc : firstError;
        }
    }
    if (dialogs.Moved)
        dialogs.Moved(moves);
    if (!moves.Failed.isEmpty())
        dialogs.Tell(Translate("dlgTrashFailed", "Не удалось переместить в Корзину:") + QStringLiteral("\r\n")
                     + os2::ShownName(moves.Failed.first()) + QStringLiteral("\r\n") + Translate("dlgErrorCode", "Код ошибки:")
                     + u' ' + QString::number(firstError));
    return moves;
}

bool TTrashForm::restore(const os2::TrashEntry& entry)
{
    QString asName;
    for (int n = 2;; ++n) {
        const os2::APIRET rc = os2::RestoreFromTrash(entry, asName);
        if (rc == os2::NO_ERROR)
            return true;
        const QString place = entry.original.isEmpty() ? entry.originalHost : entry.original;
        if (rc != os2::ERROR_ALREADY_EXISTS) {
            tellFailure(Translate("dlgTrashNotRestored", "Не удалось восстановить:") + QStringLiteral("\r\n") + os2::ShownName(place), rc, this);
            return false;
        }
        // The name is taken: the user may give it another one in that folder.
        const QString taken = asName.isEmpty() ? os2::NamePartOf(place) : asName;
        bool ok = false;
        const QString shown = QInputDialog::getText(
            this, windowTitle(),
            Translate("dlgTrashNameTaken", "Это имя уже занято:") + u' ' + os2::ShownName(taken) + QStringLiteral("\n")
                + Translate("dlgTrashOtherName", "Восстановить под именем:"),
            QLineEdit::Normal, os2::ShownName(os2::NumberedName(os2::NamePartOf(place), n)), &ok);
        if (!ok || shown.isEmpty())
            return false;
        asName = os2::NameFromShown(shown);
    }
}

void TTrashForm::bRestoreOnClick()
{
    for (const os2::TrashEntry& entry : marked()) {
        if (restore(entry))
            m_changed = true;
    }
    LoadEntries();
}

void TTrashForm::bDeleteOnClick()
{
    const QList<os2::TrashEntry> entries = marked();
    if (entries.isEmpty())
        return;
    const QString object = entries.size() == 1 ? os2::ShownName(entries.first().original.isEmpty() ? entries.first().name : entries.first().original)
                                               : Translate("dlgDeleteCount", "объекты (%1)").arg(entries.size());
    if (!askYes(Translate("dlgDeleteForGood", "Удалить навсегда:") + u' ' + object + u'?', this))
        return;
    for (const os2::TrashEntry& entry : entries) {
        if (const os2::APIRET rc = os2::DeleteFromTrash(entry)) {
            tellFailure(Translate("dlgTrashNotDeleted", "Не удалось удалить:") + QStringLiteral("\r\n") + os2::ShownName(entry.name), rc, this);
            break;
        }
    }
    LoadEntries();
}

void TTrashForm::bEmptyOnClick()
{
    if (AskAndEmptyTrash(this))
        LoadEntries();
}

bool TTrashForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvEntries && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            bDeleteOnClick();
            return true;
        }
    }
    return pm::TForm::eventFilter(watched, event);
}

} // namespace qor
