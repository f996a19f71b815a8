/*
 * Builds the question for a taken name: a label with the name, the box that applies the answer to
 * the other taken names, and four buttons. Each button closes the dialog with its own result, a
 * TAnswer value or cancel. The box's state stays on cbForAll for whoever showed the dialog.
 */
#include "file-manager/NameTakenDialog.h"

#include "platform/os/HostNames.h"
#include "platform/pm/MessageBox.h"
#include "settings/Translate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenvik {

TNameTakenDialog::TNameTakenDialog(QWidget* owner, const QString& name, int others) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("NameTakenForm"));
    setWindowTitle(qor::Translate("dlgNameTakenTitle", "Имя занято"));
    SetBorderStyle(pm::bsDialog);

    lQuestion = new QLabel(qor::Translate("dlgNameTaken", "В этой папке уже есть объект с именем:") + QStringLiteral("\n")
                               + os2::ShownName(name),
                           this);
    lQuestion->setObjectName(QStringLiteral("lQuestion"));
    lQuestion->setWordWrap(true);
    // The name can be selected with the mouse, so a long or odd name can be copied out of the
    // question.
    lQuestion->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cbForAll = new QCheckBox(pm::MnemonicText(qor::Translate("dlgNameTakenForAll", "Так же и для ~остальных (%1)").arg(others)), this);
    cbForAll->setObjectName(QStringLiteral("cbForAll"));
    // When others is 0 the box is hidden, because there is nothing more for it to apply to.
    cbForAll->setVisible(others > 0);

    // Each button gets its translated caption, where "~" marks the mnemonic letter, and the result
    // it ends the dialog with.
    const auto button = [this](const char* key, const char* caption, const char* objectName, int result) {
        auto* b = new QPushButton(pm::MnemonicText(qor::Translate(key, caption)), this);
        b->setObjectName(QLatin1String(objectName));
        SetButtonModalResult(b, result);
        return b;
    };
    bReplace = button("dlgNameTakenReplace", "~Заменить", "bReplace", Replace);
    bSkip = button("dlgNameTakenSkip", "~Пропустить", "bSkip", Skip);
    bKeepBoth = button("dlgNameTakenKeepBoth", "~Оставить оба", "bKeepBoth", KeepBoth);
    bCancel = button("dlgCancelButton", "Отмена", "bCancel", pm::cmCancel);
    SetDefaultButton(bKeepBoth);
    SetCancelButton(bCancel);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bReplace, bSkip, bKeepBoth, bCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lQuestion);
    layout->addWidget(cbForAll);
    layout->addLayout(buttons);
    // Keys walk the controls as they are read: the buttons, then the box.
    setTabOrder(bReplace, bSkip);
    setTabOrder(bSkip, bKeepBoth);
    setTabOrder(bKeepBoth, bCancel);
    setTabOrder(bCancel, cbForAll);
    // Focus starts on Keep both, the same button that Return presses.
    bKeepBoth->setFocus();
}

} // namespace brenvik
