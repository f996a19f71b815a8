/*
 * Builds the find and replace dialogs in code. One protected constructor makes both, adding the
 * replace row, the prompt box and the replace-all button only when it is told to. TReplaceDialog's
 * constructor runs after that and copies those protected pointers into its public fields. The
 * getters and setters turn the checked state of the boxes and radio buttons into the integers the
 * editor window keeps, and back. A caller fills the dialog with the setters, runs it, and reads
 * the values after OK.
 */
#include "editor/FindDialogs.h"

#include "platform/pm/MessageBox.h"
#include "editor/core/TextSearch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace editor {

namespace {

// Each text edit accepts at most this many characters.
constexpr int MaxSearchText = 255;

// Writes the two new buttons into the caller's pointers and checks the first one. So a fresh
// dialog means Forward, Global and From cursor, and Origin() returns 1 until SetOrigin changes it.
QGroupBox* RadioGroup(QWidget* parent, const char* title, QRadioButton*& first, const char* firstText,
                      QRadioButton*& second, const char* secondText)
{
    auto* box = new QGroupBox(pm::MnemonicText(QLatin1String(title)), parent);
    auto* layout = new QVBoxLayout(box);
    first = new QRadioButton(pm::MnemonicText(QLatin1String(firstText)), box);
    second = new QRadioButton(pm::MnemonicText(QLatin1String(secondText)), box);
    layout->addWidget(first);
    layout->addWidget(second);
    first->setChecked(true);
    return box;
}

QLineEdit* TextEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(MaxSearchText);
    edit->setMinimumWidth(260);
    return edit;
}

} // namespace

// Delegates with replacing false, so m_replaceEdit, m_confirmBox and m_replaceAllButton stay null
// in a plain find dialog.
TFindDialog::TFindDialog(QWidget* owner) : TFindDialog(owner, false) {}

