#pragma once
// The class library's header control, as far as the suite's section bar builds on it: a
// strip of sections laid out from left to right, a section pressed by the left mouse
// button and clicked when released over it, and resizing by dragging within two pixels
// of a section's right edge.
//
// Geometry, in the control's PM coordinates: the first section's left edge is the client
// area's left edge, a section's right edge is its left edge + Width, and the next
// section starts at that left edge + Width + Spacing + 1.
//
// The sections are stored in the form data as the resource "rnHeaders" (below).

#include "controls/FormResources.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/Mouse.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace qor {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum THeaderSectionStyle { hsText, hsOwnerDraw };

class THeaderControl;
class THeaderSections;

class THeaderSection {
public:
    explicit THeaderSection(THeaderSections* collection);
    virtual ~THeaderSection();
    THeaderSection(const THeaderSection&) = delete;
    THeaderSection& operator=(const THeaderSection&) = delete;

    THeaderSections* Collection() const { return m_collection; }
    int Index() const;

    // Each setter reports a change of this section to its collection.
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    int Width() const { return m_width; }
    // Kept within MinWidth and MaxWidth.
    void SetWidth(int width);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int minWidth);
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int maxWidth);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    THeaderSectionStyle Style() const { return m_style; }
    void SetStyle(THeaderSectionStyle style);
    bool AllowClick() const { return m_allowClick; }
    void SetAllowClick(bool allowClick) { m_allowClick = allowClick; }
    bool AllowSize() const { return m_allowSize; }
    void SetAllowSize(bool allowSize) { m_allowSize = allowSize; }

    // Copies the settings above.
    virtual void Assign(const THeaderSection& source);

protected:
    void Changed();

private:
    THeaderSections* m_collection;
    QString m_text;
    int m_width = 100;
    int m_minWidth = 0;
    int m_maxWidth = 10000;
    TAlignment m_alignment = taLeftJustify;
    THeaderSectionStyle m_style = hsText;
    bool m_allowClick = true;
    bool m_allowSize = true;
};

// The section collection; it owns its sections.
class THeaderSections {
public:
    explicit THeaderSections(THeaderControl* control);
    virtual ~THeaderSections();
    THeaderSections(const THeaderSections&) = delete;
    THeaderSections& operator=(const THeaderSections&) = delete;

    THeaderControl* HeaderControl() const { return m_control; }
    int Count() const { return int(m_items.size()); }
    THeaderSection* Items(int index) const;
    int IndexOf(const THeaderSection* section) const;
    THeaderSection* Add();
    void Delete(int index);
    void Clear();

    // Repaints the section's part of the control; nullptr repaints the whole control.
    void Update(THeaderSection* section);

protected:
    // The item class: a new section of this collection.
    virtual std::unique_ptr<THeaderSection> NewItem();

private:
    THeaderControl* m_control;
    std::vector<std::unique_ptr<THeaderSection>> m_items;
};

class THeaderControl : public QWidget {
    Q_OBJECT
public:
    explicit THeaderControl(QWidget* parent = nullptr);
    ~THeaderControl() override;

    // Created on first use, of the class `CreateSections` gives.
    THeaderSections* Sections();
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int bevelWidth);

    // Edges of a section (PM x coordinates); its left edge for a section of another control
    // is 0.
    int SectionLeft(const THeaderSection* section) const;
    int SectionRight(const THeaderSection* section) const { return SectionLeft(section) + section->Width(); }
    // The first section with x strictly between left + 1 and right - 1 and y strictly
    // between 1 and the height - 1; nullptr when there is none.
    THeaderSection* SectionAt(int x, int y) const;
    // The section whose right edge lies strictly within two pixels of x and that may be
    // sized; nullptr when there is none.
    THeaderSection* SizableEdgeAt(int x) const;
    // The section held down by the left mouse button, and the one being resized.
    THeaderSection* PressedSection() const { return m_pressed; }
    THeaderSection* SizingSection() const { return m_sizing; }

    // Repaints one section (its collection reports changes here).
    virtual void InvalidateSection(THeaderSection* section);

    // Form data: "rnHeaders" holds the sections. `ReadResource` answers false for names it
    // does not know; `WriteResource` answers whether the stream took what it wrote.
    virtual bool ReadResource(const QString& name, const QByteArray& data);
    virtual bool WriteResource(TResourceStream& stream);

signals:
    void OnMouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    void OnMouseMove(pm::TShiftState Shift, int X, int Y);
    void OnDblClick(qor::THeaderControl* HeaderControl);
    void OnSectionClick(qor::THeaderControl* HeaderControl, qor::THeaderSection* Section);
    void OnSectionResize(qor::THeaderControl* HeaderControl, qor::THeaderSection* Section);

protected:
    virtual std::unique_ptr<THeaderSections> CreateSections();

    // Mouse handlers, positions in PM coordinates. Each runs the control's own handling
    // (below) and fires the control's event where it has one.
    virtual void MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    virtual void MouseMove(pm::TShiftState Shift, int X, int Y);
    virtual void MouseUp(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    virtual void MouseDblClick(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);

    // The control's own handling, without events: a left press starts resizing at a sizable
    // right edge, else presses a clickable section; a move tracks the resizing and shows
    // the sizing pointer over a sizable edge; a release ends either, clicking the pressed
    // section when the pointer is still over it. A double click fires `OnDblClick` and
    // presses like a press.
    void HeaderMouseDown(pm::TMouseButton Button, int X, int Y);
    void HeaderMouseMove(int X, int Y);
    void HeaderMouseUp(pm::TMouseButton Button, int X, int Y);
    void HeaderMouseDblClick(pm::TMouseButton Button, int X, int Y);

    // Paints the update rectangle (PM coordinates).
    virtual void Redraw(pm::TCanvas& canvas, const pm::TRect& rect);

    // Forgets a section that is being deleted.
    virtual void SectionRemoved(const THeaderSection* section);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class THeaderSections;
    // Repaints a section's whole area, bevel included (for the pressed look).
    void RepaintWholeSection(const THeaderSection* section);

    std::unique_ptr<THeaderSections> m_sections;
    int m_spacing = 1;
    int m_bevelWidth = 1;
    THeaderSection* m_pressed = nullptr;
    THeaderSection* m_sizing = nullptr;
};

} // namespace qor
