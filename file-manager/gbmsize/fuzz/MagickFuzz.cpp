// Feeds arbitrary bytes to the converter's GraphicsMagick readers: the first byte names the
// kind (0 TGA, 1 TIFF, 2 PCX), the rest is the file. Only a file that begins as a picture of
// that kind reaches a decoder, and each picture is within the converter's limits.
// Run: ./qor fuzz (seeds from platform/pm/fuzz/make-seeds.py), or qor_magick_fuzz CORPUS
#include "file-manager/gbmsize/MagickPictures.h"
#include "file-manager/gbmsize/PictureConverter.h"

#include <cstdint>
#include <cstdlib>
#include <new>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kinds[] = {"TGA", "TIFF", "PCX"};
    const char* kind = kinds[data[0] % 3];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString why;
    try {
        const QImage image = gbmsize::MagickDecode(bytes, kind, &why);
        if (!image.isNull() && (!gbmsize::MagickKindHeld(bytes, kind) || gbmsize::TooLarge(image.width(), image.height())))
            abort();
    } catch (const std::bad_alloc&) {
        // Refused as too large for the memory allowed: the converter's own refusal.
    }
    return 0;
}
