#include "linked-dialogs/TrashDialog.h"

#include "platform/os/HostNames.h"
#include "platform/os/NumberedNames.h"
#include "platform/os/Paths.h"
#include "platform/os/TrashWatch.h"
#include "platform/pm/MessageBox.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace qor {

namespace {

bool askYes(const QString& text, QWidget* owner)
{
    return pm::MessageBox(text, pm::mtWarning, pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbNo), owner) == pm::mbYes;
}

// A question whose Yes deletes for good: No is its default, so that a Return typed by habit
// keeps everything.
bool askYesForGood(const QString& text, QWidget* owner)
{
    pm::TMsgDlgChoices choices;
    choices.defaultButton = pm::mbNo;
    return pm::MessageBox(text, pm::mtWarning, pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbNo), owner, choices)
        == pm::mbYes;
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
    // Newest first until the user clicks another column's header.
    lvEntries->setSortingEnabled(true);
    lvEntries->sortByColumn(2, Qt::DescendingOrder);
    // Columns sized to the rows a look shows first, not to every row of a large Trash.
    lvEntries->header()->setResizeContentsPrecision(100);
    lvEntries->installEventFilter(this);
    lvEntries->setAccessibleName(windowTitle());

    lUnsound = new QLabel(this);
    lUnsound->setObjectName(QStringLiteral("lUnsound"));
    lUnsound->setTextFormat(Qt::PlainText);
    lUnsound->setWordWrap(true);
    lUnsound->hide();

    // A focused button takes Return as Space; Return in the list restores.
    auto button = [this](const char* key, const char* caption, const char* name) {
        auto* b = new QPushButton(pm::MnemonicText(Translate(key, caption)), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    bRestore = button("dlgTrashRestore", "~Восстановить", "bRestore");
    bDelete = button("dlgTrashDelete", "~Удалить навсегда", "bDelete");
    bEmpty = button("dlgTrashEmpty", "~Очистить Корзину", "bEmpty");
    bClose = button("dlgTrashClose", "~Закрыть", "bClose");
    bCancel = button("dlgTrashCancel", "~Прервать", "bCancel");
    SetButtonModalResult(bClose, pm::cmClose);
    SetCancelButton(bClose);
    // Shown without a modal run, Close and Escape close it.
    connect(bClose, &QPushButton::clicked, this, [this] {
        if (!isModal())
            close();
    });

    // A deletion for good as it goes: shown only while one runs.
    pbDeleting = new QProgressBar(this);
    pbDeleting->setObjectName(QStringLiteral("pbDeleting"));
    pbDeleting->setAccessibleName(Translate("dlgTrashDeleting", "Удаляется навсегда"));
    lDeleting = new QLabel(this);
    lDeleting->setObjectName(QStringLiteral("lDeleting"));
    lDeleting->setTextFormat(Qt::PlainText);
    auto* deleting = new QHBoxLayout;
    deleting->addWidget(lDeleting);
    deleting->addWidget(pbDeleting, 1);
    deleting->addWidget(bCancel);
    for (QWidget* w : {static_cast<QWidget*>(pbDeleting), static_cast<QWidget*>(lDeleting), static_cast<QWidget*>(bCancel)})
        w->hide();
    m_deletionShown = new QTimer(this);
    m_deletionShown->setInterval(100);
    connect(m_deletionShown, &QTimer::timeout, this, &TTrashForm::showDeletion);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bRestore, bDelete, bEmpty})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvEntries);
    layout->addWidget(lUnsound);
    layout->addLayout(deleting);
    layout->addLayout(buttons);
    // Tab goes as the window reads: the list, Stop below it while a deletion runs, the buttons.
    QWidget::setTabOrder(lvEntries, bCancel);
    QWidget::setTabOrder(bCancel, bRestore);

    connect(bRestore, &QPushButton::clicked, this, &TTrashForm::bRestoreOnClick);
    connect(bDelete, &QPushButton::clicked, this, &TTrashForm::bDeleteOnClick);
    connect(bEmpty, &QPushButton::clicked, this, &TTrashForm::bEmptyOnClick);
    connect(bCancel, &QPushButton::clicked, this, &TTrashForm::bCancelOnClick);
    connect(lvEntries, &QTreeWidget::itemActivated, this, [this] { bRestoreOnClick(); });
    // Followed before it is read: nothing changed between is missed.
    m_watch = new os2::TrashWatch(this);
    // While a deletion for good runs, the list is read again once it has ended, not at each
    // of the many changes it makes.
    connect(m_watch, &os2::TrashWatch::Changed, this, [this] {
        if (!Deleting())
            LoadEntries();
    });
    LoadEntries();
}

