/*
 * Builds the font dialog and keeps its controls consistent with each other and with the installed
 * screen fonts. Names come in through SetFontName, SetEditFont and SetAttributes, which split them
 * into face, size box and check boxes, and go out through FontName, EditFont and Attributes, which
 * rebuild a name from the controls. UpdateExample is the central refresh: it sets the enabled
 * states, drops italic or bold words from the face, looks up the matching screen font, refills the
 * size list and sets the sample's font. Handlers reach it only through RefreshIfCreated, so the
 * calls made during Setup only set controls.
 */
#include "editor/tools/CustomFontDialog.h"

#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace editor {

namespace {

// The name SetFontName uses for an empty string: size 8, face "Helv".
const QString DefaultFontName = QStringLiteral("8.Helv");
const QString FallbackFace = QStringLiteral("Helv");
constexpr int DefaultSize = 8;
// Listed sizes start at 4 and stay below 48.
constexpr int FirstListedSize = 4;
constexpr int ListedBelow = 48;

// Compares uppercased names with a leading space, so "Tms Rmn Italic" says italic, and so does a
// word that only starts with "Italic" after a space; a name that begins with the word does not.
bool SaysItalic(const QString& face) { return face.toUpper().contains(QLatin1String(" ITALIC")); }
bool SaysBold(const QString& face) { return face.toUpper().contains(QLatin1String(" BOLD")); }

// A face name followed by the suffixes of a set of emphases, italic and bold only when the
// face does not say so itself.
QString Suffixed(const QString& face, unsigned attributes)
{
    // Suffixes always come in the order Italic, Bold, Outline, Strikeout, Underscore: "Helv Bold"
    // with italic, bold and underscore gives "Helv Bold.Italic.Underscore".
    QString text = face;
    if ((attributes & pm::faItalic) && !SaysItalic(face))
        text += QLatin1String(".Italic");
    if ((attributes & pm::faBold) && !SaysBold(face))
        text += QLatin1String(".Bold");
    if (attributes & pm::faOutline)
        text += QLatin1String(".Outline");
    if (attributes & pm::faStrikeout)
        text += QLatin1String(".Strikeout");
    if (attributes & pm::faUnderscore)
        text += QLatin1String(".Underscore");
    return text;
}

// A combo box placed as the system's: its rectangle includes the drop-down list, and the
// entry field lies along the rectangle's top edge.
void PlaceComboBox(QComboBox* box, int left, int bottom, int width, int height)
{
    // The entry field's height comes from the size hint and its bottom is raised so that its top
    // meets the rectangle's top. For NameBox (bottom 150, height 120) and an entry 22 high, the
    // bottom is 248 and the top is 270, just under the label placed at 270.
    const int entry = box->sizeHint().height();
    pm::SetWindowPos(box, left, bottom + height - entry, width, entry);
}

QCheckBox* NewCheckBox(QWidget* parent, const QString& caption, int left, int bottom, int width)
{
    auto* box = new QCheckBox(pm::MnemonicText(caption), parent);
    pm::SetWindowPos(box, left, bottom, width, 20);
    return box;
}

} // namespace

TCustomFontDialog::TCustomFontDialog(QWidget* owner)
    : pm::TForm(owner)
{
    // Called from the constructor, the virtual call runs this class's Setup, not a subclass
    // override.
    Setup();
}

TCustomFontDialog::~TCustomFontDialog() = default;

