#pragma once
// The address book's window `TForm1`: its records in a string grid, one record a row,
// kept in `galvim.txt`; thirteen of its texts, replaceable in the settings dialog, kept in
// `vemlo.cfg`. Both files lie in the program folder. Save writes the records, Discard
// reads them again; closing the window writes the texts, and asks first whether to save
// records changed since they were last read or written.

#include "small-programs/galvim/AddressBookFile.h"
#include "small-programs/galvim/InterfaceTexts.h"
#include "small-programs/galvim/RecordList.h"

#include "platform/os/FileStamp.h"
#include "platform/os/TextCodec.h"
#include "platform/pm/Form.h"

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace qor {
class TDocumentRecovery;
class TExplorerButton;
} // namespace qor

namespace galvim {

class TSettForm;
class TStringGrid;

class TForm1 : public pm::TForm {
    Q_OBJECT
public:
    // programFolder: the OS/2 folder of the two files (default: the program's own).
    explicit TForm1(const QString& programFolder = QString());
    ~TForm1() override;

    QFrame* ToolBar1 = nullptr;
    qor::TExplorerButton* bAdd = nullptr;
    qor::TExplorerButton* bDel = nullptr;
    QFrame* Bevel1 = nullptr;
    qor::TExplorerButton* bSave = nullptr;
    qor::TExplorerButton* bDiscard = nullptr;
    QFrame* Bevel2 = nullptr;
    qor::TExplorerButton* bSettings = nullptr;
    qor::TExplorerButton* bExit = nullptr;
    QFrame* ToolBar2 = nullptr;
    QLabel* lCaption = nullptr;
    QLabel* lAbout = nullptr;
    TStringGrid* grid1 = nullptr;
    QMenu* pMenu = nullptr;
    QAction* mAdd = nullptr;
    QAction* mDel = nullptr;
    QAction* mSave = nullptr;
    QAction* mDiscard = nullptr;
    // Made when the settings are first opened (thirteen fields the start has no need of).
    TSettForm* SettForm = nullptr;
    TSettForm* SettingsForm();

    QString DataFileName() const { return m_programFolder + QStringLiteral("galvim.txt"); }
    QString TextsFileName() const { return m_programFolder + QStringLiteral("vemlo.cfg"); }

    // The thirteen replaceable texts as the window shows them.
    TInterfaceTexts Texts() const;
    void SetTexts(const TInterfaceTexts& texts);
    // The texts as `vemlo.cfg` keeps them: the ones of the suite's language as design texts.
    TInterfaceTexts TextsToKeep() const;

    // Reads the records, then the texts. The session's end stops it while the records are
    // read; the window then closes without writing anything.
    void Form1OnShow();
    // Sets the column widths for the grid's width, the telephone column by what it was
    // last measured to need.
    void Form1OnResize();
    // The width the telephone column's texts need: the numbers in view, and the header.
    int PhoneColumnNeeds() const;
    // Inserts an empty record as row 1.
    void bAddOnClick();
    void bDelOnClick();
    // Writes every record; a failure is shown with the file's name and leaves the old
    // file whole, as does a book too large to be read again. True when written.
    bool bSaveOnClick();
    void bDiscardOnClick();
    void bSettingsOnClick();
    void bExitOnClick();
    void lAboutOnClick();
    // With records changed since the last load or save, asks "Save changes?": Yes saves
    // them (a failure keeps the window open), No drops them, Cancel keeps the window open.
    // Then writes the texts; a failure is shown. At the session's end nothing is asked or
    // shown: the changed records are dropped, a failure is logged, and the window closes.
    // Before the start has read both files it writes nothing.
    bool Form1OnCloseQuery();
    // Whether the records differ from those last read or written.
    bool RecordsChanged() const;

    // From now on records changed and not saved have a recovery copy in the folder (the
    // program's is qor::RecoveryFolder()): written a few seconds after the last change and
    // at the session's end, removed by Save, Discard, or a close that drops the changes.
    void UseRecoveryCopies(const QString& folder);
    // Offers the records an earlier run left unsaved there; restored, they show as changed
    // records, and galvim.txt stays as it is until they are saved.
    void OfferRecoveredRecords();
    // The program ends without the user's leave (the session's end, a lost display): records
    // changed and not saved, with what a cell's editor holds, stay in their copy, written now.
    void KeepRecoveryCopyAtEnd();
    // The records' recovery copy; nil while none are kept.
    qor::TDocumentRecovery* Recovery() const { return m_recovery; }
    // Runs when a save has taken its last look at galvim.txt and the records are about to take
    // its place (a test writes the file there, as another program could).
    std::function<void()> LastMomentOfSave;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBars();
    void buildGrid();
    // False when the session's end came while the file was read.
    bool LoadRecords();
    void ShowRecords(TAddressBook book);
    void RecordsEdited();
    // Measures the telephone column again and sets the widths.
    void PhoneColumnChanged();
    // Widens the telephone column for numbers that came into view.
    void PhoneColumnInView();
    void LoadTexts();
    void ShowWriteError(const QString& fileName);
    // Whether the records go over a file that another address book or program wrote (or
    // deleted) since they were read or saved: the user's answer.
    bool OverwriteChangedFile(bool deleted);

    QString m_programFolder;
    os2::TextEncoding m_dataEncoding = os2::TextEncoding::Utf8;
    os2::TextEncoding m_textsEncoding = os2::TextEncoding::Utf8;
    TInterfaceTexts m_languageTexts; // the built-in texts in the suite's language
    TRecordList m_savedRecords; // as last read or written
    os2::FileStamp m_recordsStamp; // galvim.txt as the records were last read from or written to it
    int m_phoneNeeds = 0;       // PhoneColumnNeeds() as last measured
    bool m_shown = false;
    bool m_started = false; // both files read
    QString m_recoveryFolder;
    qor::TDocumentRecovery* m_recovery = nullptr;
};

} // namespace galvim