namespace {

// An entry as the list keeps it across readings: its Trash and its name there.
QString KeyOf(const os2::TrashEntry& entry)
{
    return entry.trashFolder + u'\n' + entry.name;
}

} // namespace

void TTrashForm::LoadEntries()
{
    QString current;
    QStringList marks;
    if (const os2::TrashEntry* entry = entryOf(lvEntries->currentItem()))
        current = KeyOf(*entry);
    for (QTreeWidgetItem* item : lvEntries->selectedItems()) {
        if (const os2::TrashEntry* entry = entryOf(item))
            marks << KeyOf(*entry);
    }
    QStringList unsound;
    m_leftovers.clear();
    m_entries = os2::TrashEntries(&unsound, &m_leftovers);
    lvEntries->setSortingEnabled(false);
    lvEntries->clear();
    QTreeWidgetItem* currentItem = nullptr;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const os2::TrashEntry& entry = m_entries[i];
        const QString place = entry.original.isEmpty() ? entry.originalHost : entry.original;
        auto* item = new QTreeWidgetItem(lvEntries, {os2::ShownName(os2::NamePartOf(entry.original.isEmpty() ? entry.name : entry.original)),
                                                     os2::ShownName(place),
                                                     entry.deleted.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        item->setData(0, Qt::UserRole, qlonglong(i));
        const QString key = KeyOf(entry);
        if (key == current)
            currentItem = item;
        item->setSelected(marks.contains(key));
    }
    lvEntries->setSortingEnabled(true);
    if (!currentItem && lvEntries->topLevelItemCount() > 0)
        currentItem = lvEntries->topLevelItem(0);
    if (currentItem)
        lvEntries->setCurrentItem(currentItem, 0, QItemSelectionModel::NoUpdate);
    lvEntries->header()->resizeSections(QHeaderView::ResizeToContents);
    enableButtons();
    // What a deletion for good left when its process ended midway is never listed, so nothing
    // else would offer to finish it: it goes now, beside the window.
    if (!Deleting())
        finishLeftovers();
    lUnsound->setVisible(!unsound.isEmpty());
    if (!unsound.isEmpty()) {
        QStringList shown;
        for (const QString& record : std::as_const(unsound))
            shown << os2::ShownName(record);
        lUnsound->setText(Translate("dlgTrashUnsound", "Эти записи Корзины называют не свой объект и оставлены как есть:")
                          + u'\n' + shown.join(u'\n'));
    }
}

const os2::TrashEntry* TTrashForm::entryOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const qsizetype i = item->data(0, Qt::UserRole).toLongLong();
    return i >= 0 && i < m_entries.size() ? &m_entries[i] : nullptr;
}

QList<os2::TrashEntry> TTrashForm::marked() const
{
    QList<os2::TrashEntry> out;
    for (int i = 0; i < lvEntries->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvEntries->topLevelItem(i);
        const os2::TrashEntry* entry = item->isSelected() ? entryOf(item) : nullptr;
        if (entry)
            out.append(*entry);
    }
    // Nothing selected: the current entry.
    const os2::TrashEntry* current = entryOf(lvEntries->currentItem());
    if (out.isEmpty() && current)
        out.append(*current);
    return out;
}

