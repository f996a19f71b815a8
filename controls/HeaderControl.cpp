/*
 * `THeaderControl` draws its sections from left to right. Each section is `Width` pixels wide,
 * with `m_spacing + 1` pixels after it, and positions are recomputed from the widths on every
 * query rather than stored. A section reports changes to its `THeaderSections`, which repaints
 * that section alone or, when later sections shift, the whole control. A left press on a sizable
 * edge starts sizing, mouse moves set the width, and the release emits `OnSectionResize`. A press
 * inside a clickable section draws it pressed, and a release over the same section emits
 * `OnSectionClick`. The sections are saved to and loaded from the "rnHeaders" form resource.
 */
#include "controls/HeaderControl.h"

#include "platform/pm/Geometry.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QtEndian>

#include <algorithm>

namespace qor {

namespace {

const QString headersResource = QStringLiteral("rnHeaders");

// "rnHeaders": a 32-bit count, then per section Width, MinWidth and MaxWidth (32 bits
// each), Alignment, Style, AllowClick and AllowSize (a byte each), the text's length
// (32 bits) and the text in UTF-8. All integers little-endian.
class RecordReader {
public:
    // The reader keeps a reference to `data`, so that array must outlive it; `ReadResource` keeps
    // its argument alive for all the reads.
    explicit RecordReader(const QByteArray& data) : m_data(data) {}
    bool Int(qint32* value)
    {
        // A short read returns false and leaves both the output and the position unchanged.
        if (m_data.size() - m_at < 4)
            return false;
        *value = qFromLittleEndian<qint32>(m_data.constData() + m_at);
        m_at += 4;
        return true;
    }
    bool Byte(quint8* value)
    {
        if (m_data.size() - m_at < 1)
            return false;
        *value = quint8(m_data.at(m_at++));
        return true;
    }
    bool Text(QString* value)
    {
        qint32 length = 0;
        // A negative length, or one longer than the bytes left, fails the read, so damaged data
        // cannot make it read past the end.
        if (!Int(&length) || length < 0 || length > m_data.size() - m_at)
            return false;
        *value = QString::fromUtf8(m_data.constData() + m_at, length);
        m_at += length;
        return true;
    }

private:
    const QByteArray& m_data;
    qsizetype m_at = 0;
};

void AppendInt(QByteArray& data, qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    data.append(bytes, 4);
}

} // namespace

THeaderSection::THeaderSection(THeaderSections* collection) : m_collection(collection) {}

THeaderSection::~THeaderSection() = default;

// A linear search through the collection; a section with no collection gives -1.
int THeaderSection::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void THeaderSection::Changed()
{
    if (m_collection)
        m_collection->Update(this);
}

void THeaderSection::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Changed();
}

void THeaderSection::SetWidth(int width)
{
    // The maximum is applied first and the minimum last, so the minimum wins when it exceeds the
    // maximum. Example: with min 10 and max 100, a width of 150 becomes 100 and a width of 5
    // becomes 10.
    width = std::max(m_minWidth, std::min(width, m_maxWidth));
    if (width == m_width)
        return;
    m_width = width;
    // The sections right of it move as well.
    if (m_collection)
        m_collection->Update(nullptr);
}

void THeaderSection::SetMinWidth(int minWidth)
{
    m_minWidth = minWidth;
    // Raising the minimum above the width pulls the width up through `SetWidth`, which also
    // repaints.
    if (m_width < minWidth)
        SetWidth(minWidth);
}

void THeaderSection::SetMaxWidth(int maxWidth)
{
    m_maxWidth = maxWidth;
    if (m_width > maxWidth)
        SetWidth(maxWidth);
}

void THeaderSection::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    Changed();
}

void THeaderSection::SetStyle(THeaderSectionStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    Changed();
}

void THeaderSection::Assign(const THeaderSection& source)
{
    // Fields are assigned directly, with no clamping and no per-field repaint; the single full
    // update at the end covers the changed width.
    m_minWidth = source.m_minWidth;
    m_maxWidth = source.m_maxWidth;
    m_allowClick = source.m_allowClick;
    m_allowSize = source.m_allowSize;
    m_text = source.m_text;
    m_alignment = source.m_alignment;
    m_style = source.m_style;
    m_width = source.m_width;
    if (m_collection)
        m_collection->Update(nullptr);
}

