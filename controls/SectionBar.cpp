/*
 * Sections carry three image indexes and a disabled flag. Redraw walks the sections and paints
 * each one through OnDrawSection or DrawSection. DrawSection picks a picture with
 * ChooseSectionPicture, places it and the text with LayOutSection, and finishes with DrawBevel.
 * The mouse handlers keep m_hot, the hot section, and repaint only the sections whose hot state
 * changes; in the flat look the hover timer clears m_hot once the pointer is off the bar.
 * ReadResource and WriteResource carry the sections' own fields in a resource of their own,
 * matched to the sections by position.
 */
#include "controls/SectionBar.h"

#include "platform/pm/Geometry.h"
#include "platform/pm/SysColors.h"

#include <QtEndian>

#include <algorithm>

namespace qor {

namespace {

const QString coolHeadersResource = QStringLiteral("rnCoolHeaders");
// One record holds three 32-bit indexes at offsets 0, 4 and 8 and the disabled byte at offset 12.
constexpr int recordSize = 13;

// Every pixel whose x + y is even, counted from the lower-left pixel, turns black.
void Checker(QImage& image)
{
    // A null image stays null, which ChooseSectionPicture then treats as no picture.
    if (image.isNull())
        return;
    // The conversion gives setPixel a 32-bit format for the opaque black value, whatever format
    // the list delivered.
    image = image.convertToFormat(QImage::Format_RGB32);
    const int h = image.height();
    // h - 1 - y counts rows from the bottom: in a 2 by 2 image the lower-left and upper-right
    // pixels turn black.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x + (h - 1 - y)) % 2 == 0)
                image.setPixel(x, y, 0xFF000000u);
}

} // namespace

TCoolSection2::TCoolSection2(THeaderSections* collection) : THeaderSection(collection)
{
    SetWidth(60);
    SetAlignment(taCenter);
    SetAllowSize(false);
}

void TCoolSection2::SetImageIndex(int index)
{
    // Changed runs only on a real change, so Assign and ReadResource, which go through these
    // setters, repaint only for fields that differ.
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    Changed();
}

void TCoolSection2::SetHotImageIndex(int index)
{
    if (index == m_hotImageIndex)
        return;
    m_hotImageIndex = index;
    Changed();
}

void TCoolSection2::SetDisabledImageIndex(int index)
{
    if (index == m_disabledImageIndex)
        return;
    m_disabledImageIndex = index;
    Changed();
}

void TCoolSection2::SetDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    Changed();
}

void TCoolSection2::Assign(const THeaderSection& source)
{
    THeaderSection::Assign(source);
    // The base fields are copied first; a source of another section type leaves the four fields of
    // this class as they were.
    if (const auto* cool = dynamic_cast<const TCoolSection2*>(&source)) {
        SetImageIndex(cool->m_imageIndex);
        SetHotImageIndex(cool->m_hotImageIndex);
        SetDisabledImageIndex(cool->m_disabledImageIndex);
        SetDisabled(cool->m_disabled);
    }
}

std::unique_ptr<THeaderSection> TCoolSections2::NewItem()
{
    // The collection creates only TCoolSection2 items, which is what the static_cast in
    // TCoolSections2::Items relies on.
    return std::make_unique<TCoolSection2>(this);
}

TSectionPicture ChooseSectionPicture(const TImageList* images, const TCoolSection2& section, bool Enabled, bool Hot)
{
    TSectionPicture chosen;
    // With no list, or an empty one, there is neither picture nor mask, so DrawSection lays out
    // the text alone.
    if (!images || images->Count() == 0)
        return chosen;
    const auto valid = [images](int index) { return index >= 0 && index < images->Count(); };
    const auto take = [images](int index) { return TSectionPicture{images->GetBitmap(index), images->GetMask(index)}; };
    // A disabled section never consults its hot picture, even while hot.
    if (!Enabled) {
        if (valid(section.DisabledImageIndex())) {
            chosen = take(section.DisabledImageIndex());
        } else if (valid(section.ImageIndex())) {
            chosen = take(section.ImageIndex());
            // Both images get the same pattern, so picture and mask stay aligned pixel for pixel.
            Checker(chosen.picture);
            Checker(chosen.mask);
        }
    } else if (Hot && valid(section.HotImageIndex())) {
        chosen = take(section.HotImageIndex());
    }
    // A list entry with an empty picture also drops its mask, so the fallback below starts from
    // nothing.
    if (chosen.picture.isNull())
        chosen = TSectionPicture();
    // This fallback serves an enabled section that is not hot, a hot one without a valid hot
    // picture, and any section whose chosen picture came out empty.
    if (chosen.picture.isNull() && valid(section.ImageIndex())) {
        chosen = take(section.ImageIndex());
        if (chosen.picture.isNull())
            chosen = TSectionPicture();
    }
    return chosen;
}

