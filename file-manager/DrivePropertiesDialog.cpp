/*
 * Builds and runs the drive properties dialog. The constructor lays out fixed shapes, labels and
 * two paint boxes. FillForDrive stores the drive's sizes and sets the texts. Each show recolours
 * the controls to the main window's colour and takes the current item's icon. The disc is painted
 * from TotalKB and FreeKB on every paint of pBox, so FillForDrive has to set them before the
 * dialog is shown; its update() call repaints a box that is already visible.
 */
#include "file-manager/DrivePropertiesDialog.h"

#include "file-manager/FolderListing.h"

#include "linked-dialogs/QordlgsFrame.h"
#include "platform/pm/Placement.h"
#include "platform/pm/TextFit.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

constexpr pm::TColor Blue = pm::RGBColor(0, 0, 255);
constexpr pm::TColor Yellow = pm::RGBColor(255, 255, 0);
constexpr pm::TColor Black = pm::RGBColor(0, 0, 0);

// The disc's ellipses: radii 110 and 70; the top face 5 pixels above the rim.
constexpr int CentreX = 110;
constexpr int RimY = 70;
constexpr int FaceY = 75;
// With CentreX equal to RadiusX, the ellipses start at x 0 and span 220 of the box's 221 pixels;
// at 140 high they fit its 150.
constexpr int RadiusX = 110;
constexpr int RadiusY = 70;

qor::TShape* PlaceShape(QWidget* parent, const char* name, pm::TColor brush, int left, int bottom, int width,
                        int height)
{
    auto* shape = new qor::TShape(parent);
    shape->setObjectName(QLatin1String(name));
    shape->SetBrushColor(brush);
    pm::SetWindowPos(shape, left, bottom, width, height);
    return shape;
}

QLabel* PlaceValue(QWidget* parent, const char* name, int bottom)
{
    // Right-aligned to x 300.
    QLabel* label = PlaceLabel(parent, QString(), name, 180, bottom, 120);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The ellipse around a centre given bottom-up, in the painter's coordinates.
QRectF Ellipse(const pm::TCanvas& canvas, int centreX, int centreY)
{
    // Flips bottom-up y into the painter's top-down y: in the 150-high box, a centre at y 75 gives
    // top 150-1-75-70 = 4.
    const double top = canvas.Height() - 1 - centreY - RadiusY;
    return QRectF(centreX - RadiusX, top, 2.0 * RadiusX, 2.0 * RadiusY);
}

// The free share of the drive, from 0 to 1. A drive that cannot be queried (both sizes -1)
// and a drive of no size are drawn empty.
double FreeShare(int64_t totalKB, int64_t freeKB)
{
    if (totalKB <= 0)
        return 1.0;
    // Clamped so that a free size above the total, or below zero, still gives 0..1; for example,
    // 300 free of 1200 KB gives 0.25.
    return std::clamp(double(freeKB) / double(totalKB), 0.0, 1.0);
}

} // namespace

TPropForm2::TPropForm2(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("PropForm2"));
    MakePropertiesFrame(this, 320, 324);
    setWindowTitle(qor::Translate("popupmenuProperies", "Свойства"));

    pBox2 = new TPaintBox(this);
    pBox2->setObjectName(QStringLiteral("pBox2"));
    pm::SetWindowPos(pBox2, 14, 268, 40, 40);
    pBox2->OnPaint = [this](pm::TCanvas& canvas) { pBox2OnPaint(canvas); };
    // Shape1 covers the form from x 70. Its brush is set to the main window's colour on show and
    // is reused as the disc's background.
    Shape1 = PlaceShape(this, "Shape1", pm::clWhite, 70, 0, 250, 324);
    pm::SetDecoration(Shape1);

    LName = PlaceLabel(this, QStringLiteral("LName"), "LName", 80, 290);
    Bevel1 = PlaceLine(this, "Bevel1", 70, 283);
    // The black, blue and yellow swatches are the legend for size, used and free, matching the
    // disc's colours.
    Shape2 = PlaceShape(this, "Shape2", Black, 80, 254, 25, 16);
    LSize = PlaceLabel(this, QStringLiteral("LSize"), "LSize", 110, 255, 70);
    LSize1 = PlaceValue(this, "LSize1", 255);
    Shape4 = PlaceShape(this, "Shape4", Blue, 80, 235, 25, 16);
    LUsed = PlaceLabel(this, QStringLiteral("LUsed"), "LUsed", 110, 236, 70);
    LUsed1 = PlaceValue(this, "LUsed1", 236);
    Shape3 = PlaceShape(this, "Shape3", Yellow, 80, 215, 25, 16);
    LFree = PlaceLabel(this, QStringLiteral("LFree"), "LFree", 110, 216, 70);
    LFree1 = PlaceValue(this, "LFree1", 216);

    // Shape5 frames pBox with one pixel on every side: 79..302 around 80..301.
    Shape5 = PlaceShape(this, "Shape5", pm::clWhite, 79, 56, 223, 152);
    pm::SetDecoration(Shape5);
    pBox = new TPaintBox(this);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetWindowPos(pBox, 80, 57, 221, 150);
    pBox->OnPaint = [this](pm::TCanvas& canvas) { pBoxOnPaint(canvas); };

    btnCancel = PlaceButton(this, qor::Translate("dlgCancelButton", "Отмена"), "btnCancel", 214, 12, 90, 26);
    // Cancel is the only button; it is the cancel button and the default button, and it closes the
    // dialog with cmCancel.
    SetButtonModalResult(btnCancel, pm::cmCancel);
    SetCancelButton(btnCancel);
    SetDefaultButton(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &TPropForm2::btnCancelOnClick);
}

