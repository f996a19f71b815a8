/*
 * Builds a modal font chooser with a list of fixed-pitch families, a size box, a sample and OK and
 * Cancel buttons. Picking a family calls FaceChosen, which refills the sizes and then calls
 * UpdateSample. Picking a size calls UpdateSample directly. UpdateSample enables OK and sets the
 * sample's font only while both a face and a positive size are in hand. Execute runs the modal
 * loop and reads the choice back through FaceName and PointSize.
 */
#include "editor/frame/FontDialog.h"

#include "platform/pm/MessageBox.h"
#include "platform/pm/PmFonts.h"
#include "settings/Translate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

TFontDialog::TFontDialog(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    SetBorderStyle(pm::bsDialog);
    SetBorderIcons(pm::biSystemMenu);

    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* nameColumn = new QVBoxLayout;
    auto* nameLabel = new QLabel(qor::Translate("edFontName", "Шрифт:"), this);
    nameColumn->addWidget(nameLabel);
    NameList = new QListWidget(this);
    NameList->setObjectName(QStringLiteral("NameList"));
    nameLabel->setBuddy(NameList);
    // A list is not named by its buddy: named by the label's text.
    NameList->setAccessibleName(nameLabel->text());
    // The text font is drawn on character cells: only this machine's fixed-pitch families.
    for (const pm::TFontFamily& family : pm::FontFamilies())
        if (family.FixedPitch)
            NameList->addItem(family.Name);
    nameColumn->addWidget(NameList);
    lists->addLayout(nameColumn, 1);
    auto* sizeColumn = new QVBoxLayout;
    auto* sizeLabel = new QLabel(qor::Translate("edFontSize", "Размер:"), this);
    sizeColumn->addWidget(sizeLabel);
    SizeBox = new QComboBox(this);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    // Named by its label, not read as the size it holds.
    sizeLabel->setBuddy(SizeBox);
    sizeColumn->addWidget(SizeBox);
    sizeColumn->addStretch();
    lists->addLayout(sizeColumn);
    layout->addLayout(lists);

    Sample = new QLabel(QStringLiteral("abcdABCD"), this);
    Sample->setObjectName(QStringLiteral("Sample"));
    Sample->setMinimumHeight(48);
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Sample);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(pm::MnemonicText(QStringLiteral("~OK")), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(pm::MnemonicText(QStringLiteral("~Cancel")), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // These are the results that ShowModal returns and Execute compares against.
    SetButtonModalResult(OKButton, pm::cmOk);
    SetButtonModalResult(CancelButton, pm::cmCancel);
    SetDefaultButton(OKButton);
    SetCancelButton(CancelButton);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    // Currently selected rows and the combo are read back live, so the dialog keeps no copy of the
    // choice.
    connect(NameList, &QListWidget::currentRowChanged, this, [this] {
        // The family in hand is the one chosen: shown selected, not by the focus frame alone.
        if (QListWidgetItem* current = NameList->currentItem())
            current->setSelected(true);
        FaceChosen();
    });
    // This also fires when FaceChosen clears the box and adds its first size, so the sample
    // follows every refill.
    connect(SizeBox, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    // Nothing is chosen until a family is picked, because the dialog is not preset.
    OKButton->setEnabled(false);
}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    // Even after OK, an empty face or a size of 0 gives false.
    return ShowModal() == pm::cmOk && !FaceName().isEmpty() && PointSize() > 0;
}

QString TFontDialog::FaceName() const
{
    const QListWidgetItem* item = NameList->currentItem();
    return item ? item->text() : QString();
}

int TFontDialog::PointSize() const
{
    // toInt gives 0 for empty or non-numeric text, so 0 stands for no size chosen.
    return SizeBox->currentText().toInt();
}

void TFontDialog::FaceChosen()
{
    // Clearing drops the previous family's sizes. A cleared box reads as size 0, which disables
    // OK.
    SizeBox->clear();
    for (const pm::TFontFamily& family : pm::FontFamilies())
        if (family.Name == FaceName())
            for (const int size : family.PointSizes)
                SizeBox->addItem(QString::number(size));
    // This is called explicitly because clearing an already empty box and adding no sizes emits no
    // index change, and OK must still be turned off then.
    UpdateSample();
}

void TFontDialog::UpdateSample()
{
    const bool chosen = !FaceName().isEmpty() && PointSize() > 0;
    OKButton->setEnabled(chosen);
    // With nothing chosen, the sample keeps the last font it was given.
    if (chosen)
        Sample->setFont(pm::PmFont(FaceName(), PointSize()));
}

} // namespace editor
