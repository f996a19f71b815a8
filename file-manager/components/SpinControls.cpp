/*
 * TSpinButton is an up-down pair painted with bitmap pictures, and TSpinEdit puts one beside a
 * numbers-only editor. TSpinEdit keeps a value that is either a number within MinValue..MaxValue
 * or an index into Items. The arrows step by one, and typed text is parsed and clamped. Changing
 * the limits, items or mode pulls the value back in. These paths all pass through SetValue, which
 * refuses anything out of range and then shows the value in the editor. Layout keeps the button
 * pair 12 pixels wide at the right edge with the editor's height, first at the first show and then
 * on every resize.
 */
#include "file-manager/components/SpinControls.h"

#include "file-manager/components/SpinPictures.h"

#include "settings/ConfigFormat.h"

#include "platform/os/TextFile.h"
#include "platform/pm/SysColors.h"

namespace brenvik {

namespace {

// The one resource name this control reads and writes.
const QString itemsResource = QStringLiteral("rnSpinEditItems");
// The button pair's width; the editor gets the rest.
constexpr int buttonWidth = 12;

} // namespace

TSpinButton::TSpinButton(QWidget* parent) : TUpDown(parent)
{
    setObjectName(QStringLiteral("SpinButton"));
    resize(20, 25);
    LayOutButtons();
    // Both arrows paint only their glyph, through ButtonPaint.
    UpButton()->OnPaint = &TSpinButton::ButtonPaint;
    DownButton()->OnPaint = &TSpinButton::ButtonPaint;
    UpButton()->SetGlyph(LoadSpinBitmap(QStringLiteral("SpUp")));
    UpButton()->SetNumGlyphs(1);
    DownButton()->SetGlyph(LoadSpinBitmap(QStringLiteral("SpDown")));
    DownButton()->SetNumGlyphs(1);
}

TSpinButton::~TSpinButton() = default;

void TSpinButton::ButtonPaint(TUpDownBtn* Sender, const pm::TRect& rect)
{
    Sender->PaintBitmapButton(rect);
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent), m_editor(new TEdit(this)), m_button(new TSpinButton(this))
{
    setObjectName(QStringLiteral("SpinEdit"));

    // The editor takes the spin edit's font and colours (a child's by default).
    m_editor->resize(88, m_editor->sizeHint().height());
    m_editor->SetNumbersOnly(true);
    connect(m_editor, &TEdit::OnResize, this, &TSpinEdit::EditorResize);
    connect(m_editor, &TEdit::OnChange, this, &TSpinEdit::EditorChange);
    // A starting size of 100 by the editor's height; the first show lays editor and button out
    // again.
    resize(100, m_editor->height());

    // Bottom 0 and the full height: the top edge as well.
    m_button->setGeometry(80, 0, buttonWidth, height());
    // Both arrows share one handler, which tells them apart by the sender.
    m_button->UpButton()->OnClick = [this](QObject* sender) { ArrowClick(sender); };
    m_button->DownButton()->OnClick = [this](QObject* sender) { ArrowClick(sender); };
    // The button pair keeps its own colours, whatever the spin edit's are.
    pm::SetColor(m_button->UpButton(), pm::clBtnFace);
    pm::SetColor(m_button->DownButton(), pm::clBtnFace);
    pm::SetPenColor(m_button->UpButton(), pm::clBtnText);
    pm::SetPenColor(m_button->DownButton(), pm::clBtnText);
}

TSpinEdit::~TSpinEdit() = default;

void TSpinEdit::ShowValue()
{
    // In items mode a value with no item, e.g. with an empty list, leaves the editor's text as it
    // was.
    if (m_spinMode == smNumbers)
        m_editor->setText(QString::number(m_value));
    else if (m_value >= 0 && m_value < m_items.size())
        m_editor->setText(m_items.at(m_value));
}

void TSpinEdit::SetValue(int value)
{
    // In items mode the range is 0..size - 1, so an empty list refuses every value.
    if (m_spinMode == smNumbers) {
        if (value < m_minValue || value > m_maxValue)
            return;
    } else if (value < 0 || value > m_items.size() - 1) {
        return;
    }
    m_value = value;
    ShowValue();
}

// The limits bound the number only: in items mode Value is an index and stays.
void TSpinEdit::SetMinValue(int minValue)
{
    m_minValue = minValue;
    // Only in numbers mode does a new limit pull the value in, e.g. value 50 and a new minimum of
    // 60 gives 60 while the maximum is 100.
    if (m_spinMode == smNumbers && m_value < m_minValue)
        SetValue(m_minValue);
}

void TSpinEdit::SetMaxValue(int maxValue)
{
    m_maxValue = maxValue;
    if (m_spinMode == smNumbers && m_value > m_maxValue)
        SetValue(m_maxValue);
}

// Typing is for numbers only: in items mode the editor stays read-only.
void TSpinEdit::SetEditorEnabled(bool enabled)
{
    m_editorEnabled = enabled;
    // Items mode keeps the editor read-only whatever is passed; SetSpinMode applies the kept flag
    // again when numbers mode returns.
    m_editor->SetReadOnly(!enabled || m_spinMode == smItems);
}

void TSpinEdit::SetItems(const QStringList& items)
{
    // Passing Items() itself skips the self-copy and only refits the value.
    if (&items != &m_items)
        m_items = items;
    if (m_spinMode == smItems)
        FitValueToItems();
}

void TSpinEdit::FitValueToItems()
{
    // E.g. value 5 with three items moves to 2; with no items, SetValue(-1) is refused and the
    // value stays.
    if (m_value < 0)
        SetValue(0);
    else if (m_value > m_items.size() - 1)
        SetValue(int(m_items.size()) - 1);
    else
        ShowValue();
}

void TSpinEdit::SetSpinMode(TSpinMode mode)
{
    // The mode is set first so that SetValue checks the new mode's range.
    m_spinMode = mode;
    if (mode == smNumbers) {
        if (m_value < m_minValue)
            SetValue(m_minValue);
        else if (m_value > m_maxValue)
            SetValue(m_maxValue);
        else
            ShowValue();
        // Back in numbers mode, typing follows EditorEnabled again.
        m_editor->SetReadOnly(!m_editorEnabled);
        return;
    }
    FitValueToItems();
    m_editor->SetReadOnly(true);
}

void TSpinEdit::ArrowClick(QObject* Sender)
{
    // Any sender other than the up button steps down.
    const bool up = Sender == m_button->UpButton();
    if (m_spinMode == smNumbers) {
        if (up && m_value < m_maxValue)
            SetValue(m_value + 1);
        else if (!up && m_value > m_minValue)
            SetValue(m_value - 1);
    } else {
        // Steps stop at the ends without wrapping, and Increment is not read.
        if (up && m_value < m_items.size() - 1)
            SetValue(m_value + 1);
        else if (!up && m_value > 0)
            SetValue(m_value - 1);
    }
}

void TSpinEdit::EditorChange(QObject*)
{
    // In items mode the text comes from ShowValue, not from typing, so its changes are ignored.
    if (m_spinMode != smNumbers)
        return;
    int32_t n = 0;
    // Text that does not parse, such as an empty field, leaves the value as it was.
    if (!qor::StrToIntStrict(m_editor->text(), &n))
        return;
    // Out-of-range text gives way to the nearest limit, and SetValue rewrites the editor, e.g. 150
    // with a maximum of 100 shows 100.
    if (n < m_minValue) {
        SetValue(m_minValue);
    } else if (n > m_maxValue) {
        SetValue(m_maxValue);
    } else {
        m_value = n;
        const QString shown = QString::number(n);
        // The text is set again only when it differs from the number's plain form.
        if (m_editor->text() != shown)
            m_editor->setText(shown);
    }
}

void TSpinEdit::EditorResize(QObject*)
{
    // The spin edit's height follows the editor's.
    if (height() != m_editor->height())
        resize(width(), m_editor->height());
}

void TSpinEdit::Resize()
{
    // The editor first takes the spin edit's height, then its width less the button pair.
    if (m_editor->height() != height())
        m_editor->resize(m_editor->width(), height());
    m_editor->resize(width() - buttonWidth, m_editor->height());
    m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

void TSpinEdit::WindowCreated()
{
    // At the first show the editor's height wins: the spin edit takes it, the button is placed to
    // match, then the value is shown.
    m_editor->resize(width() - buttonWidth, m_editor->height());
    resize(width(), m_editor->height());
    m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, m_editor->height());
    ShowValue();
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Resize();
}

void TSpinEdit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show runs WindowCreated.
    if (!m_windowCreated) {
        m_windowCreated = true;
        WindowCreated();
    }
}

bool TSpinEdit::ReadResource(const QString& name, const QByteArray& data)
{
    // Other names are left to the caller.
    if (name != itemsResource)
        return false;
    // The text ends at its zero byte, or at the end of the data when that is missing.
    const qsizetype end = data.indexOf('\0');
    // Setting the items also refits an items-mode value.
    SetItems(os2::SplitLines(QString::fromUtf8(data.constData(), end < 0 ? data.size() : end)));
    return true;
}

bool TSpinEdit::WriteResource(qor::TResourceStream& stream)
{
    // No items writes nothing and counts as success.
    if (m_items.isEmpty())
        return true;
    QByteArray text;
    for (const QString& item : m_items)
        text += item.toUtf8() + "\r\n";
    // E.g. items "a" and "b" give a, CR, LF, b, CR, LF and a zero byte.
    text += '\0';
    return stream.NewResourceEntry(itemsResource, text);
}

} // namespace brenvik
