// Program starts: every program the window starts (items, tools, menus' entries, the
// copier, a new window) goes through RunIndependent as an independent session; a failed
// start is reported in the window's own message box when general.cfg asks for it.
//
// Not there yet: nothing is started.
#include "file-manager/MainForm.h"

namespace brenvik {

void TMainForm::RunIndependent(const QString&, const QString&, const QString&, bool) {}

void TMainForm::RunProgram(const QString&, const QString&, const QString&, bool) {}

uint16_t TMainForm::ExecMsgDlgMainColor(const QString&, const QString&)
{
    return 1;
}

} // namespace brenvik
