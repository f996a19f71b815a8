#pragma once
// The library's colour dialog: the linked colour dialog built from the library's form
// data, without a font of its own and without border icons.

#include "dialogs-library/QorShortString.h"

#include "linked-dialogs/QORColorDlg.h"

#include <cstdint>

namespace qordlgs {

class TColorForm : public qor::TQORColorDlg {
    Q_OBJECT
public:
    TColorForm();

    // Sets the border style and creates the components.
    void ColorFormOnCreate();
};

// The running dialog while the export shows it.
extern TColorForm* ColorForm;

// True after OK, with *Color the colour picked; false otherwise, *Color untouched.
bool ColorDialog(uint32_t* Color);

// The binary form of ordinal 5: the address of the caller's colour; 1 after OK, else 0.
using FnQORCOLORDIALOG = uint8_t (*)(uint32_t* Color);

} // namespace qordlgs

extern "C" {
// Ordinal 5.
uint8_t QORCOLORDIALOG(uint32_t* Color);
}
