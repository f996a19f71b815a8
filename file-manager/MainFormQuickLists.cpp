// The association editor and the quick-run and open-with menus: their files in the program
// folder's QORConf folder, the menus built from them at start, and their commands.
#include "file-manager/MainForm.h"

#include "file-manager/LibraryImports.h"
#include "file-manager/OpenWithDialog.h"
#include "file-manager/OpeningRules.h"
#include "file-manager/QuickListFiles.h"

#include "platform/os/DesktopApps.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/TextFile.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/ThemeIcons.h"
#include "settings/KeptFile.h"
#include "settings/Translate.h"

#include <QAction>
#include <QMenu>

namespace brenvik {

namespace {

// A caption's text as the menu shows it: "~" marks no letter, and the key text after
// "\t" is left out.
QString ShownCaption(const QString& caption)
{
    QString text = caption.left(caption.indexOf(QLatin1String("\\t")));
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'~' && i + 1 < text.size())
            ++i;
        else if (text.at(i) == u'~')
            continue;
        shown += text.at(i);
    }
    return shown;
}

} // namespace

QString TMainForm::MenuCaption(QAction* Item) const
{
    for (const Caption& c : m_captions) {
        if (c.item == Item)
            return ShownCaption(qor::Translate(c.key, c.text));
    }
    return Item->text();
}

QString TMainForm::EntryCommand(const QAction* Entry)
{
    return Entry->data().toString();
}

QAction* TMainForm::MenuEntry(const QString& Caption, const QString& Command, void (TMainForm::*Click)(QAction*))
{
    auto* entry = new QAction(this);
    // A caption taken from a file name shows it as names are shown.
    pm::SetMenuCaption(entry, os2::ShownName(Caption));
    // The command travels with the entry.
    entry->setData(Command);
    connect(entry, &QAction::triggered, this, [this, entry, Click] { (this->*Click)(entry); });
    return entry;
}

void TMainForm::LoadQuickRunMenu()
{
    const QString file = m_programFolder + QStringLiteral("QORConf\\") + QuickRunFileName();
    for (const TMenuPair& pair : ReadMenuPairsFile(file))
        mQuickRun->addAction(MenuEntry(pair.Caption, pair.Command, &TMainForm::QUICKMENUCLICK));
}

void TMainForm::LoadOpenWithMenu()
{
    const QString file = m_programFolder + QStringLiteral("QORConf\\") + OpenWithFileName();
    // Each entry goes on top: the last of the file stands first.
    for (const TMenuPair& pair : ReadMenuPairsFile(file))
        mOpenWith->insertAction(mOpenWith->actions().value(0), MenuEntry(pair.Caption, pair.Command,
                                                                           &TMainForm::OPENWITHMENUCLICK));
}

void TMainForm::OfferApplications()
{
    for (QAction* entry : std::as_const(m_applicationEntries))
        delete entry;
    m_applicationEntries.clear();
    QString name;
    if (!SelectedItemText(&name))
        return;
    const QString path = CurrentFolder + name;
    os2::FileStatus status;
    if (os2::DosQueryPathInfo(path, &status) != os2::NO_ERROR || (status.attributes & os2::FILE_DIRECTORY))
        return;
    QAction* before = mOpenWith->actions().value(0);
    for (const os2::TDesktopApp& app : os2::AppsForType(os2::MimeTypeOfFile(path))) {
        auto* entry = new QAction(pm::DesktopAppIcon(app), QString(), mOpenWith);
        // A name is the entry's own text: no "&" of it is a mnemonic.
        entry->setText(QString(app.Name).replace(u'&', QStringLiteral("&&")));
        entry->setObjectName(QStringLiteral("mApplication"));
        connect(entry, &QAction::triggered, this,
                [this, app, path] { StartApplication(app.Id, app.Name, {path}); });
        mOpenWith->insertAction(before, entry);
        m_applicationEntries << entry;
    }
    if (!m_applicationEntries.isEmpty())
        m_applicationEntries << mOpenWith->insertSeparator(before);
}

void TMainForm::mEditAssocOnClick()
{
    QString name;
    if (!SelectedItemText(&name) || ExtensionOf(name).isEmpty())
        return;
    EditAssociation(name);
}

void TMainForm::mEditAssoc2OnClick()
{
    // Chosen from Open with: the file opens with the program chosen too. A name without an
    // extension gets no association, but opens all the same.
    QString name;
    if (!SelectedItemText(&name) || !EditAssociation(name))
        return;
    if (!ChosenApp.Id.isEmpty()) {
        StartApplication(ChosenApp.Id, ChosenApp.Name, {CurrentFolder + name});
        return;
    }
    const TAssociatedStart start = StartWith(ChosenProgram, CurrentFolder + name);
    if (const std::optional<QString> params = StartParameters(start.Program, start.Arguments))
        RunIndependent(start.Program, CurrentFolder, *params, true);
}