void TCustomFontDialog::Setup()
{
    setWindowTitle(QStringLiteral("Select a font"));
    SetBorderStyle(pm::bsDialog);
    setFont(pm::PmFontFromName(QStringLiteral("WarpSans:9")));
    SetOuterSize(355, 380);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(pal);
    // Without auto-fill the palette's Window colour would not be painted.
    setAutoFillBackground(true);

    auto* nameLabel = new QLabel(QStringLiteral("Name") + QLatin1Char(':'), this);
    pm::SetWindowPos(nameLabel, 10, 270, 80, 20);
    NameBox = new QComboBox(this);
    NameBox->setEditable(false);
    PlaceComboBox(NameBox, 10, 150, 260, 120);
    // activated is sent only for a choice the user makes, so SetFaceText's setCurrentIndex never
    // runs NameSelected.
    connect(NameBox, &QComboBox::activated, this, [this] { NameSelected(); });

    auto* sizeLabel = new QLabel(QStringLiteral("Size") + QLatin1Char(':'), this);
    pm::SetWindowPos(sizeLabel, 280, 270, 50, 20);
    SizeBox = new QComboBox(this);
    SizeBox->setEditable(true);
    // Typed sizes are not added to the list; PointSize reads them from the edit text.
    SizeBox->setInsertPolicy(QComboBox::NoInsert);
    PlaceComboBox(SizeBox, 280, 150, 60, 120);
    // Only choosing or confirming a size refreshes; a size that is typed but not confirmed is read
    // only at the next refresh.
    connect(SizeBox, &QComboBox::activated, this, [this] { RefreshIfCreated(); });

    auto* style = new QGroupBox(QStringLiteral("Style"), this);
    pm::SetWindowPos(style, 12, 150, 110, 90);
    ItalicBox = NewCheckBox(this, QStringLiteral("~Italic"), 20, 200, 95);
    BoldBox = NewCheckBox(this, QStringLiteral("~Bold"), 20, 180, 95);
    auto* emphasis = new QGroupBox(QStringLiteral("Emphasis"), this);
    pm::SetWindowPos(emphasis, 127, 150, 150, 90);
    OutlineBox = NewCheckBox(this, QStringLiteral("~Outline"), 135, 200, 135);
    StrikeoutBox = NewCheckBox(this, QStringLiteral("~StrikeOut"), 135, 180, 135);
    UnderscoreBox = NewCheckBox(this, QStringLiteral("~UnderScore"), 135, 160, 135);
    // The group boxes were made first, so that the check boxes lie on top of them.
    for (QCheckBox* box : {ItalicBox, BoldBox, OutlineBox, StrikeoutBox, UnderscoreBox})
        connect(box, &QCheckBox::clicked, this, [this] { RefreshIfCreated(); });

    ExampleButton = new QPushButton(QStringLiteral("Example Text"), this);
    ExampleButton->setAutoDefault(false);
    pm::SetWindowPos(ExampleButton, 10, 50, 330, 90);
    connect(ExampleButton, &QPushButton::clicked, this, [this] { RefreshIfCreated(); });

    OKButton = new QPushButton(pm::MnemonicText(QStringLiteral("~Ok")), this);
    OKButton->setToolTip(QStringLiteral("Click here to accept"));
    pm::SetWindowPos(OKButton, 150, 10, 90, 30);
    SetButtonModalResult(OKButton, pm::cmOk);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setToolTip(QStringLiteral("Click here to cancel"));
    pm::SetWindowPos(CancelButton, 250, 10, 90, 30);
    SetButtonModalResult(CancelButton, pm::cmCancel);
    SetCancelButton(CancelButton);
    HelpButton = new QPushButton(QStringLiteral("Help"), this);
    HelpButton->setToolTip(QStringLiteral("Click here to get help"));
    HelpButton->setAutoDefault(false);
    pm::SetWindowPos(HelpButton, 10, 10, 90, 30);

    // The face list is every installed face plus the default-font entry, with exact duplicates
    // removed and sorted without regard to case.
    QStringList faces;
    for (const TScreenFont& f : InstalledFonts())
        faces << f.FaceName;
    faces << SystemDefaultFontName;
    faces.removeDuplicates();
    std::sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    NameBox->addItems(faces);
    // Applies "8.Helv"; m_windowCreated is still false, so no sample is built yet.
    SetFontName(QString());
}

void TCustomFontDialog::SetupShow()
{
    UpdateExample();
}

void TCustomFontDialog::showEvent(QShowEvent* event)
{
    // Set before SetupShow so that every later control change refreshes; each showing refreshes
    // the sample once.
    m_windowCreated = true;
    SetupShow();
    pm::TForm::showEvent(event);
    NameBox->setFocus();
    SetDefaultButton(OKButton);
}

