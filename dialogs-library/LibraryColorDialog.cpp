/*
 * Runs the linked colour dialog in library form for ordinal 5. ColorDialog builds a fresh form and
 * publishes it in ColorForm for the run, and the export wraps the call in Guarded with 0 as its
 * answer.
 */
#include "dialogs-library/LibraryColorDialog.h"

#include "dialogs-library/Frame.h"

#include "settings/Translate.h"

#include <QScopeGuard>

#include <memory>

namespace qordlgs {

TColorForm* ColorForm = nullptr;

TColorForm::TColorForm() : qor::TQORColorDlg(nullptr, qor::TDialogBuild::Library)
{
    ColorFormOnCreate();
}

void TColorForm::ColorFormOnCreate()
{
    SetBorderStyle(pm::bsDialog);
    CreateComponents();
}

bool ColorDialog(uint32_t* Color)
{
    auto form = std::make_unique<TColorForm>();
    // Whatever ColorForm held before comes back when this function returns or throws, so a nested
    // run leaves the global as it found it.
    const auto restore = qScopeGuard([outer = ColorForm] { ColorForm = outer; });
    ColorForm = form.get();
    form->setWindowTitle(qor::Translate(QStringLiteral("dlgChooseColor"), QStringLiteral("Выберите цвет:")));
    // The pick stays local: *Color is written only after OK, and only through a non-null pointer.
    pm::TColor picked = 0;
    if (!qor::RunColorDlg(*form, picked))
        return false;
    if (Color)
        *Color = uint32_t(picked);
    return true;
}

} // namespace qordlgs

extern "C" uint8_t QORCOLORDIALOG(uint32_t* Color)
{
    return qordlgs::Guarded<uint8_t>(0, [&] { return uint8_t(qordlgs::ColorDialog(Color) ? 1 : 0); });
}