TSectionLayout LayOutSection(const pm::TRect& rc, TAlignment alignment, QSize text, QSize picture, bool Pressed)
{
    // Worked example: rc from (0,0) to (60,20) with a 30 by 12 text, centred. Without a picture x
    // = 15 and y = max(4, 3) = 4. With a 16 by 16 picture ch = 31, y = max(-5, 3) = 3, and the
    // picture goes to (22, 18).
    const int tw = text.width();
    const int th = text.height();
    const bool hasPicture = !picture.isEmpty();
    const int iw = hasPicture ? picture.width() : 0;
    const int ih = hasPicture ? picture.height() : 0;
    int cw = tw;
    int ch = th;
    // The content block: centred alignment stacks the picture above the text with 3 pixels
    // between; the other alignments put the two side by side.
    if (hasPicture) {
        if (alignment == taCenter)
            ch += ih + 3;  // the picture above the text
        else
            cw += iw + 3;
    }
    const int rw = rc.Right - rc.Left;
    // Top minus Bottom: y grows upwards here, so the "y - 1" below moves a point down.
    const int rh = rc.Top - rc.Bottom;
    int x = rc.Left + (rw - tw) / 2;
    // Left alignment starts the text at the left of the centred block with the picture after it;
    // right alignment starts the text iw further right, so the picture fits before it.
    if (alignment == taLeftJustify)
        x = rc.Left + (rw - cw) / 2;
    else if (alignment == taRightJustify)
        x = rc.Left + (rw - cw) / 2 + iw;
    // Nothing starts closer than 3 pixels to the left or bottom edge, even when the content is
    // wider or taller than rc.
    x = std::max(x, rc.Left + 3);
    const int y = std::max(rc.Bottom + (rh - ch) / 2, rc.Bottom + 3);

    TSectionLayout at;
    if (alignment == taLeftJustify) {
        at.picture = {x + tw + 2, y};
    } else if (alignment == taRightJustify) {
        at.picture = {x - 3 - iw, y};
    } else {
        at.picture = {std::max(rc.Left + (rw - iw) / 2, rc.Left + 3), y + th + 3};
        // Pressing shifts the text and a centred picture one pixel right and down; a picture
        // beside the text stays where it is.
        if (Pressed)
            at.picture = {at.picture.x + 1, at.picture.y - 1};
    }
    at.text = Pressed ? pm::TPoint{x + 1, y - 1} : pm::TPoint{x, y};
    return at;
}

// The timer is parented to the bar, which deletes it; only MouseMove starts it.
TCoolBar2::TCoolBar2(QWidget* parent) : THeaderControl(parent), m_hoverTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CoolBar"));
    m_hoverTimer->setInterval(50);
    connect(m_hoverTimer, &QTimer::timeout, this, &TCoolBar2::HoverTimerTick);
}

TCoolBar2::~TCoolBar2() = default;

std::unique_ptr<THeaderSections> TCoolBar2::CreateSections()
{
    return std::make_unique<TCoolSections2>(this);
}

void TCoolBar2::SetBackgroundBitmap(const QImage& bitmap)
{
    // copy() makes a deep copy, so later changes to the caller's image do not reach the bar.
    m_backgroundBitmap = bitmap.isNull() ? QImage() : bitmap.copy();
    update();
}