THeaderSections::THeaderSections(THeaderControl* control) : m_control(control) {}

THeaderSections::~THeaderSections() = default;

std::unique_ptr<THeaderSection> THeaderSections::NewItem()
{
    return std::make_unique<THeaderSection>(this);
}

THeaderSection* THeaderSections::Items(int index) const
{
    // An out-of-range index gives null instead of failing.
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

int THeaderSections::IndexOf(const THeaderSection* section) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == section)
            return int(i);
    return -1;
}

THeaderSection* THeaderSections::Add()
{
    m_items.push_back(NewItem());
    // A new section changes the layout, so the whole control is repainted.
    Update(nullptr);
    return m_items.back().get();
}

void THeaderSections::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The control is told before the section is destroyed, so it can drop any `m_pressed` or
    // `m_sizing` pointer that would otherwise point at freed memory.
    if (m_control)
        m_control->SectionRemoved(m_items[size_t(index)].get());
    m_items.erase(m_items.begin() + index);
    Update(nullptr);
}

void THeaderSections::Clear()
{
    // Deleting from the end keeps the indices of the remaining sections valid, and each removal is
    // still reported to the control.
    while (Count() > 0)
        Delete(Count() - 1);
}

void THeaderSections::Update(THeaderSection* section)
{
    if (!m_control)
        return;
    // A null section means the layout changed, so the whole control is repainted.
    if (section)
        m_control->InvalidateSection(section);
    else
        m_control->update();
}

THeaderControl::THeaderControl(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    resize(width(), 50);
    // The control starts 50 pixels high and is docked to the top of its parent.
    pm::SetAlign(this, pm::alTop);
}

THeaderControl::~THeaderControl()
{
    // Sections report changes to the control while they go.
    if (m_sections)
        m_sections->Clear();
}

std::unique_ptr<THeaderSections> THeaderControl::CreateSections()
{
    return std::make_unique<THeaderSections>(this);
}

THeaderSections* THeaderControl::Sections()
{
    // The sections are created on first use, so `SectionLeft`, `SectionAt` and `Redraw` must
    // handle a null `m_sections`.
    if (!m_sections)
        m_sections = CreateSections();
    return m_sections.get();
}

void THeaderControl::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void THeaderControl::SetBevelWidth(int bevelWidth)
{
    m_bevelWidth = bevelWidth;
    update();
}

void THeaderControl::SectionRemoved(const THeaderSection* section)
{
    if (m_pressed == section)
        m_pressed = nullptr;
    if (m_sizing == section)
        m_sizing = nullptr;
}

int THeaderControl::SectionLeft(const THeaderSection* section) const
{
    if (!m_sections)
        return 0;
    int left = 0;
    for (int i = 0; i < m_sections->Count(); ++i) {
        const THeaderSection* s = m_sections->Items(i);
        if (s == section)
            return left;
        // Example: with widths 50 and 80 and a spacing of 2, the first section starts at 0 and the
        // second at 53.
        left += s->Width() + m_spacing + 1;
    }
    // A section that is not in the control gives 0.
    return 0;
}

THeaderSection* THeaderControl::SectionAt(int x, int y) const
{
    // The top and bottom pixel rows belong to no section, so y must lie between 2 and `height() -
    // 2`.
    if (!m_sections || y <= 1 || y >= height() - 1)
        return nullptr;
    int left = 0;
    for (int i = 0; i < m_sections->Count(); ++i) {
        THeaderSection* s = m_sections->Items(i);
        const int right = left + s->Width();
        // One pixel inside each edge is excluded. Example: a section at 0 with width 50 takes x
        // from 2 to 48.
        if (x > left + 1 && x < right - 1)
            return s;
        left += s->Width() + m_spacing + 1;
    }
    return nullptr;
}