bool TMainForm::EditAssociation(const QString& Name)
{
    AssocExtension = ExtensionOf(Name).toLower();
    MakeDialogs();
    TypesForm->SetFileType(os2::MimeTypeOfFile(CurrentFolder + Name));
    if (TypesForm->ShowModal() != pm::cmOk || (ChosenProgram.isEmpty() && ChosenApp.Id.isEmpty()))
        return false;

    // The first five entries stand for kinds of items and are never changed here.
    int found = -1;
    for (int i = 5; i < AssocCount() && !AssocExtension.isEmpty(); ++i) {
        if (AssocTable.at(i).Extension.toLower() == AssocExtension) {
            found = i;
            break;
        }
    }
    if (!ChosenApp.Id.isEmpty()) {
        if (!ChosenAppIsDefault)
            return true;
        // Every program of the desktop follows the user's mimeapps.list; the table's own
        // entry would still win here, so it goes.
        QString reason;
        const os2::APIRET rc = os2::SetDefaultAppForType(ChosenApp.Id, TypesForm->FileType(), &reason);
        if (rc != os2::NO_ERROR) {
            ExecMsgDlgMainColor(qor::Translate(QStringLiteral("bkDefaultAppNotSet"),
                                               QStringLiteral("Программа по умолчанию не задана: %1 (%2)."))
                                    .arg(os2::ShownText(reason))
                                    .arg(rc),
                                MenuCaption(mEditAssoc2), nullptr);
            return true;
        }
        if (found < 0)
            return true;
        AssocTable.removeAt(found);
        // The pictures stand by the entries' places; the items listed may still show this
        // one, which stays loaded.
        if (found < AssocIcons.size())
            AssocIcons.removeAt(found);
    } else if (AssocExtension.isEmpty()) {
        return true;
    } else if (found >= 0) {
        AssocTable[found].Program = ChosenProgram;
    } else if (AssocCount() < MaxAssociations) {
        AssocTable.append({AssocExtension, ChosenProgram, NewAssociationIcon()});
    } else {
        ExecMsgDlgMainColor(qor::Translate(QStringLiteral("bkAssocTableFull"),
                                           QStringLiteral("Таблица ассоциаций заполнена (100 записей).")),
                            MenuCaption(mEditAssoc), nullptr);
        return true;
    }
    // The opener follows at once; the new entry's picture shows from the next start.
    AssocLookup = TAssocIndex(AssocTable);
    const QString file = m_programFolder + QStringLiteral("QORConf\\") + AssociationsFileName();
    QStringList lines = AssociationsFileLines(AssocTable);
    // The file's first comment line is the user's to keep.
    os2::TextLineReader::Options options;
    options.encoding = os2::TextLineReader::Encoding::Utf8OrIbm866;
    os2::TextLineReader reader(options);
    QString first;
    if (reader.open(file) && reader.readLine(&first))
        lines[0] = first;
    qor::WriteKeptLines(file, lines);
    return true;
}

void TMainForm::mQuickRunAddOnClick()
{
    QString name;
    if (!SelectedItemText(&name))
        return;
    // A menu caption may be cut: it names no file.
    bool cut = false;
    const QString caption =
        QorPromptDialog(MenuCaption(mQuickRunAdd), MenuCaption(mQuickRun->menuAction()), os2::ShownName(name), &cut);
    if (caption.isEmpty())
        return;
    const TMenuPair pair{caption, CurrentFolder + name};
    // Added to the file as it stands now, so that hand edits since the start stay; a
    // pair the file cannot keep whole is not offered either.
    if (AppendMenuPair(m_programFolder + QStringLiteral("QORConf\\") + QuickRunFileName(), pair)
        == os2::ERROR_INVALID_PARAMETER)
        return;
    mQuickRun->addAction(MenuEntry(pair.Caption, pair.Command, &TMainForm::QUICKMENUCLICK));
}

void TMainForm::mQuickRunClearOnClick()
{
    ClearMenuPairs(m_programFolder + QStringLiteral("QORConf\\") + QuickRunFileName());
    const QList<QAction*> items = mQuickRun->actions();
    for (qsizetype i = 3; i < items.size(); ++i) {
        mQuickRun->removeAction(items.at(i));
        items.at(i)->deleteLater();
    }
}

void TMainForm::QUICKMENUCLICK(QAction* Sender)
{
    RunIndependent(EntryCommand(Sender), CurrentFolder, QString(), false);
}

void TMainForm::OPENWITHMENUCLICK(QAction* Sender)
{
    QString name;
    if (!SelectedItemText(&name))
        return;
    QString program = EntryCommand(Sender);
    if (os2::IsPresent(m_programFolder + program))
        program = m_programFolder + program;
    // The command's own extension decides, as an item's name does.
    if (OpenKindOfName(NameOf(program)) == TOpenKind::CommandFile) {
        // The command file gets the item's bare name; it runs in the listed folder.
        if (const std::optional<QString> params =
                StartParameters(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), program, name}))
            RunIndependent(QStringLiteral("cmd.exe"), CurrentFolder, *params, true);
        return;
    }
    RunIndependent(program, CurrentFolder, CurrentFolder + name, false);
}

} // namespace brenvik