void TCustomFontDialog::RefreshIfCreated()
{
    if (m_windowCreated)
        UpdateExample();
}

QString TCustomFontDialog::FaceText() const
{
    // Index -1 means the face is not in the list, and m_unlistedFace holds it.
    return NameBox->currentIndex() >= 0 ? NameBox->currentText() : m_unlistedFace;
}

void TCustomFontDialog::SetFaceText(const QString& face)
{
    // Exact, case-sensitive match: "HELV" does not select "Helv". With no match the selection is
    // cleared.
    const int index = NameBox->findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_unlistedFace = index >= 0 ? QString() : face;
    NameBox->setCurrentIndex(index);
    // A list-only box shows a face its list lacks as its placeholder.
    NameBox->setPlaceholderText(m_unlistedFace);
}

bool TCustomFontDialog::HasInstalledFace(const QString& face) const
{
    return std::any_of(InstalledFonts().begin(), InstalledFonts().end(),
                       [&](const TScreenFont& f) { return f.FaceName == face; });
}

int TCustomFontDialog::PointSize() const
{
    // The default font ignores SizeBox; text that is not a number gives 0.
    if (FaceText() == SystemDefaultFontName)
        return DefaultScreenFont().PointSize;
    bool ok = false;
    const int size = SizeBox->currentText().toInt(&ok);
    return ok ? size : 0;
}

unsigned TCustomFontDialog::BoxAttributes() const
{
    unsigned a = 0;
    if (ItalicBox->isChecked())
        a |= pm::faItalic;
    if (BoldBox->isChecked())
        a |= pm::faBold;
    if (OutlineBox->isChecked())
        a |= pm::faOutline;
    if (StrikeoutBox->isChecked())
        a |= pm::faStrikeout;
    if (UnderscoreBox->isChecked())
        a |= pm::faUnderscore;
    return a;
}

QString TCustomFontDialog::FaceWithSuffixes(unsigned attributes) const
{
    return Suffixed(FaceText(), attributes);
}

QString TCustomFontDialog::FontName() const
{
    // Size 10, face "Helv", italic and bold give "10.Helv.Italic.Bold"; an empty size box gives
    // "0.Helv…".
    return QString::number(PointSize()) + QLatin1Char('.') + FaceWithSuffixes(BoxAttributes());
}

void TCustomFontDialog::SetFontName(const QString& text)
{
    const QString s = text.isEmpty() ? DefaultFontName : text;
    int size = DefaultSize;
    QString face = s;
    unsigned attributes = 0;
    // A name without "." is taken whole as the face, with size 8 and no emphases; a parsed size
    // that is not valid becomes 8, and an empty face becomes "Helv".
    if (s.contains(QLatin1Char('.'))) {
        const pm::TPmFontName parsed = pm::ParsePmFontName(s);
        size = parsed.SizeValid ? parsed.PointSize : DefaultSize;
        face = parsed.FaceName.isEmpty() ? FallbackFace : parsed.FaceName;
        attributes = parsed.Attributes;
    }

    // A face that is neither the default font nor installed leaves the name and size boxes as they
    // were, but the check boxes are still set below.
    if (face == SystemDefaultFontName) {
        SetFaceText(face);
        SizeBox->setEditText(QString::number(DefaultScreenFont().PointSize));
    } else if (HasInstalledFace(face)) {
        SetFaceText(face);
        SizeBox->setEditText(QString::number(size));
    }
    // A box is checked when the attributes ask for it or when the face name already carries the
    // word.
    ItalicBox->setChecked((attributes & pm::faItalic) || SaysItalic(face));
    BoldBox->setChecked((attributes & pm::faBold) || SaysBold(face));
    OutlineBox->setChecked(attributes & pm::faOutline);
    UnderscoreBox->setChecked(attributes & pm::faUnderscore);
    StrikeoutBox->setChecked(attributes & pm::faStrikeout);
    RefreshIfCreated();
}