void TCoolBar2::SetBackgroundOffset(int offset)
{
    if (offset == m_backgroundOffset)
        return;
    m_backgroundOffset = offset;
    update();
}

void TCoolBar2::SetImages(TImageList* images)
{
    // Dropping the old list's destroyed connection keeps that list's destruction from clearing a
    // link to a newer list.
    if (m_images)
        disconnect(m_images, &QObject::destroyed, this, nullptr);
    m_images = images;
    if (images)
        connect(images, &QObject::destroyed, this, [this] {
            m_images = nullptr;
            update();
        });
    update();
}

void TCoolBar2::SetFlat(bool flat)
{
    m_flat = flat;
    update();
}

void TCoolBar2::SetHotColor(pm::TColor color)
{
    m_hotColor = color;
    update();
}

void TCoolBar2::SectionRemoved(const THeaderSection* section)
{
    THeaderControl::SectionRemoved(section);
    // Without this, m_hot could point at a removed section, which MouseMove or HoverTimerTick
    // would then pass to InvalidateSection.
    if (m_hot == section)
        m_hot = nullptr;
}

void TCoolBar2::InvalidateSection(THeaderSection* section)
{
    const int left = SectionLeft(section);
    pm::TRect r{left, 0, left + section->Width() + 1, height() - 1};
    if (!m_flat)
        r = r.Inflated(-2 * BevelWidth());
    // repaint paints at once rather than queueing as update would.
    repaint(pm::QtRect(this, r));
}

bool TCoolBar2::ReadResource(const QString& name, const QByteArray& data)
{
    if (name != coolHeadersResource)
        return THeaderControl::ReadResource(name, data);
    // Data shorter than the count field means nothing is read, yet the resource still counts as
    // handled.
    if (data.size() < 4)
        return true;
    // Only whole records, and only as many as there are sections.
    const qint32 count = qFromLittleEndian<qint32>(data.constData());
    // Example: a count of 5 in 50 bytes with 4 sections gives min(5, 46 / 13 = 3, 4) = 3 records.
    // A negative count reads none, and sections beyond the records keep their values.
    const qint64 records = std::min<qint64>({std::max<qint32>(count, 0), (data.size() - 4) / recordSize,
                                             Sections()->Count()});
    for (int i = 0; i < records; ++i) {
        const char* record = data.constData() + 4 + recordSize * i;
        TCoolSection2* s = Sections()->Items(i);
        s->SetImageIndex(qFromLittleEndian<qint32>(record));
        s->SetHotImageIndex(qFromLittleEndian<qint32>(record + 4));
        s->SetDisabledImageIndex(qFromLittleEndian<qint32>(record + 8));
        // Any nonzero byte reads as disabled.
        s->SetDisabled(record[12] != 0);
    }
    return true;
}

bool TCoolBar2::WriteResource(TResourceStream& stream)
{
    // The header control's resources go first; if the stream refuses them, nothing more is
    // written.
    if (!THeaderControl::WriteResource(stream))
        return false;
    const int count = Sections()->Count();
    // A bar without sections writes no "rnCoolHeaders" entry at all.
    if (count == 0)
        return true;
    // The buffer is zero-filled and holds 4 bytes plus 13 per section: two sections give 30 bytes.
    QByteArray data(4 + recordSize * count, '\0');
    qToLittleEndian<qint32>(count, data.data());
    for (int i = 0; i < count; ++i) {
        char* record = data.data() + 4 + recordSize * i;
        const TCoolSection2* s = Sections()->Items(i);
        qToLittleEndian<qint32>(s->ImageIndex(), record);
        qToLittleEndian<qint32>(s->HotImageIndex(), record + 4);
        qToLittleEndian<qint32>(s->DisabledImageIndex(), record + 8);
        record[12] = s->Disabled() ? 1 : 0;
    }
    return stream.NewResourceEntry(coolHeadersResource, data);
}

