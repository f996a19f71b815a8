/*
 * Holds helpers shared by the properties dialogs. A paint box hands its paint events to a callback
 * with a PM canvas. Functions create controls and position them by their left and bottom edges.
 * Accessors return the main window's colour and the icon of its file list's current item. The
 * accessors read the global MainForm and return a fallback when it is null.
 */
#include "file-manager/DialogParts.h"

#include "file-manager/MainForm.h"

#include "linked-dialogs/QordlgsFrame.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

namespace brenvik {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // Without a handler, the box paints nothing.
    if (!OnPaint)
        return;
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    OnPaint(canvas);
}

void PaintItemIcon(pm::TCanvas& canvas, const QWidget* box, pm::TColor fill, pm::HPOINTER icon)
{
    canvas.FillRect(pm::ClientRect(box), fill);
    // A null icon leaves only the fill.
    if (icon != pm::NULLHANDLE)
        pm::WinDrawPointer(canvas, 0, 0, icon, pm::DP_NORMAL);
}

void MakePropertiesFrame(pm::TForm* form, int clientWidth, int clientHeight)
{
    form->SetBorderStyle(pm::bsStealthDlg);
    form->SetBorderIcons(pm::biSystemMenu);
    form->SetPosition(pm::poScreenCenter);
    form->setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    form->SetClientSize(clientWidth, clientHeight);
    pm::SetColor(form, pm::clWhite);
}

QLabel* PlaceLabel(QWidget* parent, const QString& text, const char* name, int left, int bottom, int width,
                   int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    // A width of 0 or less stretches to x 310: a label at left 80 gets width 230.
    pm::SetWindowPos(label, left, bottom, width > 0 ? width : 310 - left, height);
    return label;
}

qor::TBevel* PlaceLine(QWidget* parent, const char* name, int left, int bottom)
{
    auto* line = new qor::TBevel(parent);
    line->setObjectName(QLatin1String(name));
    line->SetShape(qor::TBevel::bsTopLine);
    pm::SetWindowPos(line, left, bottom, 260, 2);
    return line;
}

QPushButton* PlaceButton(QWidget* parent, const QString& text, const char* name, int left, int bottom, int width,
                         int height)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    pm::SetWindowPos(button, left, bottom, width, height);
    return button;
}

pm::TColor MainWindowColor()
{
    // White when there is no main window.
    return MainForm ? pm::ColorOf(MainForm) : pm::clWhite;
}

pm::HPOINTER CurrentItemIcon()
{
    // No icon when there is no main window or its list is empty.
    if (!MainForm || MainForm->vFiles->GetCount() == 0)
        return pm::NULLHANDLE;
    const int32_t index = MainForm->vFiles->GetItemIndex();
    // A negative index means no current item.
    return index < 0 ? pm::NULLHANDLE : MainForm->vFiles->GetItem(index)->Icon;
}

void ActivateMainWindow()
{
    if (MainForm)
        MainForm->activateWindow();
}

} // namespace brenvik
