/*
 * Offers the recovery copies a program's earlier run left, one message box a copy, and returns
 * those the user chose to restore. ClaimLeftRecoveryCopies fills the list. Each entry that is not
 * Claimed, or does not decode, is told in a warning and skipped. Each of the others is asked Yes,
 * No or Cancel, with RecoveryCopyNotes appended: Yes collects it, No deletes it, Cancel leaves it.
 * The session's end, checked before each copy and after each answer, stops the loop.
 * RecoveryNoticeBox builds a notice whose warnings wait for the event loop.
 */
#include "linked-dialogs/RecoveryOffer.h"

#include "linked-dialogs/KeysTypedAhead.h"

#include "platform/os/FileOps.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/SessionEnd.h"
#include "settings/DocumentRecovery.h"
#include "settings/Translate.h"

#include <QTimer>

#include <optional>

namespace qor {

namespace {

// A copy that cannot be offered, told in words; it stays where it is.
QString ProblemText(const os2::LeftRecoveryCopy& left)
{
    switch (left.state) {
    case os2::LeftRecoveryCopy::State::NoRegularFile:
        return Translate(QStringLiteral("RecoveryNotAFile"),
                         QStringLiteral("In the place of a recovery copy there is something that is no file. "
                                        "It is left as it is:"))
            + u'\n' + left.path;
    // The limit is shown in whole MiB by shifting out 20 bits, so a limit of 8388608 bytes reads
    // 8, and any part of a MiB is dropped.
    case os2::LeftRecoveryCopy::State::TooLarge:
        return Translate(QStringLiteral("RecoveryTooLarge"),
                         QStringLiteral("A recovery copy is larger than %1 MiB and is not read. It is left as it is:"))
                   .arg(MaxRecoveryCopySize >> 20)
            + u'\n' + left.path;
    // Unreadable and any state not named above land here, with the code kept in the entry's rc.
    default:
        return Translate(QStringLiteral("RecoveryUnreadable"),
                         QStringLiteral("A recovery copy cannot be read (%1). It is left as it is:"))
                   .arg(RecoveryFailureText(left.rc))
            + u'\n' + left.path;
    }
}

QString FolderProblemText(const QString& folder, os2::APIRET rc)
{
    return Translate(QStringLiteral("RecoveryFolderRefused"),
                     QStringLiteral("The folder of the recovery copies cannot be used (%1). It must be a folder of "
                                    "yours that only you may use:"))
               .arg(RecoveryFailureText(rc))
        + u'\n' + folder;
}

} // namespace

std::shared_ptr<TRecoveryNotice> RecoveryNoticeBox(QWidget* owner)
{
    return std::make_shared<TRecoveryNotice>([owner](const QString& text) {
        // A zero-interval timer with owner as its context opens the box from the event loop once
        // the current work returns, and drops it if owner is destroyed first. The session's end is
        // checked when the timer fires, not when the notice is given.
        QTimer::singleShot(0, owner, [owner, text] {
            if (!pm::SessionEnding())
                pm::MessageBox(text, pm::mtWarning, pm::mbOkButton, owner);
        });
    });
}

QString RecoveryCopyNotes(const os2::RecoveryCopy& copy, bool incomplete)
{
    QStringList notes;
    if (incomplete)
        notes << Translate(QStringLiteral("RecoveryIncomplete"),
                           QStringLiteral("The copy is cut short: only its beginning can be restored."));
    // Only a titled copy with a non-negative recorded size is checked against its file; any
    // failure to query the path is reported as the file being gone.
    if (!copy.untitled && copy.fileSize >= 0) {
        os2::FileStatus status;
        if (os2::DosQueryPathInfo(copy.document, &status) != os2::NO_ERROR)
            notes << Translate(QStringLiteral("RecoveryFileGone"), QStringLiteral("The file is no longer there."));
        else if (!os2::FileAsRecorded(copy, status))
            notes << Translate(QStringLiteral("RecoveryFileChanged"),
                               QStringLiteral("The file has changed since (it now holds %1 bytes, then %2); "
                                              "the copy's text is restored all the same."))
                         .arg(QString::number(status.size), QString::number(copy.fileSize));
    }
    return notes.join(u'\n');
}

QVector<TRecoveredDocument> OfferRecoveredDocuments(const QString& folder, const QString& program,
                                                    const TRecoveryQuestion& question, QWidget* owner, bool oneDocument)
{
    QVector<TRecoveredDocument> restored;
    QVector<os2::LeftRecoveryCopy> left;
    const os2::APIRET rc = os2::ClaimLeftRecoveryCopies(folder, program, MaxRecoveryCopySize, &left);
    // A folder that cannot be made yet (no settings folder) has nothing to offer either.
    if (rc == os2::ERROR_ACCESS_DENIED)
        pm::MessageBox(FolderProblemText(folder, rc), pm::mtWarning, pm::mbOkButton, owner);
    // The offer comes up by itself as the program starts, maybe while its user types.
    std::optional<TKeysTypedAhead> typedAhead;
    if (!left.isEmpty())
        typedAhead.emplace();
    // Copies are taken in the order the claim returned them; with oneDocument the loop ends after
    // the first Yes, leaving later copies unasked.
    for (const os2::LeftRecoveryCopy& found : left) {
        if (pm::SessionEnding() || (oneDocument && !restored.isEmpty()))
            break;
        os2::RecoveryCopy copy;
        bool incomplete = false;
        if (found.state != os2::LeftRecoveryCopy::State::Claimed) {
            pm::MessageBox(ProblemText(found), pm::mtWarning, pm::mbOkButton, owner);
            continue;
        }
        // A copy that was claimed but does not decode is told with the Unreadable text and
        // ERROR_INVALID_DATA; it is not deleted.
        if (!os2::DecodeRecoveryCopy(found.data, &copy, &incomplete)) {
            os2::LeftRecoveryCopy damaged = found;
            damaged.state = os2::LeftRecoveryCopy::State::Unreadable;
            damaged.rc = os2::ERROR_INVALID_DATA;
            pm::MessageBox(ProblemText(damaged), pm::mtWarning, pm::mbOkButton, owner);
            continue;
        }
        QString text = question(copy, found.written);
        const QString notes = RecoveryCopyNotes(copy, incomplete);
        if (!notes.isEmpty())
            text += QStringLiteral("\n\n") + notes;
        text += QStringLiteral("\n\n")
            + Translate(QStringLiteral("RecoveryButtons"),
                        QStringLiteral("Yes restores it as a changed document: the file stays as it is until you "
                                       "save. No discards the copy. Cancel keeps it for the next start."));
        const pm::TMsgDlgBtn answer = pm::MessageBox(text, pm::mtInformation, pm::mbYesNoCancel, owner);
        // The session ended while the question was open: nobody answered it.
        if (pm::SessionEnding())
            break;
        // Cancel, or any answer other than Yes or No, does nothing, so the copy stays for the next
        // start.
        if (answer == pm::mbYes)
            restored.append({found.name, copy});
        else if (answer == pm::mbNo)
            os2::DeleteRecoveryCopy(folder, found.name);
    }
    return restored;
}

} // namespace qor