void TPropForm2::FillForDrive(const QString& name, int drive)
{
    LName->setText(name);
    const TDriveSpace space = DriveSpace(drive);
    TotalKB = space.SizeKB;
    FreeKB = space.FreeKB;
    // The captions from one reading of the language files.
    const QStringList captions = qor::TranslateAll({
        {QStringLiteral("statusKBytes"), QStringLiteral("КБ")},
        {QStringLiteral("dlgPropertiesSize"), QStringLiteral("Size:")},
        {QStringLiteral("dlgPropertiesUsed"), QStringLiteral("Used:")},
        {QStringLiteral("dlgPropertiesFree"), QStringLiteral("Free:")},
    });
    // captions[0..3] follow the order of the list above.
    const QString kb = u' ' + captions[0];
    LSize->setText(captions[1]);
    LUsed->setText(captions[2]);
    LFree->setText(captions[3]);
    LSize1->setText(QString::number(TotalKB) + kb);
    // Used is derived: 1000000 KB total with 250000 KB free shows 750000 KB.
    LUsed1->setText(QString::number(TotalKB - FreeKB) + kb);
    LFree1->setText(QString::number(FreeKB) + kb);
    SetDefaultButton(btnCancel);
    pBox->update();
}

void TPropForm2::showEvent(QShowEvent* event)
{
    // The recolouring and the icon capture run before the base class handles the show.
    PropForm2OnShow();
    pm::TForm::showEvent(event);
}

void TPropForm2::PropForm2OnShow()
{
    const pm::TColor color = MainWindowColor();
    Shape1->SetBrushColor(color);
    // pBox's disc background comes from Shape1's brush rather than from this colour.
    for (QWidget* control :
         std::initializer_list<QWidget*>{LName, LSize, LUsed, LFree, LSize1, LUsed1, LFree1, btnCancel, pBox})
        pm::SetColor(control, color);
    // Taken at each show, so the icon is that of the list's current item at that moment.
    ItemIcon = CurrentItemIcon();
    pBox2->update();
}

void TPropForm2::pBox2OnPaint(pm::TCanvas& canvas)
{
    // The icon box is filled with the form's own colour.
    PaintItemIcon(canvas, pBox2, pm::ColorOf(this), ItemIcon);
}

void TPropForm2::pBoxOnPaint(pm::TCanvas& canvas)
{
    // The background is Shape1's brush, which holds the main window's colour as of the last show.
    canvas.FillRect(pm::ClientRect(pBox), Shape1->BrushColor());
    QPainter& p = canvas.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(pm::ToQColor(Black));
    // The black rim goes first, then the blue face 5 pixels higher over it, leaving a black band
    // along the bottom edge.
    p.drawEllipse(Ellipse(canvas, CentreX, RimY));
    p.setBrush(pm::ToQColor(Blue));
    p.drawEllipse(Ellipse(canvas, CentreX, FaceY));

    // The free sector counter-clockwise from 3 o'clock, outlined with its radii.
    const QRectF face = Ellipse(canvas, CentreX, FaceY);
    p.setPen(pm::ToQColor(Black));
    p.setBrush(pm::ToQColor(Yellow));
    // Qt pie angles are in sixteenths of a degree: a free share of 0.25 gives 1440, a quarter of
    // the face; a share of 1 gives the full face.
    p.drawPie(face, 0, int(std::lround(360.0 * 16 * FreeShare(TotalKB, FreeKB))));
    p.drawLine(face.center(), QPointF(face.right(), face.center().y()));
    p.setBrush(Qt::NoBrush);
    // The outline is drawn last, with no brush and over the sector, so the whole face gets a black
    // edge.
    p.drawEllipse(face);
    // Undoes the pen, brush and antialiasing changes made for the disc.
    p.restore();
}

void TPropForm2::btnCancelOnClick()
{
    // Only reactivates the main window; the dialog is closed through the modal result given to the
    // button.
    ActivateMainWindow();
}

} // namespace brenvik
