// The dialog units without the library around them: the test main already made the
// application the frame would otherwise make.
#include "dialogs-library/Frame.h"

namespace qordlgs {

void EnsureApplication()
{
}

} // namespace qordlgs
