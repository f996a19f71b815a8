/*
 * Builds and runs the shortcut properties dialog. FillFromFile loads an existing shortcut file
 * into the fields, while NameNewFile instead names a new one with the first free number; both go
 * through SetPlace, which records the folder and file and shows them. On OK the fields become a
 * shortcut written to that file or made as a new numbered one; a failed write keeps the dialog
 * open, a good one ends it with cmOk.
 */
#include "file-manager/ShortcutDialog.h"

#include "file-manager/MainForm.h"
#include "file-manager/NewObjects.h"

#include "controls/XplorBtn.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "linked-dialogs/QordlgsFrame.h"
#include "platform/os/HostNames.h"
#include "platform/pm/Placement.h"
#include "platform/pm/TextFit.h"
#include "settings/ShortcutFile.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brenvik {

namespace {

QLineEdit* PlaceEdit(QWidget* parent, const char* name, int left, int bottom, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Every edit field here is 20 high.
    pm::SetWindowPos(edit, left, bottom, width, 20);
    return edit;
}

} // namespace

TPropForm3::TPropForm3(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("PropForm3"));
    MakePropertiesFrame(this, 320, 324);
    // A placeholder title; FillFromFile sets the real one.
    setWindowTitle(QStringLiteral("Link for <>"));

    Shape1 = new qor::TShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    pm::SetWindowPos(Shape1, 0, 0, 70, 324);
    pm::SetDecoration(Shape1);
    pBox = new TPaintBox(this);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetWindowPos(pBox, 14, 268, 40, 40);
    // The box paints through pBoxOnPaint each time it repaints.
    pBox->OnPaint = [this](pm::TCanvas& canvas) { pBoxOnPaint(canvas); };

    LName = PlaceLabel(this, QStringLiteral("LName"), "LName", 80, 292);
    Bevel1 = PlaceLine(this, "Bevel1", 70, 285);
    LDir = PlaceLabel(this, QStringLiteral("LDir"), "LDir", 80, 241, 230, 30);
    LDir->setWordWrap(true);
    Bevel2 = PlaceLine(this, "Bevel2", 70, 223);
    // Captions translated once, when the dialog is made, from one reading of the files.
    const QStringList captions = qor::TranslateAll({
        {QStringLiteral("dlgShortcutData"), QStringLiteral("Target object data")},
        {QStringLiteral("dlgShortcutName"), QStringLiteral("Name")},
        {QStringLiteral("dlgShortcutPath"), QStringLiteral("Work directory")},
        {QStringLiteral("dlgShortcutParams"), QStringLiteral("Parameters")},
        {QStringLiteral("dlgOkButton"), QStringLiteral("ОК")},
        {QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")},
    });
    // Indexes follow the order of the list above.
    LData = PlaceLabel(this, captions[0], "LData", 80, 195);
    LFName = PlaceLabel(this, captions[1], "LFName", 80, 168, 50);
    edName = PlaceEdit(this, "edName", 135, 167, 170);
    LFPath = PlaceLabel(this, captions[2], "LFPath", 80, 142);
    edPath = PlaceEdit(this, "edPath", 80, 116, 190);
    bChoose = PlaceButton(this, QStringLiteral("..."), "bChoose", 280, 114, 26, 22);
    LFParam = PlaceLabel(this, captions[3], "LFParam", 80, 85, 80);
    edParams = PlaceEdit(this, "edParams", 165, 82, 140);
    Bevel3 = PlaceLine(this, "Bevel3", 70, 58);
    btnOK = PlaceButton(this, captions[4], "btnOK", 120, 12, 90, 26);
    btnCancel = PlaceButton(this, captions[5], "btnCancel", 215, 12, 90, 26);
    // OK ends the dialog itself, once the file is written.
    SetButtonModalResult(btnCancel, pm::cmCancel);
    SetCancelButton(btnCancel);
    SetDefaultButton(btnCancel);

    connect(bChoose, &QPushButton::clicked, this, &TPropForm3::bChooseOnClick);
    connect(btnOK, &QPushButton::clicked, this, &TPropForm3::btnOKOnClick);
    connect(btnCancel, &QPushButton::clicked, this, &TPropForm3::btnCancelOnClick);
}