THeaderSection* THeaderControl::SizableEdgeAt(int x) const
{
    if (!m_sections)
        return nullptr;
    int left = 0;
    for (int i = 0; i < m_sections->Count(); ++i) {
        THeaderSection* s = m_sections->Items(i);
        const int right = left + s->Width();
        // The grip runs from `right - 1` to `right + 1`. Example: width 50 at left 0 gives x 49 to
        // 51. The press handler checks for an edge before it checks for a section, so the grip
        // wins over a click.
        if (s->AllowSize() && x > right - 2 && x < right + 2)
            return s;
        left += s->Width() + m_spacing + 1;
    }
    return nullptr;
}

void THeaderControl::InvalidateSection(THeaderSection* section)
{
    RepaintWholeSection(section);
}

void THeaderControl::RepaintWholeSection(const THeaderSection* section)
{
    const int left = SectionLeft(section);
    // The rectangle takes one pixel beyond the section's right edge, which covers the grip area
    // next to it.
    repaint(pm::QtRect(this, pm::TRect{left, 0, left + section->Width() + 1, height() - 1}));
}

bool THeaderControl::ReadResource(const QString& name, const QByteArray& data)
{
    // Returning false for another name tells the caller this control did not take that resource;
    // its own name always returns true, even when the data is short.
    if (name != headersResource)
        return false;
    RecordReader reader(data);
    qint32 count = 0;
    // Without a readable count, the existing sections are kept.
    if (!reader.Int(&count))
        return true;
    Sections()->Clear();
    for (qint32 i = 0; i < count; ++i) {
        qint32 width = 0, minWidth = 0, maxWidth = 0;
        quint8 alignment = 0, style = 0, allowClick = 0, allowSize = 0;
        QString text;
        if (!reader.Int(&width) || !reader.Int(&minWidth) || !reader.Int(&maxWidth) || !reader.Byte(&alignment)
            || !reader.Byte(&style) || !reader.Byte(&allowClick) || !reader.Byte(&allowSize) || !reader.Text(&text))
            break;
        THeaderSection* s = Sections()->Add();
        // The minimum is set to 0 before the maximum is set, so an old minimum cannot outweigh the
        // new maximum. The minimum is then clamped into 0 to max. Example: stored min 30 and max
        // 20 give min 20, and the width is clamped last.
        s->SetMinWidth(0);
        s->SetMaxWidth(std::max(0, maxWidth));
        s->SetMinWidth(std::clamp(minWidth, 0, s->MaxWidth()));
        s->SetWidth(width);
        // An alignment past `taCenter` falls back to `taLeftJustify`, and any style other than
        // `hsOwnerDraw` becomes `hsText`.
        s->SetAlignment(alignment <= taCenter ? TAlignment(alignment) : taLeftJustify);
        s->SetStyle(style == hsOwnerDraw ? hsOwnerDraw : hsText);
        s->SetAllowClick(allowClick != 0);
        s->SetAllowSize(allowSize != 0);
        s->SetText(text);
    }
    return true;
}

bool THeaderControl::WriteResource(TResourceStream& stream)
{
    // A control with no sections writes no entry at all, and `ReadResource` is then never called
    // for it.
    if (!m_sections || m_sections->Count() == 0)
        return true;
    QByteArray data;
    AppendInt(data, m_sections->Count());
    for (int i = 0; i < m_sections->Count(); ++i) {
        const THeaderSection* s = m_sections->Items(i);
        AppendInt(data, s->Width());
        AppendInt(data, s->MinWidth());
        AppendInt(data, s->MaxWidth());
        data.append(char(s->Alignment()));
        data.append(char(s->Style()));
        data.append(char(s->AllowClick() ? 1 : 0));
        data.append(char(s->AllowSize() ? 1 : 0));
        const QByteArray text = s->Text().toUtf8();
        AppendInt(data, qint32(text.size()));
        data.append(text);
    }
    // The stream's refusal, for example when it is full, is passed back to the caller.
    return stream.NewResourceEntry(headersResource, data);
}

void THeaderControl::MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    // Listeners see the press before the header acts on it, while `MouseMove` emits only after the
    // header has acted.
    emit OnMouseDown(Button, Shift, X, Y);
    HeaderMouseDown(Button, X, Y);
}

void THeaderControl::MouseMove(pm::TShiftState Shift, int X, int Y)
{
    HeaderMouseMove(X, Y);
    emit OnMouseMove(Shift, X, Y);
}

