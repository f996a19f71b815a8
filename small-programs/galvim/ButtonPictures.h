#pragma once
// The pictures of the address book's six tool-bar buttons (shown again beside the hint
// fields of the settings dialog). Drawn in code; the lower-left pixel's colour is the
// transparent one, as for every button picture.

#include <QImage>

namespace galvim {

enum TButtonPicture { bpAdd, bpDelete, bpSave, bpDiscard, bpSettings, bpExit };

QImage ButtonPicture(TButtonPicture which);

} // namespace galvim