void TPropForm3::FillFromFile(const QString& folder, const QString& name)
{
    setWindowTitle(qor::Translate("dlgPropShortcut", "Shortcut properties"));
    SetPlace(folder, name);
    m_newName.clear();
    qor::ShortcutFile shortcut;
    // A file that cannot be read leaves every field empty.
    qor::ReadShortcutFile(folder + name, &shortcut);
    // The type read is kept, and OK writes the file with it.
    LinkType = shortcut.type;
    // For APP and QOR shortcuts the name field shows only the name at the end of the object line,
    // so "C:\TOOLS\FIND.EXE" shows as "FIND.EXE"; other kinds show the whole line.
    const bool program = shortcut.kind() == qor::ShortcutType::APP || shortcut.kind() == qor::ShortcutType::QOR;
    edName->setText(program ? NameOf(shortcut.objectName) : shortcut.objectName);
    edPath->setText(shortcut.workFolder);
    edParams->setText(shortcut.parameters);
    SetDefaultButton(btnCancel);
}

void TPropForm3::NameNewFile(const QString& folder, const QString& name)
{
    m_newName = name;
    // Numbered names come from ShortcutFileName(name, n); the search for a free one starts at 1,
    // and the base name stays in m_newName for the write on OK.
    const auto numbered = [&](int64_t n) { return ShortcutFileName(name, n); };
    SetPlace(folder, numbered(FirstFreeNumber(folder, numbered, 1)));
}

void TPropForm3::SetPlace(const QString& folder, const QString& name)
{
    // The labels show the names; the file is the one listed, byte for byte.
    m_folder = folder;
    m_name = name;
    LName->setText(os2::ShownName(name));
    LDir->setText(os2::ShownName(folder));
}

void TPropForm3::showEvent(QShowEvent* event)
{
    PropForm3OnShow();
    pm::TForm::showEvent(event);
}

void TPropForm3::PropForm3OnShow()
{
    // Colour and icon are read on every show, so they follow the main window's current item;
    // update repaints the box with the new icon.
    pm::SetColor(this, MainWindowColor());
    ItemIcon = CurrentItemIcon();
    pBox->update();
}

void TPropForm3::pBoxOnPaint(pm::TCanvas& canvas)
{
    // The icon is drawn on the strip's brush colour.
    PaintItemIcon(canvas, pBox, Shape1->BrushColor(), ItemIcon);
}

void TPropForm3::bChooseOnClick()
{
    // The file dialog starts from the path field's text, and a chosen file replaces it.
    const QString chosen = qor::ExecOpenDialog(qor::Translate("qpOpenFile", "Открытие файла"), edPath->text(),
                                               qor::Translate("Vx3Str35", "All files") + QStringLiteral(" (*.*)|"));
    if (!chosen.isEmpty())
        edPath->setText(chosen);
}

void TPropForm3::btnOKOnClick()
{
    qor::ShortcutFile shortcut;
    shortcut.type = LinkType;
    // The object line is built from the type, the path field and the name field together, so the
    // path field feeds both the object and the working folder.
    shortcut.objectName = ShortcutObjectLine(LinkType, edPath->text(), edName->text());
    shortcut.workFolder = edPath->text();
    shortcut.parameters = edParams->text();
    const QString folder = m_folder;
    os2::APIRET rc = os2::NO_ERROR;
    if (CreatesNew()) {
        QString made;
        // A new shortcut gets its free number when written; the name made is recorded and shown,
        // and the error message below uses it.
        rc = CreateNumberedShortcut(folder, m_newName, shortcut, &made);
        SetPlace(folder, made);
    } else {
        rc = qor::WriteShortcutFile(folder + m_name, shortcut);
    }
    if (rc != os2::NO_ERROR) {
        // The dialog stays open with what was typed.
        const QString crLf = QStringLiteral("\r\n");
        // The message names the file and the error code; it is shown only when a main window
        // exists.
        const QString text = qor::Translate("dlgErrorOnShortcutWrite", "Не удается записать ярлык.") + crLf
            + os2::ShownName(folder + m_name) + crLf + qor::Translate("dlgErrorCode", "Код ошибки:") + u' ' + QString::number(rc);
        if (MainForm) {
            const QImage glyph = MainForm->bProperties->Glyph();
            MainForm->ExecMsgDlgMainColor(text, qor::Translate("dlgError", "Ошибка"), &glyph);
        }
        return;
    }
    m_newName.clear();
    // btnOK has no modal result of its own, so success sets cmOk here.
    SetModalResult(pm::cmOk);
    ActivateMainWindow();
}

void TPropForm3::btnCancelOnClick()
{
    // Cancel also brings the main window to the front after setting its result.
    SetModalResult(pm::cmCancel);
    ActivateMainWindow();
}

} // namespace brenvik
