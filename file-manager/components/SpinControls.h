#pragma once
// The spin controls: `TSpinButton`, an up-down control whose arrow buttons show the
// pictures "SpUp" and "SpDown", and `TSpinEdit`, an entry field with such a button pair at
// its right edge that steps a whole number between `MinValue` and `MaxValue`, or steps
// through the texts of `Items`.
//
// Every step is 1, whatever `Increment` holds, and stops at the limits. A value outside
// the limits is refused, never clipped: with `MinValue` above `MaxValue` every value is
// refused and the arrows do nothing. In items mode the text can only change with the
// arrows. Typing a number outside the limits sets the nearest limit; a text that is no
// number leaves `Value` as it was.
//
// The items are stored in the form data as "rnSpinEditItems": one text, each item followed
// by CR LF, then a zero byte, in UTF-8.

#include "file-manager/components/EntryField.h"
#include "file-manager/components/UpDown.h"

#include "controls/FormResources.h"

#include <QStringList>

namespace brenvik {

class TSpinButton : public TUpDown {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent = nullptr);
    ~TSpinButton() override;

    // The pictures and their counts of the two buttons (each button keeps a copy).
    const QImage& DownGlyph() const { return DownButton()->Glyph(); }
    void SetDownGlyph(const QImage& glyph) { DownButton()->SetGlyph(glyph); }
    int DownNumGlyphs() const { return DownButton()->NumGlyphs(); }
    void SetDownNumGlyphs(int count) { DownButton()->SetNumGlyphs(count); }
    const QImage& UpGlyph() const { return UpButton()->Glyph(); }
    void SetUpGlyph(const QImage& glyph) { UpButton()->SetGlyph(glyph); }
    int UpNumGlyphs() const { return UpButton()->NumGlyphs(); }
    void SetUpNumGlyphs(int count) { UpButton()->SetNumGlyphs(count); }

    // Each arrow button's OnPaint: the plain bitmap button, without the drawn arrow.
    static void ButtonPaint(TUpDownBtn* Sender, const pm::TRect& rect);
};

enum TSpinMode { smNumbers, smItems };

class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);
    ~TSpinEdit() override;

    TSpinButton* Button() const { return m_button; }
    TEdit* Editor() const { return m_editor; }

    int Increment() const { return m_increment; }
    void SetIncrement(int increment) { m_increment = increment; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int maxValue);
    int MinValue() const { return m_minValue; }
    void SetMinValue(int minValue);
    int Value() const { return m_value; }
    void SetValue(int value);
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool enabled);
    const QStringList& Items() const { return m_items; }
    void SetItems(const QStringList& items);
    TSpinMode SpinMode() const { return m_spinMode; }
    void SetSpinMode(TSpinMode mode);

    // Form data: "rnSpinEditItems" holds the items. `ReadResource` answers false for names
    // it does not know; `WriteResource` answers whether the stream took what it wrote.
    bool ReadResource(const QString& name, const QByteArray& data);
    bool WriteResource(qor::TResourceStream& stream);

    // Handlers of the sub-components.
    void ArrowClick(QObject* Sender);
    void EditorChange(QObject* Sender);
    void EditorResize(QObject* Sender);

protected:
    // The editor fills the width but the 12 pixels of the button pair at the right edge;
    // the two heights follow each other.
    virtual void Resize();
    virtual void WindowCreated();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The editor shows the value, or its item.
    void ShowValue();
    // In items mode: a value before the first item or after the last moves to it.
    void FitValueToItems();

    TEdit* m_editor;
    TSpinButton* m_button;
    bool m_editorEnabled = true;
    int m_minValue = 0;
    int m_maxValue = 100;
    int m_increment = 1;
    QStringList m_items;
    TSpinMode m_spinMode = smNumbers;
    int m_value = 0;
    bool m_windowCreated = false;
};

} // namespace brenvik
