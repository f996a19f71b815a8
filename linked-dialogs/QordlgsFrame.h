#pragma once
// What the common dialogs that programs link in share: the owner they are created with,
// their font, the cut of their text arguments, and the class library's bevel, shape and
// image, which Qt has no match for.

#include "platform/pm/SysColors.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace qor {

// The application's main form, the owner of every dialog the Exec routines create. A
// program names it once its main window exists; without one the dialogs are windows of
// their own, centred on the screen all the same.
QWidget* ApplicationMainForm();
void SetApplicationMainForm(QWidget* form);

// "WarpSans" at 9 points, or the platform's substitute.
QFont DialogFont();

// A text argument as a short string holds it: at most 255 characters.
inline constexpr int ShortTextChars = 255;
QString ShortText(const QString& text);

// A button's picture as the button draws it: the colour of its lower-left pixel
// transparent.
QImage GlyphAsDrawn(const QImage& glyph);

// The two builds of the open-file and colour dialogs: linked into a program, or made by
// the shared library, which starts from its form data and sets no font.
enum class TDialogBuild { Linked, Library };

// The class library's bevel: a box or a line along the top edge, lowered or raised.
class TBevel : public QWidget {
    Q_OBJECT
public:
    enum TBevelShape { bsBox, bsTopLine };
    enum TBevelStyle { bsLowered, bsRaised };

    explicit TBevel(QWidget* parent);

    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return m_style; }
    void SetStyle(TBevelStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
};

// The class library's shape: a rectangle filled with the brush and outlined with the pen
// (white and black by default).
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent);

    pm::TColor BrushColor() const { return m_brushColor; }
    void SetBrushColor(pm::TColor color);
    pm::TColor PenColor() const { return m_penColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    pm::TColor m_brushColor = pm::clWhite;
    pm::TColor m_penColor = pm::clBlack;
};

// The class library's image: shows a picture of its own (a copy of what it is given) from
// its top-left corner; with `AutoSize` it takes the picture's size; `Proportional` shows the
// whole picture scaled into its area, its proportions kept, in the middle.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool value);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }
    bool HasPicture() const { return !m_picture.isNull(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture();

    bool m_autoSize = false;
    bool m_proportional = false;
    QImage m_picture;
};

} // namespace qor