unsigned TCustomFontDialog::Attributes() const
{
    const QString face = FaceText();
    // Italic and bold are left out when the face names them: "Helv Bold" with Bold checked yields
    // no faBold.
    unsigned a = BoxAttributes() & (pm::faOutline | pm::faStrikeout | pm::faUnderscore);
    if (ItalicBox->isChecked() && !SaysItalic(face))
        a |= pm::faItalic;
    if (BoldBox->isChecked() && !SaysBold(face))
        a |= pm::faBold;
    return a;
}

void TCustomFontDialog::SetAttributes(unsigned attributes)
{
    const QString text = FaceWithSuffixes(attributes);
    const int size = PointSize();
    // Keeps the current face and size and swaps only the emphases; with size 0 the name goes in
    // without a size part.
    SetFontName(size != 0 ? QString::number(size) + QLatin1Char('.') + text : text);
}

std::optional<TScreenFont> TCustomFontDialog::EditFont() const
{
    return GetFontFromPointSize(FaceWithSuffixes(BoxAttributes()), PointSize());
}

void TCustomFontDialog::SetEditFont(const std::optional<TScreenFont>& font)
{
    const TScreenFont f = font ? *font : DefaultScreenFont();
    if (f.SystemDefault) {
        // Check boxes are cleared after SetFontName, which may have set them from the name.
        SetFontName(QString::number(DefaultScreenFont().PointSize) + QLatin1Char('.') + SystemDefaultFontName);
        BoldBox->setChecked(false);
        ItalicBox->setChecked(false);
        return;
    }
    // Set before SetFontName, which sets them again from the same face and attributes.
    BoldBox->setChecked(SaysBold(f.FaceName) || (f.Attributes & pm::faBold));
    ItalicBox->setChecked(SaysItalic(f.FaceName) || (f.Attributes & pm::faItalic));
    const QString text = Suffixed(f.FaceName, f.Attributes);
    SetFontName(f.PointSize != 0 ? QString::number(f.PointSize) + QLatin1Char('.') + text : text);
}

void TCustomFontDialog::NameSelected()
{
    const QString face = FaceText();
    // Choosing a face resets italic and bold to what the new face name says, so an earlier choice
    // does not carry over.
    BoldBox->setChecked(SaysBold(face));
    ItalicBox->setChecked(SaysItalic(face));
    RefreshIfCreated();
}

void TCustomFontDialog::UpdateExample()
{
    // With the default font the size is forced to the default font's size and cannot be edited.
    const bool defaultMode = FaceText() == SystemDefaultFontName;
    if (defaultMode)
        SizeBox->setEditText(QString::number(DefaultScreenFont().PointSize));
    SizeBox->setEnabled(!defaultMode);

    // Only the first installed font of this face decides: if it is not an outline font, Outline is
    // unchecked and disabled.
    const auto first = std::find_if(InstalledFonts().begin(), InstalledFonts().end(),
                                    [face = FaceText()](const TScreenFont& f) { return f.FaceName == face; });
    if (first != InstalledFonts().end() && !first->Outline) {
        OutlineBox->setChecked(false);
        OutlineBox->setEnabled(false);
    } else {
        OutlineBox->setEnabled(!defaultMode);
    }

    // A face that names its own slant or weight switches to the plain face when its box is
    // unchecked.
    struct Word {
        QLatin1String text;
        QCheckBox* box;
    };
    // With its box unchecked, "Helv Bold" becomes "Helv", which may be a face the list lacks. A
    // face that keeps the word keeps its box enabled even for the default font, and the lines
    // after the loop check that box.
    for (const Word& w : {Word {QLatin1String(" ITALIC"), ItalicBox}, Word {QLatin1String(" BOLD"), BoldBox}}) {
        QString face = FaceText();
        const int at = face.toUpper().indexOf(w.text);
        if (at >= 0) {
            if (!w.box->isChecked())
                SetFaceText(face.remove(at, w.text.size()));
            w.box->setEnabled(true);
        } else {
            w.box->setEnabled(!defaultMode);
        }
    }
    if (SaysItalic(FaceText()))
        ItalicBox->setChecked(true);
    if (SaysBold(FaceText()))
        BoldBox->setChecked(true);
    StrikeoutBox->setEnabled(!defaultMode);
    UnderscoreBox->setEnabled(!defaultMode);

    // FillSizeList may replace the font with a lookup at the refilled size. A font that is found
    // then sets the face and size boxes to its own name and size.
    std::optional<TScreenFont> font = GetFontFromPointSize(FaceWithSuffixes(BoxAttributes()), PointSize());
    FillSizeList(font);
    if (font) {
        ExampleButton->setFont(font->Font());
        SetFaceText(font->FaceName);
        SizeBox->setEditText(QString::number(font->PointSize));
    } else {
        // The window's font presentation parameter takes the name as it is.
        ExampleButton->setFont(pm::PmFontFromName(FontName()));
    }
}