void TCoolBar2::MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    // OnMouseDown fires for every press, including the ones ignored below.
    emit OnMouseDown(Button, Shift, X, Y);
    if (Button != pm::mbLeft)
        return;
    // Resizing starts at a sizable right edge whatever the section's state.
    if (SizableEdgeAt(X)) {
        HeaderMouseDown(Button, X, Y);
        return;
    }
    // Otherwise only a clickable, enabled section under the pointer starts a press; a press on no
    // section goes no further.
    const auto* s = static_cast<TCoolSection2*>(SectionAt(X, Y));
    if (s && s->AllowClick() && !s->Disabled())
        HeaderMouseDown(Button, X, Y);
}

void TCoolBar2::MouseMove(pm::TShiftState Shift, int X, int Y)
{
    // Stopping the timer first keeps a tick from clearing the hot section in the middle of the
    // move.
    m_hoverTimer->stop();
    TCoolSection2* previous = m_hot;
    auto* s = static_cast<TCoolSection2*>(SectionAt(X, Y));
    // Over no section the hot section clears; over a disabled one it stays as it was.
    if (!s || !s->Disabled())
        m_hot = s;
    THeaderControl::MouseMove(Shift, X, Y);
    // Only a change repaints, and only the two sections concerned.
    if (m_hot != previous) {
        if (previous)
            InvalidateSection(previous);
        if (m_hot)
            InvalidateSection(m_hot);
    }
    // The timer restarts after each move, so HoverTimerTick runs 50 ms after the last one.
    if (m_flat)
        m_hoverTimer->start();
}

void TCoolBar2::MouseDblClick(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    // Left double-clicks on no section, or on an unclickable or disabled one, are swallowed; other
    // buttons always reach the base class.
    if (Button == pm::mbLeft) {
        const auto* s = static_cast<TCoolSection2*>(SectionAt(X, Y));
        if (!s || !s->AllowClick() || s->Disabled())
            return;
    }
    THeaderControl::MouseDblClick(Button, Shift, X, Y);
}

void TCoolBar2::HoverTimerTick()
{
    m_hoverTimer->stop();
    // While the pointer is still over the bar, the timer keeps polling at the same interval.
    if (underMouse()) {
        m_hoverTimer->start();
        return;
    }
    TCoolSection2* previous = m_hot;
    m_hot = nullptr;
    if (previous)
        InvalidateSection(previous);
}

void TCoolBar2::FillBackground(pm::TCanvas& canvas, const pm::TRect& rect, bool Pressed)
{
    if (rect.IsEmpty())
        return;
    if (m_backgroundBitmap.isNull())
        canvas.FillRect(rect, pm::ColorOf(this));
    else
        canvas.TileImage(rect, m_backgroundBitmap, Pressed ? 1 : 0, Pressed ? -1 : 0);
}

void TCoolBar2::Redraw(pm::TCanvas& canvas, const pm::TRect& rect)
{
    canvas.SetClipRect(rect);
    canvas.SetPenColor(pm::clGray);
    // A grey line runs along row 0 across the whole width.
    canvas.Line(0, 0, width() - 1, 0);

    pm::TRect r = pm::ClientRect(this);
    // The sections start one row above the client rectangle's bottom edge.
    r.Bottom += 1;
    TCoolSections2* sections = Sections();
    for (int i = 0; i < sections->Count(); ++i) {
        TCoolSection2* s = sections->Items(i);
        // A section that runs past the bar is cut at width() - 1.
        r.Right = std::min(r.Left + s->Width(), width() - 1);
        const pm::TRect area = r.Intersected(rect);
        // Sections outside the repainted rectangle are skipped, but they still advance r.
        if (!area.IsEmpty()) {
            canvas.SetClipRect(area);
            const bool pressed = s == PressedSection();
            const bool hot = s == m_hot;
            if (s->Style() == hsOwnerDraw && OnDrawSection)
                OnDrawSection(this, s, canvas, r, pressed, hot, !s->Disabled());
            else
                DrawSection(canvas, s, r, pressed, hot, !s->Disabled());
            // The clip returns to rect, so the gap fill that follows is not limited to the
            // section.
            canvas.DeleteClipRegion();
            canvas.SetClipRect(rect);
        }
        // The gap after a section is filled with background. Example: Left 0, width 60, Spacing 2
        // give r.Right = 60, a gap from 61 to 62, and the next Left at 63.
        FillBackground(canvas, pm::TRect{r.Right + 1, r.Bottom, r.Right + Spacing(), r.Top}.Intersected(rect), false);
        r.Left += s->Width() + Spacing() + 1;
    }
    // The background fills whatever lies past the last section.
    FillBackground(canvas, pm::TRect{r.Left, r.Bottom, width() - 1, r.Top}.Intersected(rect), false);
    canvas.DeleteClipRegion();
}

