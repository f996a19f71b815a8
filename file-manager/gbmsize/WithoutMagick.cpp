// The picture readers of a program that links no GraphicsMagick.
#include "file-manager/gbmsize/MagickPictures.h"

namespace gbmsize {

const TMagickCoders* LinkedMagickCoders()
{
    return nullptr;
}

} // namespace gbmsize
