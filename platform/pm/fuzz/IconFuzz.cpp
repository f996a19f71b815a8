// Feeds arbitrary bytes to the suite's icon readers: bitmaps with their masks, PNG pictures
// (by Qt's PNG reader alone), each at most 256 pixels square.
// Run: ./qor fuzz (seeds from make-seeds.py), or qor_icon_fuzz -max_len=65536 CORPUS
#include "platform/pm/BitmapReader.h"
#include "platform/pm/PlainPictures.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QList<QImage>& pictures : {pm::ReadPlainIcon(bytes), pm::ReadIcon(bytes)}) {
        for (const QImage& image : pictures) {
            if (image.isNull() || image.width() > 256 || image.height() > 256)
                abort();
        }
    }
    return 0;
}
