/*
 * Builds the class library's modal message box from a kind, a bit set of buttons and optional
 * captions, and maps the pressed button back to its enumeration value. The box's own words pass
 * through an atomically held hook that can translate them, falling back to English. The same file
 * turns "~" mnemonic captions into Qt's "&" form for buttons and menus and places pop-up menus by
 * their lower-left corner.
 */
#include "platform/pm/MessageBox.h"

#include "platform/os/HostNames.h"
#include "platform/pm/Form.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <atomic>

namespace pm {

namespace {

// A key the words hook looks up, and the English text used when no hook is installed.
struct Word {
    const char* key;
    const char* english;
};
// By TMsgDlgBtn.
constexpr Word buttonCaptions[] = {
    {"msgBoxYes", "~Yes"},       {"msgBoxNo", "~No"},       {"msgBoxOk", "~Ok"},
    {"msgBoxCancel", "~Cancel"}, {"msgBoxAbort", "~Abort"}, {"msgBoxRetry", "~Retry"},
    {"msgBoxIgnore", "~Ignore"}, {"msgBoxAll", "~All"},     {"msgBoxHelp", "~Help"},
};
// Each button's modal result is resultBase plus its bit number, so Cancel gives 0x1003; a result
// outside resultBase..resultBase+mbHelp, such as the one from closing the window, becomes
// mbCancel.
constexpr int resultBase = 0x1000;

// Atomic so the hook can be swapped and read without a lock.
std::atomic<TMessageBoxWordsHook> wordsHook{nullptr};

QString inLanguage(const Word& word)
{
    // Loaded once so the null test and the call use the same pointer.
    const TMessageBoxWordsHook hook = wordsHook.load();
    return hook ? hook(word.key, word.english) : QString::fromLatin1(word.english);
}

QString kindCaption(TMsgDlgType kind)
{
    switch (kind) {
    case mtWarning: return inLanguage({"msgBoxWarning", "Warning"});
    case mtError: return inLanguage({"msgBoxError", "Error"});
    case mtInformation: return inLanguage({"msgBoxInformation", "Information"});
    case mtNone: return inLanguage({"msgBoxNone", "None"});
    // The application kind is titled by the program's file name, which is not translated.
    case mtApplication: return ProgramFileName();
    case mtCritical: return inLanguage({"msgBoxCritical", "Critical Error"});
    }
    // A value outside the enumeration gives an empty title.
    return QString();
}

// SP_CustomBase marks "no icon"; mtNone and mtApplication show none.
QStyle::StandardPixmap kindIcon(TMsgDlgType kind)
{
    switch (kind) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError:
    case mtCritical: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_CustomBase;
    }
}

// The box: Esc and the window's close answer Cancel whatever buttons it has.
class MessageForm : public TForm {
public:
    using TForm::TForm;

protected:
    // Esc without modifiers answers Cancel even when the box has no Cancel button; with modifiers
    // it goes to the form.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            SetModalResult(resultBase + mbCancel);
            return;
        }
        TForm::keyPressEvent(event);
    }
};

} // namespace

// Returns the previous hook so a caller can restore it.
TMessageBoxWordsHook SetMessageBoxWordsHook(TMessageBoxWordsHook hook)
{
    return wordsHook.exchange(hook);
}

bool SetMessageBoxWordsHookIfNone(TMessageBoxWordsHook hook)
{
    TMessageBoxWordsHook none = nullptr;
    // Succeeds only while no hook is set; a failed exchange leaves the installed hook in place.
    return wordsHook.compare_exchange_strong(none, hook);
}

QString ProgramFileName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Falls back to the application name when the executable path yields no file name.
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

TMsgDlgBtn MessageBox(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons, QWidget* owner)
{
    return MessageBox(text, kind, buttons, owner, TMsgDlgChoices{});
}