void THeaderControl::MouseUp(pm::TMouseButton Button, pm::TShiftState, int X, int Y)
{
    HeaderMouseUp(Button, X, Y);
}

void THeaderControl::MouseDblClick(pm::TMouseButton Button, pm::TShiftState, int X, int Y)
{
    HeaderMouseDblClick(Button, X, Y);
}

void THeaderControl::HeaderMouseDown(pm::TMouseButton Button, int X, int Y)
{
    if (Button != pm::mbLeft)
        return;
    if (THeaderSection* edge = SizableEdgeAt(X)) {
        m_sizing = edge;
        return;
    }
    THeaderSection* s = SectionAt(X, Y);
    if (s && s->AllowClick()) {
        m_pressed = s;
        RepaintWholeSection(s);
    }
}

void THeaderControl::HeaderMouseMove(int X, int Y)
{
    if (m_sizing) {
        // Example: with the section at left 53 and the pointer at X 120, the new width is 67,
        // clamped by `SetWidth`. The cursor is left as it was while sizing.
        m_sizing->SetWidth(X - SectionLeft(m_sizing));
        return;
    }
    if (SizableEdgeAt(X) && Y >= 0 && Y < height())
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void THeaderControl::HeaderMouseUp(pm::TMouseButton Button, int X, int Y)
{
    if (Button != pm::mbLeft)
        return;
    // A sizing release ends there, so finishing a resize never counts as a click.
    if (THeaderSection* sized = m_sizing) {
        m_sizing = nullptr;
        emit OnSectionResize(this, sized);
        return;
    }
    if (THeaderSection* pressed = m_pressed) {
        m_pressed = nullptr;
        RepaintWholeSection(pressed);
        // Releasing away from the pressed section cancels the click, but the section is still
        // redrawn raised.
        if (SectionAt(X, Y) == pressed)
            emit OnSectionClick(this, pressed);
    }
}

void THeaderControl::HeaderMouseDblClick(pm::TMouseButton Button, int X, int Y)
{
    emit OnDblClick(this);
    // The double click also acts as a press, so the release that follows completes it as a click
    // or a resize.
    HeaderMouseDown(Button, X, Y);
}

void THeaderControl::Redraw(pm::TCanvas& canvas, const pm::TRect& rect)
{
    // The whole invalid rectangle is cleared first, including the gaps between sections.
    canvas.FillRect(rect, pm::ColorOf(this));
    if (!m_sections)
        return;
    canvas.SetPenColor(pm::PenColorOf(this));
    canvas.SetBrushMode(pm::bmTransparent);
    for (int i = 0; i < m_sections->Count(); ++i) {
        const THeaderSection* s = m_sections->Items(i);
        const int left = SectionLeft(s);
        const pm::TRect r{left, 0, left + s->Width(), height() - 1};
        const bool pressed = s == m_pressed;
        // The pressed section swaps its shadow and highlight colours, so it is drawn sunk.
        canvas.ShadowedFrame(r, pressed ? pm::clBtnShadow : pm::clBtnHighlight,
                             pressed ? pm::clBtnHighlight : pm::clBtnShadow);
        // The text starts 3 pixels in and is centred vertically by the canvas's text height.
        canvas.TextOut(left + 3, (height() - canvas.TextHeight()) / 2, s->Text());
    }
}

void THeaderControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    canvas.SetFont(font());
    // The Qt paint rectangle is converted to the canvas's coordinates before `Redraw` uses it.
    Redraw(canvas, pm::PmRect(this, event->rect()));
}

void THeaderControl::mousePressEvent(QMouseEvent* event)
{
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    // Every Qt mouse event is turned into the class library's button, shift state and position
    // before the handlers run.
    MouseDown(info.button, info.shift, info.pos.x, info.pos.y);
}

void THeaderControl::mouseMoveEvent(QMouseEvent* event)
{
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseMove(info.shift, info.pos.x, info.pos.y);
}

void THeaderControl::mouseReleaseEvent(QMouseEvent* event)
{
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseUp(info.button, info.shift, info.pos.x, info.pos.y);
}

void THeaderControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseDblClick(info.button, info.shift, info.pos.x, info.pos.y);
}

} // namespace qor
