// Feeds arbitrary bytes to the suite's bitmap readers, as a file a user or another program put
// somewhere reaches them. Each picture they give is within the readers' limit, and the same
// bytes give the same picture again.
// Run: ./qor fuzz (seeds from make-seeds.py), or qor_bitmap_fuzz -max_len=65536 CORPUS
#include "platform/pm/BitmapReader.h"
#include "platform/pm/PlainPictures.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage image = pm::ReadBitmap(bytes);
    if (!image.isNull() && (pm::PictureTooLarge(image.width(), image.height()) || image != pm::ReadBitmap(bytes)))
        abort();
    const QImage plain = pm::ReadPlainBitmap(bytes);
    if (!plain.isNull() && pm::PictureTooLarge(plain.width(), plain.height()))
        abort();
    (void)pm::BitmapCutShort(bytes);
    return 0;
}