TMsgDlgBtn MessageBox(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons, QWidget* owner,
                      const TMsgDlgChoices& choices)
{
    // Only the nine low bits name buttons; a set of 0 or 0x200 shows OK alone.
    if ((buttons & 0x1FF) == 0)
        buttons = mbOkButton;
    MessageForm box(owner ? owner : QApplication::activeWindow());
    box.SetBorderStyle(bsDialog);
    box.SetBorderIcons(biSystemMenu);
    box.SetPosition(owner ? poDesigned : poScreenCenter);
    box.setWindowTitle(kindCaption(kind));
    box.setObjectName(QStringLiteral("MessageBox"));

    auto* layout = new QVBoxLayout(&box);
    auto* row = new QHBoxLayout;
    if (const QStyle::StandardPixmap sp = kindIcon(kind); sp != QStyle::SP_CustomBase) {
        auto* icon = new QLabel(&box);
        icon->setPixmap(box.style()->standardIcon(sp).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
    }
    // The names a message holds show as names are shown everywhere.
    auto* label = new QLabel(os2::ShownText(text), &box);
    label->setObjectName(QStringLiteral("MessageText"));
    label->setWordWrap(true);
    label->setMinimumWidth(260);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    QPushButton* byDefault = nullptr;
    int shown = 0;
    // Bits are visited in enumeration order, which fixes both the order on screen and the position
    // of each entry in choices.captions.
    for (int b = mbYes; b <= mbHelp; ++b) {
        if (!(buttons & (1u << b)))
            continue;
        // shown counts the buttons made so far; with mbYesNoCancel and captions {"~Save", "",
        // "~Back"}, Yes shows Save, No keeps its standard caption and Cancel shows Back; missing
        // entries come back empty and also keep the standard caption.
        const QString caption = choices.captions.value(shown++);
        // buttonCaptions is indexed by the bit number, so its order must follow TMsgDlgBtn.
        auto* button = new QPushButton(MnemonicText(caption.isEmpty() ? inLanguage(buttonCaptions[b]) : caption), &box);
        button->setObjectName(QStringLiteral("Button%1").arg(b));
        box.SetButtonModalResult(button, resultBase + b);
        if (b == mbCancel)
            box.SetCancelButton(button);
        // The first shown button is the default unless defaultButton names a later one of the set;
        // a value outside the set leaves the first.
        if (!byDefault || b == choices.defaultButton)
            byDefault = button;
        buttonRow->addWidget(button);
    }
    layout->addLayout(buttonRow);
    box.SetDefaultButton(byDefault);
    if (byDefault)
        byDefault->setFocus();

    const int result = box.ShowModal();
    if (result >= resultBase && result <= resultBase + mbHelp)
        return static_cast<TMsgDlgBtn>(result - resultBase);
    return mbCancel;
}

void ShowMessage(const QString& text)
{
    MessageBox(text, mtApplication, mbOkButton);
}

// "Fish & ~Chips ~~1" becomes "Fish && &Chips ~1"; a lone "~" at the end becomes "&".
QString MnemonicText(const QString& caption)
{
    QString out;
    out.reserve(caption.size() + 2);
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('~')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('~')) {
                out += QLatin1Char('~');
                ++i;
            } else {
                out += QLatin1Char('&');
            }
        } else if (c == QLatin1Char('&')) {
            out += QLatin1String("&&");
        } else {
            out += c;
        }
    }
    return out;
}

QString MenuText(const QString& caption)
{
    QString text = MnemonicText(caption);
    // Runs after the mnemonic conversion, which leaves backslashes alone, so "Open\\tCtrl+O" still
    // reaches this step intact.
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return text;
}

void SetMenuCaption(QAction* item, const QString& caption)
{
    item->setText(MenuText(caption));
}

void PopUpMenuAt(QMenu* menu, TPoint lowerLeft)
{
    const int height = menu->sizeHint().height();
    // With y counted upwards, lowerLeft.y + height - 1 is the menu's top row, which popup takes as
    // the top-left corner once converted to Qt's screen point.
    menu->popup(QtScreenPoint(TPoint{lowerLeft.x, lowerLeft.y + height - 1}));
}

} // namespace pm
