/*
 * Builds the one-line prompt form by hand and runs it modally for ordinal 4. PromptDialog creates
 * a fresh form, publishes it in PromptForm for the run, presets the caption, label and default
 * text, and returns whatever the edit field holds once the form has closed. The export writes that
 * text into the caller's buffer, whole or not at all as its answer.
 */
#include "dialogs-library/LibraryPrompt.h"

#include "dialogs-library/Components.h"
#include "dialogs-library/Frame.h"

#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

namespace qordlgs {

using namespace dialogs;

TPromptForm* PromptForm = nullptr;

TPromptForm::TPromptForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("PromptForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("PromptForm"));
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    pm::SetColor(this, pm::clDlgWindow);
    SetClientSize(292, 105);

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    pm::SetWindowPos(Label1, 8, 83, 28, 14);
    pm::SetColor(Label1, pm::clDlgWindow);

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    pm::SetWindowPos(bOK, 120, 14, 80, 26);
    // OK is the default button and Cancel the cancel button, each wired to its own click handler
    // below.
    SetDefaultButton(bOK);
    connect(bOK, &QPushButton::clicked, this, [this] { bOKOnClick(); });

    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    pm::SetWindowPos(bCancel, 205, 14, 80, 26);
    SetCancelButton(bCancel);
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelOnClick(); });

    edResult = new QLineEdit(this);
    edResult->setObjectName(QStringLiteral("edResult"));
    pm::SetWindowPos(edResult, 9, 50, 275, 20);
    // A screen reader names the field by the prompt above it.
    Label1->setBuddy(edResult);

    setTabOrder(bOK, bCancel);
    setTabOrder(bCancel, edResult);
    PromptFormOnCreate();
}

void TPromptForm::PromptFormOnCreate()
{
    SetBorderStyle(pm::bsStealthDlg);
    bOK->setText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")));
    bCancel->setText(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")));
}

void TPromptForm::bOKOnClick()
{
    // OK only closes: the field keeps the typed or default text, and that text becomes the answer.
    close();
}

void TPromptForm::bCancelOnClick()
{
    // Clearing the field before closing is the only thing that sets Cancel apart from OK, since
    // PromptDialog reads the field alone.
    edResult->clear();
    close();
}

QString PromptDialog(const QString& Prompt, const QString& Caption, const QString& Default)
{
    auto form = std::make_unique<TPromptForm>();
    const auto restore = qScopeGuard([outer = PromptForm] { PromptForm = outer; });
    PromptForm = form.get();
    form->setWindowTitle(Caption);
    form->Label1->setText(Prompt);
    // The label is sized after its text is set, so its width follows the prompt given.
    AutoSizeLabel(form->Label1);
    form->edResult->setText(Default);
    form->edResult->setFocus();
    // How the run ended is not asked: the field alone decides the answer.
    form->ShowModal();
    return form->edResult->text();
}

} // namespace qordlgs

extern "C" QorShortString* QORPROMPTDIALOG(const QorShortString* Prompt, const QorShortString* Caption,
                                           const QorShortString* Default, QorShortString* Result)
{
    // whole starts as Result, so the buffer is what comes back unless ToShortWhole returns
    // something else for a text that did not fit.
    QorShortString* whole = Result;
    const bool answered = qordlgs::Guarded(false, [&] {
        const QString text = qordlgs::PromptDialog(qordlgs::FromShort(Prompt), qordlgs::FromShort(Caption),
                                                   qordlgs::FromShort(Default));
        if (Result)
            whole = qordlgs::ToShortWhole(text, Result);
        return true;
    });
    // When the guarded call fails, the buffer is emptied and still returned, so the caller reads
    // "" as from a cancelled prompt.
    if (!answered && Result)
        Result->Length = 0;
    return whole;
}
