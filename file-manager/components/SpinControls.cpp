#include "file-manager/components/SpinControls.h"

#include "file-manager/components/SpinPictures.h"

#include "platform/pm/SysColors.h"

#include <QEvent>


namespace brenvik {

namespace {

const QString itemsResource = QStringLiteral("rnSpinEditItems");
constexpr int buttonWidth = 12;

// The lines of a text, split at CR LF, LF or CR; a final line end adds no empty line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace

bool ConvertTypedNumber(const QString& text, int32_t* value)
{
    qsizetype at = 0;
    qsizetype end = text.size();
    while (at < end && text.at(at) == u' ')
        ++at;
    while (end > at && text.at(end - 1) == u' ')
        --end;
    bool negative = false;
    if (at < end && (text.at(at) == u'-' || text.at(at) == u'+'))
        negative = text.at(at++) == u'-';
    int base = 10;
    if (at < end && text.at(at) == u'$') {
        base = 16;
        ++at;
    }
    if (at == end)
        return false;
    // Decimal numbers must fit 32 signed bits, hexadecimal ones 32 bits.
    const qint64 limit = base == 16 ? 0xFFFFFFFFll : (negative ? 0x80000000ll : 0x7FFFFFFFll);
    qint64 n = 0;
    for (; at < end; ++at) {
        const char16_t c = text.at(at).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        n = n * base + digit;
        if (n > limit)
            return false;
    }
    *value = int32_t(uint32_t(negative ? -n : n));
    return true;
}

TSpinButton::TSpinButton(QWidget* parent) : TUpDown(parent)
{
    setObjectName(QStringLiteral("SpinButton"));
    resize(20, 25);
    LayOutButtons();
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
    resize(100, m_editor->height());

    // Bottom 0 and the full height: the top edge as well.
    m_button->setGeometry(80, 0, buttonWidth, height());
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
    if (m_spinMode == smNumbers)
        m_editor->setText(QString::number(m_value));
    else if (m_value >= 0 && m_value < m_items.size())
        m_editor->setText(m_items.at(m_value));
}

void TSpinEdit::SetValue(int value)
{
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
    m_editor->SetReadOnly(!enabled || m_spinMode == smItems);
}

void TSpinEdit::SetItems(const QStringList& items)
{
    if (&items != &m_items)
        m_items = items;
    if (m_spinMode != smItems)
        return;
    if (m_value < 0)
        SetValue(0);
    else if (m_value > m_items.size() - 1)
        SetValue(int(m_items.size()) - 1);
    else
        m_editor->setText(m_items.at(m_value));
}

void TSpinEdit::SetSpinMode(TSpinMode mode)
{
    m_spinMode = mode;
    if (mode == smNumbers) {
        if (m_value < m_minValue)
            SetValue(m_minValue);
        else if (m_value > m_maxValue)
            SetValue(m_maxValue);
        else
            ShowValue();
        m_editor->SetReadOnly(!m_editorEnabled);
        return;
    }
    if (m_value < 0)
        SetValue(0);
    else if (m_value > m_items.size() - 1)
        SetValue(int(m_items.size()) - 1);
    else
        ShowValue();
    m_editor->SetReadOnly(true);
}

void TSpinEdit::ArrowClick(QObject* Sender)
{
    const bool up = Sender == m_button->UpButton();
    if (m_spinMode == smNumbers) {
        if (up && m_value < m_maxValue)
            SetValue(m_value + 1);
        else if (!up && m_value > m_minValue)
            SetValue(m_value - 1);
    } else {
        if (up && m_value < m_items.size() - 1)
            SetValue(m_value + 1);
        else if (!up && m_value > 0)
            SetValue(m_value - 1);
    }
}

void TSpinEdit::EditorChange(QObject*)
{
    if (m_spinMode != smNumbers)
        return;
    int32_t n = 0;
    if (!ConvertTypedNumber(m_editor->text(), &n))
        return;
    if (n < m_minValue) {
        SetValue(m_minValue);
    } else if (n > m_maxValue) {
        SetValue(m_maxValue);
    } else {
        m_value = n;
        const QString shown = QString::number(n);
        if (m_editor->text() != shown)
            m_editor->setText(shown);
    }
}

void TSpinEdit::EditorResize(QObject*)
{
    if (height() != m_editor->height())
        resize(width(), m_editor->height());
}

void TSpinEdit::Resize()
{
    if (m_editor->height() != height())
        m_editor->resize(m_editor->width(), height());
    m_editor->resize(width() - buttonWidth, m_editor->height());
    m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

void TSpinEdit::WindowCreated()
{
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
    if (!m_windowCreated) {
        m_windowCreated = true;
        WindowCreated();
    }
}

bool TSpinEdit::ReadResource(const QString& name, const QByteArray& data)
{
    if (name != itemsResource)
        return false;
    // The text ends at its zero byte, or at the end of the data when that is missing.
    const qsizetype end = data.indexOf('\0');
    SetItems(SplitLines(QString::fromUtf8(data.constData(), end < 0 ? data.size() : end)));
    return true;
}

bool TSpinEdit::WriteResource(qor::TResourceStream& stream)
{
    if (m_items.isEmpty())
        return true;
    QByteArray text;
    for (const QString& item : m_items)
        text += item.toUtf8() + "\r\n";
    text += '\0';
    return stream.NewResourceEntry(itemsResource, text);
}

} // namespace brenvik
