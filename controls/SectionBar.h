#pragma once
// The section bar `TCoolBar2`: a header control whose sections show a text and, from an
// image list, a picture, with pictures of their own for the hot section (the one under
// the pointer) and for disabled sections. In the flat look, the default, a section shows
// its bevel only while it is hot; the hot section's text takes `HotColor`; the background
// may be a tiled picture; `OnDrawSection` paints the sections whose style is hsOwnerDraw.
//
// A disabled section never becomes hot and takes neither clicks nor double clicks; moving
// onto one leaves the hot section as it was. In the flat look the hover timer (50 ms)
// runs from a pointer movement over the bar until the pointer is seen elsewhere, and then
// clears the hot section; a bar that is not flat keeps its hot section until the pointer
// next moves over the bar.
//
// The sections' own fields are stored in the form data as "rnCoolHeaders", after the
// header control's "rnHeaders": a 32-bit count N, then per section ImageIndex,
// HotImageIndex and DisabledImageIndex (32 bits each) and Disabled (a byte, 0 or 1); all
// integers little-endian.

#include "controls/HeaderControl.h"
#include "controls/ImageList.h"

#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace qor {

class TCoolSection2 : public THeaderSection {
public:
    // A new section is 60 pixels wide, centred, and cannot be sized.
    explicit TCoolSection2(THeaderSections* collection);

    // Each setter ignores an unchanged value and repaints the section otherwise.
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    int HotImageIndex() const { return m_hotImageIndex; }
    void SetHotImageIndex(int index);
    int DisabledImageIndex() const { return m_disabledImageIndex; }
    void SetDisabledImageIndex(int index);
    bool Disabled() const { return m_disabled; }
    void SetDisabled(bool disabled);

    // Also copies the four fields above from another TCoolSection2.
    void Assign(const THeaderSection& source) override;

private:
    int m_imageIndex = -1;
    int m_hotImageIndex = -1;
    int m_disabledImageIndex = -1;
    bool m_disabled = false;
};

class TCoolSections2 : public THeaderSections {
public:
    using THeaderSections::THeaderSections;
    TCoolSection2* Items(int index) const { return static_cast<TCoolSection2*>(THeaderSections::Items(index)); }
    TCoolSection2* Add() { return static_cast<TCoolSection2*>(THeaderSections::Add()); }

protected:
    std::unique_ptr<THeaderSection> NewItem() override;
};

// The picture a section shows and its mask (either may be empty: no picture, no mask).
struct TSectionPicture {
    QImage picture;
    QImage mask;
};

// The picture of a section, from an image list (nullptr: none): a disabled section shows
// its disabled picture, else its picture with every pixel whose x + y is even (from the
// lower-left pixel) black in picture and mask; a hot one its hot picture; all fall back to
// the section's picture. Invalid indexes and empty pictures give none.
TSectionPicture ChooseSectionPicture(const TImageList* images, const TCoolSection2& section, bool Enabled, bool Hot);

// Where a section's text and picture go (their lower-left corners) in the section's
// rectangle `rc`, for a text and a picture of these sizes (an empty size: none).
struct TSectionLayout {
    pm::TPoint text;
    pm::TPoint picture;
};
TSectionLayout LayOutSection(const pm::TRect& rc, TAlignment alignment, QSize text, QSize picture, bool Pressed);

class TCoolBar2 : public THeaderControl {
    Q_OBJECT
public:
    explicit TCoolBar2(QWidget* parent = nullptr);
    ~TCoolBar2() override;

    TCoolSections2* Sections() { return static_cast<TCoolSections2*>(THeaderControl::Sections()); }

    // The bar keeps its own copy; an empty picture removes it.
    const QImage& BackgroundBitmap() const { return m_backgroundBitmap; }
    void SetBackgroundBitmap(const QImage& bitmap);
    // Stored and repainted; the painting does not read it.
    int BackgroundOffset() const { return m_backgroundOffset; }
    void SetBackgroundOffset(int offset);
    // The linked image list, cleared when the list is destroyed.
    TImageList* Images() const { return m_images; }
    void SetImages(TImageList* images);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    pm::TColor HotColor() const { return m_hotColor; }
    void SetHotColor(pm::TColor color);

    TCoolSection2* HotSection() const { return m_hot; }
    QTimer* HoverTimer() const { return m_hoverTimer; }

    // Paints sections whose style is hsOwnerDraw, into rc with the bar's canvas.
    std::function<void(TCoolBar2* HeaderControl, TCoolSection2* Section, pm::TCanvas& canvas, const pm::TRect& rc,
                       bool Pressed, bool Hot, bool Enabled)>
        OnDrawSection;

    // Repaints one section at once; a bar that is not flat leaves the bevel as it is.
    void InvalidateSection(THeaderSection* section) override;

    // "rnCoolHeaders" besides the header control's resources.
    bool ReadResource(const QString& name, const QByteArray& data) override;
    bool WriteResource(TResourceStream& stream) override;

public slots:
    void HoverTimerTick();

protected:
    std::unique_ptr<THeaderSections> CreateSections() override;
    void MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y) override;
    void MouseMove(pm::TShiftState Shift, int X, int Y) override;
    void MouseDblClick(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y) override;
    void Redraw(pm::TCanvas& canvas, const pm::TRect& rect) override;
    void SectionRemoved(const THeaderSection* section) override;

    // Paints one section into rc.
    virtual void DrawSection(pm::TCanvas& canvas, TCoolSection2* Section, const pm::TRect& rc, bool Pressed,
                             bool Hot, bool Enabled);

private:
    // The background over a rectangle, the picture moved one pixel right and down for a
    // pressed section.
    void FillBackground(pm::TCanvas& canvas, const pm::TRect& rect, bool Pressed);
    void DrawBevel(pm::TCanvas& canvas, const pm::TRect& rc, bool Pressed);

    QImage m_backgroundBitmap;
    int m_backgroundOffset = 0;
    QPointer<TImageList> m_images;
    bool m_flat = true;
    pm::TColor m_hotColor = pm::clBlue;
    TCoolSection2* m_hot = nullptr;
    QTimer* m_hoverTimer;
};

} // namespace qor