void TCoolBar2::DrawSection(pm::TCanvas& canvas, TCoolSection2* Section, const pm::TRect& rc, bool Pressed, bool Hot,
                            bool Enabled)
{
    const QString text = Section->Text();
    // An empty text gets a zero size, so LayOutSection places the picture alone.
    const QSize textSize = text.isEmpty() ? QSize(0, 0) : QSize(canvas.TextWidth(text), canvas.TextHeight());
    const TSectionPicture chosen = ChooseSectionPicture(m_images, *Section, Enabled, Hot);
    const QSize pictureSize = chosen.picture.isNull() ? QSize(0, 0) : chosen.picture.size();
    const TSectionLayout at = LayOutSection(rc, Section->Alignment(), textSize, pictureSize, Pressed);
    // The bevel always shows in the raised look; in the flat look it shows only on a hot, enabled
    // section.
    const bool bevel = !m_flat || (Hot && Enabled);

    // With a bevel, the fill stops inside it, so the bevel painted last is not covered.
    FillBackground(canvas, bevel ? rc.Inflated(-(BevelWidth() + 1)) : rc, Pressed);
    if (!chosen.picture.isNull()) {
        if (!chosen.mask.isNull())
            canvas.DrawMasked(at.picture.x, at.picture.y, chosen.picture, chosen.mask);
        else
            canvas.Draw(at.picture.x, at.picture.y, chosen.picture);
    }
    if (!text.isEmpty()) {
        canvas.SetBrushMode(pm::bmTransparent);
        // Disabled grey wins over the hot colour.
        canvas.SetPenColor(!Enabled ? pm::clGray : Hot ? m_hotColor : pm::PenColorOf(this));
        canvas.TextOut(at.text.x, at.text.y, text);
    }
    if (bevel)
        DrawBevel(canvas, rc, Pressed);
}

void TCoolBar2::DrawBevel(pm::TCanvas& canvas, const pm::TRect& rc, bool Pressed)
{
    canvas.SetPenColor(pm::clBlack);
    canvas.SetBrushStyle(pm::bsClear);
    // A black outline runs on rc itself, with the bevel drawn inside it.
    canvas.Rectangle(rc);
    const pm::TRect in = rc.Inflated(-1);
    // Pressing swaps light and dark, so the bevel looks sunken.
    const pm::TColor light = Pressed ? pm::clGray : pm::clWhite;
    const pm::TColor dark = Pressed ? pm::clWhite : pm::clGray;
    if (BevelWidth() > 1) {
        const int L = in.Left, B = in.Bottom, R = in.Right, T = in.Top;
        const int n = BevelWidth() - 1;
        canvas.SetBrushStyle(pm::bsSolid);
        canvas.SetPenColor(light);
        canvas.SetBrushColor(light);
        // Light bands n pixels wide run along the left and top edges, dark ones along the bottom
        // and right; the two meet on the diagonals at (L,B) and (R,T). A BevelWidth of 3 gives n =
        // 2.
        canvas.Polygon({{L, B}, {L + n, B + n}, {L + n, T - n}, {R - n, T - n}, {R, T}, {L, T}});
        canvas.SetPenColor(dark);
        canvas.SetBrushColor(dark);
        canvas.Polygon({{L, B}, {L + n, B + n}, {R - n, B + n}, {R - n, T - n}, {R, T}, {R, B}});
        // The pen goes back to the widget's pen colour for whatever is drawn next.
        canvas.SetPenColor(pm::PenColorOf(this));
    } else {
        // A bevel width of 1 or less gets a one-pixel shadowed frame instead.
        canvas.ShadowedFrame(in, light, dark);
    }
}

} // namespace qor