QString EmptyTrashQuestion(const QList<os2::TrashEntry>& entries)
{
    int64_t bytes = 0;
    int unknown = 0;
    for (const os2::TrashEntry& entry : entries) {
        // Sizes another program wrote: their sum stops at the most a count holds.
        const int64_t size = std::max<int64_t>(entry.size, 0);
        bytes = size > std::numeric_limits<int64_t>::max() - bytes ? std::numeric_limits<int64_t>::max() : bytes + size;
        unknown += entry.size < 0 ? 1 : 0;
    }
    QString text = Translate("dlgTrashEmptyAsk", "Удалить навсегда всё, что лежит в Корзине?") + QStringLiteral("\r\n")
        + Translate("dlgTrashEmptyCount", "Объектов: %1, байт: %2").arg(entries.size()).arg(QLocale().toString(qlonglong(bytes)));
    // Folders another program moved in: their bytes were never counted, and are not now.
    if (unknown > 0)
        text += u' ' + Translate("dlgTrashUnknownSizes", "(и ещё папки, чей размер не подсчитан: %1)").arg(unknown);
    return text;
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
        os2::APIRET rc = os2::MoveToTrash(entry);
        // A name too long for its record: asked whether it goes in under a shorter one.
        if (rc == os2::ERROR_FILENAME_EXCED_RANGE) {
            // The question before the name: a message box cuts a long text at its end.
            if (!dialogs.Ask(Translate("dlgTrashLongName", "Это имя слишком длинно для записи Корзины. Переместить в "
                                                           "Корзину под более коротким именем? Восстановится оно под "
                                                           "своим именем; \"Нет\" оставит его на месте.")
                             + QStringLiteral("\r\n") + os2::ShownName(entry))) {
                // Declined: deleting it for good is offered, and said to be for good.
                if (dialogs.AskForGood
                    && dialogs.AskForGood(Translate("dlgTrashLongNameForGood",
                                                    "Тогда удалить его навсегда, минуя Корзину? Восстановить его "
                                                    "будет нельзя.")
                                          + QStringLiteral("\r\n") + os2::ShownName(entry)))
                    moves.ForGood.append(entry);
                continue;
            }
            rc = os2::MoveToTrash(entry, true);
        }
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
        if (rc == os2::ERROR_INVALID_NAME && !asName.isEmpty()) {
            // A name given that parts folders ("\") or is none: told, and asked again.
            pm::MessageBox(Translate("dlgTrashBadName", "Такое имя дать нельзя:") + u' ' + os2::ShownName(asName),
                           pm::mtError, pm::mbOkButton, this);
            asName.clear();
            --n;
        } else if (rc != os2::ERROR_ALREADY_EXISTS) {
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
    // Nothing goes back while a deletion may be taking it.
    if (Busy())
        return;
    for (const os2::TrashEntry& entry : marked()) {
        if (restore(entry))
            m_changed = true;
    }
    LoadEntries();
}

void TTrashForm::bDeleteOnClick()
{
    if (Busy())
        return;
    const QList<os2::TrashEntry> entries = marked();
    if (entries.isEmpty())
        return;
    const QString object = entries.size() == 1 ? os2::ShownName(entries.first().original.isEmpty() ? entries.first().name : entries.first().original)
                                               : Translate("dlgDeleteCount", "объекты (%1)").arg(entries.size());
    if (!askYesForGood(Translate("dlgDeleteForGood", "Удалить навсегда:") + u' ' + object + u'?', this))
        return;
    DeleteForGood(entries);
}

void TTrashForm::bEmptyOnClick()
{
    if (Busy())
        return;
    // Asked over what the Trash holds now, which the view shows.
    const QList<os2::TrashEntry> entries = os2::TrashEntries();
    if (askYesForGood(EmptyTrashQuestion(entries), this))
        DeleteForGood(entries, true);
}

// A deletion for good in hand: what it deletes, how far it is, and how it ended.
struct TTrashForm::TDeletion {
    enum class What { Chosen, Everything, Leftovers };
    QList<os2::TrashEntry> entries;
    What what = What::Chosen;
    os2::TrashDeletion progress;
    // Set by the deletion's thread, read once it has ended.
    os2::APIRET rc = os2::NO_ERROR;
    QString failed;   // the entry that could not be deleted
    QStringList left; // Empty: what could not be deleted, with its code
};

void TTrashForm::bCancelOnClick()
{
    // What was asked while leftovers were finished has not begun: it never does.
    m_asked.reset();
    if (m_deletion)
        m_deletion->progress.stop = true;
}

bool TTrashForm::Busy() const
{
    return m_deletion && (m_deletion->what != TDeletion::What::Leftovers || m_asked);
}

bool TTrashForm::DeleteForGood(const QList<os2::TrashEntry>& entries, bool everything)
{
    if (Busy() || entries.isEmpty())
        return false;
    // Leftovers being finished give way to what the user asks: stopped, and this started once
    // they have.
    if (Deleting()) {
        m_asked = TAsked{entries, everything};
        m_deletion->progress.stop = true;
        enableButtons();
        return true;
    }
    auto deletion = std::make_shared<TDeletion>();
    deletion->entries = entries;
    deletion->what = everything ? TDeletion::What::Everything : TDeletion::What::Chosen;
    pbDeleting->setRange(0, int(std::min<qsizetype>(entries.size(), std::numeric_limits<int>::max())));
    startDeletion(deletion);
    // The keys go to Stop, the one thing to do meanwhile, which a reader then tells: not on
    // to Close from a button just disabled, nor left in the list, where Return does nothing.
    bCancel->setFocus(Qt::OtherFocusReason);
    return true;
}

void TTrashForm::finishLeftovers()
{
    if (m_closed)
        return;
    bool unseen = false;
    for (const QString& leftover : std::as_const(m_leftovers)) {
        if (!m_leftoversTried.contains(leftover)) {
            m_leftoversTried.insert(leftover);
            unseen = true;
        }
    }
    // Each once while the view is open: one that could not go waits for the next deletion.
    if (!unseen)
        return;
    auto deletion = std::make_shared<TDeletion>();
    deletion->what = TDeletion::What::Leftovers;
    // No count of entries to show: the files removed are told.
    pbDeleting->setRange(0, 0);
    startDeletion(deletion);
}

void TTrashForm::startDeletion(const std::shared_ptr<TDeletion>& deletion)
{
    // The deletion's thread touches nothing of the window's: only what it shares here.
    m_deleting.reset(QThread::create([deletion] {
        switch (deletion->what) {
        case TDeletion::What::Everything:
            // Exactly the entries the question counted: what came into the Trash since stays.
            deletion->rc = os2::EmptyTrash(deletion->entries, &deletion->left, &deletion->progress);
            break;
        case TDeletion::What::Chosen: {
            qsizetype failed = -1;
            deletion->rc = os2::DeleteEntriesFromTrash(deletion->entries, &failed, &deletion->progress);
            if (failed >= 0 && failed < deletion->entries.size()) {
                const os2::TrashEntry& entry = deletion->entries[failed];
                deletion->failed = entry.original.isEmpty() ? entry.name : entry.original;
            }
            break;
        }
        case TDeletion::What::Leftovers:
            // Not asked for by the user: what could not go is not told, and stays.
            deletion->rc = os2::FinishTrashLeftovers(nullptr, &deletion->progress);
            break;
        }
    }));
    m_deletion = deletion;
    connect(m_deleting.get(), &QThread::finished, this, &TTrashForm::deletionEnded, Qt::QueuedConnection);
    pbDeleting->setValue(0);
    showDeletion();
    for (QWidget* w : {static_cast<QWidget*>(pbDeleting), static_cast<QWidget*>(lDeleting), static_cast<QWidget*>(bCancel)})
        w->show();
    enableButtons();
    m_deleting->start();
    m_deletionShown->start();
}

void TTrashForm::showDeletion()
{
    if (!m_deletion)
        return;
    const int done = m_deletion->progress.entries.load(std::memory_order_relaxed);
    if (pbDeleting->maximum() > 0)
        pbDeleting->setValue(std::min(done, pbDeleting->maximum()));
    // Leftovers are finished unasked: said so, not taken for what the user asked.
    const QString text = m_deletion->what == TDeletion::What::Leftovers
        ? Translate("dlgTrashFinishingCount", "Завершается прерванное удаление, удалено объектов: %1")
        : Translate("dlgTrashDeletedCount", "Удалено объектов: %1");
    lDeleting->setText(text.arg(QLocale().toString(qlonglong(m_deletion->progress.removed.load(std::memory_order_relaxed)))));
}

void TTrashForm::deletionEnded()
{
    if (!m_deleting)
        return;
    m_deleting->wait();
    m_deleting.reset();
    m_deletionShown->stop();
    const std::shared_ptr<TDeletion> deletion = std::exchange(m_deletion, nullptr);
    // Stop goes away with the deletion: the keys it had go back to the list.
    const bool keysOnStop = bCancel->hasFocus();
    for (QWidget* w : {static_cast<QWidget*>(pbDeleting), static_cast<QWidget*>(lDeleting), static_cast<QWidget*>(bCancel)})
        w->hide();
    if (m_asked) {
        const TAsked asked = *std::exchange(m_asked, std::nullopt);
        DeleteForGood(asked.entries, asked.everything);
        return;
    }
    LoadEntries();
    if (keysOnStop)
        lvEntries->setFocus(Qt::OtherFocusReason);
    // A Cancel (or the view closed) stops it: nothing to tell, what is left is listed. Leftovers
    // finished unasked tell nothing either: what stays waits for the next deletion.
    if (deletion->rc != os2::NO_ERROR && deletion->rc != os2::ERROR_INTERRUPT && deletion->what != TDeletion::What::Leftovers) {
        if (deletion->what == TDeletion::What::Everything) {
            // The first few, each with its reason; the count of the rest.
            QStringList shown;
            for (const QString& line : deletion->left.mid(0, 10))
                shown << os2::ShownText(line);
            if (deletion->left.size() > 10)
                shown << Translate("dlgDeleteCount", "объекты (%1)").arg(deletion->left.size() - 10);
            tellFailure(Translate("dlgTrashNotEmptied", "Не всё в Корзине удалось удалить.") + QStringLiteral("\r\n")
                            + shown.join(QStringLiteral("\r\n")),
                        deletion->rc, this);
        } else {
            tellFailure(Translate("dlgTrashNotDeleted", "Не удалось удалить:") + QStringLiteral("\r\n") + os2::ShownName(deletion->failed),
                        deletion->rc, this);
        }
    }
    Q_EMIT DeletionEnded();
}

void TTrashForm::enableButtons()
{
    for (QPushButton* b : {bRestore, bDelete, bEmpty})
        b->setEnabled(!m_entries.isEmpty() && !Busy());
}

void TTrashForm::hideEvent(QHideEvent* event)
{
    // Closed, it shows nothing of the deletion: stopped, as Cancel stops it, and starts none
    // until it is shown again. Minimised, it runs on.
    if (!event->spontaneous()) {
        m_closed = true;
        bCancelOnClick();
    }
    pm::TForm::hideEvent(event);
}

void TTrashForm::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    // Shown again (the view is kept between showings): leftovers are looked for anew.
    if (!event->spontaneous() && m_closed) {
        m_closed = false;
        m_leftoversTried.clear();
        if (!Deleting())
            finishLeftovers();
    }
}

TTrashForm::~TTrashForm()
{
    if (m_deletion)
        m_deletion->progress.stop = true;
    if (m_deleting)
        m_deleting->wait();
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
