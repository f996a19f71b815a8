#pragma once
// The dictionary's full window `TFullForm`, the program's main window: five buttons, the
// word box with its suggestions, and the translation, one sense a line. It owns the
// dictionaries, the compact bar and the two dialogs, and runs what both windows share:
// switching between them, the two check marks, adding a word, the about box and the exit.

#include "small-programs/mereth/Dictionary.h"
#include "small-programs/mereth/DictionarySettings.h"

#include "platform/pm/AfterFirstPaint.h"
#include "platform/pm/Form.h"

#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace qor {
class TExplorerButton;
}

namespace mereth {

class TAboutForm;
class TAddWordForm;
class TShortForm;
class TSimpleComboBox;
class TViewForm;

class TFullForm : public pm::TForm {
    Q_OBJECT
public:
    // `programFolder` holds the word files and mereth.cfg (OS/2 form, ending with "\");
    // empty: the folder of the running program.
    explicit TFullForm(const QString& programFolder = QString());
    ~TFullForm() override;

    qor::TExplorerButton* xbTranslate;
    qor::TExplorerButton* xbView;
    qor::TExplorerButton* xbMenu;
    qor::TExplorerButton* xbShortMode;
    qor::TExplorerButton* xbExit;
    QFrame* Bevel1;
    QLabel* LabEng1;
    QLabel* LabRu1;
    TSimpleComboBox* cbEng;
    QPlainTextEdit* mRu;
    QMenu* pMenu2;
    QAction* mCopy2;
    QAction* mViewIt2;
    QPushButton* bGo1;
    QTimer* Timer1;
    QMenu* pMenu1;
    QAction* mAutoSearch1;
    QAction* mOnTop1;
    QAction* mAddWord1;
    QAction* mShortMode;
    QAction* mAbout1;
    QAction* mExit1;

    // The compact bar and the two dialogs are made when first asked for: the first window
    // has no need of them.
    std::unique_ptr<TShortForm> ShortForm;
    TShortForm& CompactBar();
    std::unique_ptr<TAddWordForm> AddWordForm;
    std::unique_ptr<TAboutForm> AboutForm;
    TAddWordForm& AddWordDialog();
    TAboutForm& AboutDialog();
    // The most recently opened view window.
    QPointer<TViewForm> ViewForm;

    const QString& ProgramFolder() const { return m_programFolder; }
    // The word files are read once the window has been painted; a look-up made before
    // that reads them first.
    TDictionaries& Dictionaries();
    // Set when mereth.cfg asked for the full window (or there was none).
    bool FullMode() const { return m_fullMode; }

    // Shared with the compact bar.
    void SwitchToShortForm();
    void SwitchToFullForm();
    // The check marks of both windows' items, and the top-most style of both windows.
    void SetAutoSearch(bool on);
    void SetStayOnTop(bool on);
    // Gives a window that is being shown the top-most style again while the mark is on.
    void KeepOnTop(QWidget* window);
    void AddWord();
    void ShowAbout();
    void ExitProgram();
    void OpenViewWindow(const QString& word, const QStringList& senses);

    void LoadDictionarySettings();
    void SaveDictionarySettings();

    // Places a window by the distances of its outer right and bottom edges from the
    // screen's, pulled onto the screen; and reads them back.
    static void PlaceWindow(pm::TForm* window, TScreenMargins place);
    static TScreenMargins WindowPlace(const pm::TForm* window);

signals:
    // The exit has run and the window has closed: the program ends.
    void ProgramEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FullFormOnCreate();
    void FullFormOnShow();
    bool FullFormOnCloseQuery();
    void Timer1OnTimer();
    void Label1OnClick();
    void bGo1OnClick();
    void cbEngOnEnter();
    void cbEngOnChange();
    void cbEngOnItemFocus(int index);
    void xbViewOnClick();
    void mCopy2OnClick();
    void bMenu1OnClick();
    void mShortModeOnClick();

    void FullLookup();
    void ReadDictionaries();
    void ReportUnreadableFiles(const QStringList& names);
    void RunExitSteps();

    QString m_programFolder;
    TDictionaries m_dictionaries;
    // The dictionaries are read after the window's first paint.
    pm::TAfterFirstPaint m_dictionariesRead;
    TDictionarySettings m_loaded;
    bool m_fullMode = true;
    bool m_suppressSearch = false;
    bool m_exited = false;
    bool m_ended = false;
    std::vector<QPointer<TViewForm>> m_viewForms;
};

// The application's font and style, as the program sets them before it makes its windows:
// the suite's style, whose scroll bars start no painting threads at the first frame.
void SetUpApplication();

} // namespace mereth