TFindDialog::TFindDialog(QWidget* owner, bool replacing) : pm::TForm(owner)
{
    setObjectName(replacing ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    SetBorderStyle(pm::bsDialog);
    SetBorderIcons(pm::biSystemMenu);

    auto* layout = new QVBoxLayout(this);
    auto* texts = new QGridLayout;
    FindEdit = TextEdit(this, "FindEdit");
    auto* findLabel = new QLabel(pm::MnemonicText(QStringLiteral("~Text to find:")), this);
    findLabel->setBuddy(FindEdit);
    texts->addWidget(findLabel, 0, 0);
    texts->addWidget(FindEdit, 0, 1);
    // The new text goes in grid row 1, under the text to find.
    if (replacing) {
        m_replaceEdit = TextEdit(this, "ReplaceEdit");
        auto* replaceLabel = new QLabel(pm::MnemonicText(QStringLiteral("~New text:")), this);
        replaceLabel->setBuddy(m_replaceEdit);
        texts->addWidget(replaceLabel, 1, 0);
        texts->addWidget(m_replaceEdit, 1, 1);
    }
    layout->addLayout(texts);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionRows = new QVBoxLayout(options);
    CaseBox = new QCheckBox(pm::MnemonicText(QStringLiteral("~Case sensitive")), options);
    WholeWordsBox = new QCheckBox(pm::MnemonicText(QStringLiteral("~Whole words only")), options);
    optionRows->addWidget(CaseBox);
    optionRows->addWidget(WholeWordsBox);
    if (replacing) {
        m_confirmBox = new QCheckBox(pm::MnemonicText(QStringLiteral("~Prompt on replace")), options);
        optionRows->addWidget(m_confirmBox);
    }

    auto* groups = new QGridLayout;
    groups->addWidget(options, 0, 0);
    groups->addWidget(RadioGroup(this, "Direction", ForwardButton, "Forwar~d", BackwardButton, "~Backward"), 0, 1);
    groups->addWidget(RadioGroup(this, "Scope", GlobalButton, "~Global", SelectedButton, "~Selected text"), 1, 0);
    groups->addWidget(RadioGroup(this, "Origin", FromCaretButton, "~From cursor", EntireScopeButton, "~Entire scope"),
                      1, 1);
    layout->addLayout(groups);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(pm::MnemonicText(QStringLiteral("~OK")), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Each button closes the dialog with its own modal result: cmOk here, cmReplaceAll for the
    // replace-all button and cmCancel for Cancel. This lets the caller tell them apart.
    SetButtonModalResult(OKButton, pm::cmOk);
    SetDefaultButton(OKButton);
    buttons->addWidget(OKButton);
    if (replacing) {
        m_replaceAllButton = new QPushButton(pm::MnemonicText(QStringLiteral("Replace ~All")), this);
        m_replaceAllButton->setObjectName(QStringLiteral("ReplaceAllButton"));
        SetButtonModalResult(m_replaceAllButton, TReplaceDialog::cmReplaceAll);
        buttons->addWidget(m_replaceAllButton);
    }
    CancelButton = new QPushButton(pm::MnemonicText(QStringLiteral("~Cancel")), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    SetButtonModalResult(CancelButton, pm::cmCancel);
    SetCancelButton(CancelButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    // The focus starts in the find text, so typing right away replaces what SetFindText selected.
    FindEdit->setFocus();
}

TFindDialog::~TFindDialog() = default;

QString TFindDialog::FindText() const
{
    return FindEdit->text();
}

void TFindDialog::SetFindText(const QString& text)
{
    FindEdit->setText(text);
    FindEdit->selectAll();
}

// Bits are ORed. With both boxes checked the result is soMatchCase | soWholeWords. With neither
// checked it is 0.
int TFindDialog::Options() const
{
    return (CaseBox->isChecked() ? soMatchCase : 0) | (WholeWordsBox->isChecked() ? soWholeWords : 0);
}

void TFindDialog::SetOptions(int options)
{
    CaseBox->setChecked(options & soMatchCase);
    WholeWordsBox->setChecked(options & soWholeWords);
}

int TFindDialog::Origin() const
{
    return FromCaretButton->isChecked() ? 1 : 0;
}

// Only 1 chooses From cursor. Any other value, not just 0, chooses Entire scope.
void TFindDialog::SetOrigin(int origin)
{
    (origin == 1 ? FromCaretButton : EntireScopeButton)->setChecked(true);
}

int TFindDialog::Scope() const
{
    return SelectedButton->isChecked() ? 1 : 0;
}

// Only 0 chooses Global. Any other value chooses Selected text. SetDirection below follows the
// same rule.
void TFindDialog::SetScope(int scope)
{
    (scope == 0 ? GlobalButton : SelectedButton)->setChecked(true);
}

int TFindDialog::Direction() const
{
    return BackwardButton->isChecked() ? 1 : 0;
}

void TFindDialog::SetDirection(int direction)
{
    (direction == 0 ? ForwardButton : BackwardButton)->setChecked(true);
}

// The base constructor, called with true, has already made the replace widgets. Here they are only
// published under their public names.
TReplaceDialog::TReplaceDialog(QWidget* owner) : TFindDialog(owner, true)
{
    ReplaceEdit = m_replaceEdit;
    ConfirmBox = m_confirmBox;
    ReplaceAllButton = m_replaceAllButton;
}

TReplaceDialog::~TReplaceDialog() = default;

QString TReplaceDialog::ReplaceText() const
{
    return ReplaceEdit->text();
}

void TReplaceDialog::SetReplaceText(const QString& text)
{
    ReplaceEdit->setText(text);
}

// Reads the "Prompt on replace" box, which exists only in the replace dialog.
bool TReplaceDialog::Confirm() const
{
    return ConfirmBox->isChecked();
}

void TReplaceDialog::SetConfirm(bool confirm)
{
    ConfirmBox->setChecked(confirm);
}

} // namespace editor