void TCustomFontDialog::FillSizeList(std::optional<TScreenFont>& font)
{
    // Read first, because the list is cleared and refilled below and this text is put back
    // afterwards.
    QString remembered = SizeBox->currentText();
    QList<int> sizes;
    // Keeps sizes sorted and without duplicates.
    const auto add = [&sizes](int size) {
        const auto at = std::lower_bound(sizes.begin(), sizes.end(), size);
        if (at == sizes.end() || *at != size)
            sizes.insert(at, size);
    };
    // From the smallest size (at least 4) to the largest, below 48: by 1 from an odd size,
    // by 2 from an even one.
    const auto addRange = [&add](int smallest, int largest) {
        // Smallest 5 and largest 12 give 5, 6, 8, 10, 12; smallest 1 and largest 100 give 4, 6, …,
        // 46.
        for (int s = std::max(smallest, FirstListedSize); s <= largest && s < ListedBelow; s += s % 2 ? 1 : 2)
            add(s);
    };

    // With no font found, the list offers 4, 6, …, 46.
    if (!font) {
        for (int s = FirstListedSize; s < ListedBelow; s += 2)
            add(s);
    } else {
        // A font whose smallest and largest sizes differ counts as scalable. With a range of 6 to
        // 20, a remembered "36" becomes the nominal size, or "6" when the nominal size is 0.
        const bool scalable = font->MinimumPointSize != font->MaximumPointSize;
        if (scalable) {
            addRange(font->MinimumPointSize, font->MaximumPointSize);
            bool ok = false;
            const int r = remembered.toInt(&ok);
            if (ok && (r < font->MinimumPointSize || r > font->MaximumPointSize)) {
                if (font->NominalPointSize != 0)
                    remembered = QString::number(font->NominalPointSize);
                else if (!sizes.isEmpty())
                    remembered = QString::number(sizes.first());
            }
        }
        // Adds the ranges of every installed font with exactly this face.
        const QString face = FaceText();
        for (const TScreenFont& f : InstalledFonts())
            if (f.FaceName == face)
                addRange(f.MinimumPointSize, f.MaximumPointSize);
        if (!scalable) {
            bool ok = false;
            const int r = remembered.toInt(&ok);
            // For a fixed-size font the remembered text is kept only if it is a listed size
            // written plainly ("08" is not kept); otherwise the nominal size is used if listed,
            // else the smallest listed size.
            if (!(ok && sizes.contains(r) && remembered == QString::number(r)) && !sizes.isEmpty())
                remembered = QString::number(sizes.contains(font->NominalPointSize) ? font->NominalPointSize : sizes.first());
        }
    }

    SizeBox->clear();
    for (const int s : sizes)
        SizeBox->addItem(QString::number(s));
    SizeBox->setEditText(remembered);
    // Looks up the font again at the size now shown; when nothing is found the caller's font stays
    // as it was.
    if (auto again = GetFontFromPointSize(FaceWithSuffixes(BoxAttributes()), PointSize()))
        font = again;
}

} // namespace editor
