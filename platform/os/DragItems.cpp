/*
 * Carries one dragged path between processes in named shared memory: CreateDragItemsBlock writes
 * the block, ReleaseDragItemsBlock gives it back, and a receiver calls ReadDragItemsBlock with the
 * drag's source name, which reads through ReadDragItemsPath and then frees its access.
 */
#include "platform/os/DragItems.h"

#include "platform/os/SharedMemory.h"

#include <QByteArray>

#include <cstring>

namespace os2 {

QString SharedMemPrefix()
{
    return QStringLiteral("\\SHAREMEM\\");
}

QString DragItemsBlockName()
{
    return QStringLiteral("DragDrop_ItemsInfo");
}

QString DragItemsTypeText()
{
    return QStringLiteral("File or Folder to Copy");
}

APIRET CreateDragItemsBlock(const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    // The length travels in one byte, so 255 is the most it can say.
    if (bytes.size() > 255)
        return ERROR_FILENAME_EXCED_RANGE;
    void* base = nullptr;
    const APIRET rc = DosAllocSharedMem(&base, SharedMemPrefix() + DragItemsBlockName(), ULONG(5 + bytes.size()),
                                        PAG_COMMIT | PAG_READ | PAG_WRITE);
    if (rc != NO_ERROR)
        return rc;
    auto* p = static_cast<unsigned char*>(base);
    // Item count 1 in four bytes, least significant first.
    p[0] = 1;
    p[1] = p[2] = p[3] = 0;
    p[4] = uchar(bytes.size());
    // For "C:\a", byte 4 holds 4 and bytes 5..8 the path, with no terminating zero.
    memcpy(p + 5, bytes.constData(), size_t(bytes.size()));
    return NO_ERROR;
}

APIRET ReleaseDragItemsBlock()
{
    return ReleaseNamedSharedMem(SharedMemPrefix() + DragItemsBlockName());
}

APIRET ReadDragItemsPath(const void* base, QString* path)
{
    unsigned char length = 0;
    APIRET rc = ReadSharedMem(base, 4, &length, 1);
    if (rc != NO_ERROR)
        return rc;
    QByteArray bytes(length, Qt::Uninitialized);
    rc = ReadSharedMem(base, 5, bytes.data(), length);
    if (rc != NO_ERROR)
        return rc;
    *path = QString::fromUtf8(bytes);
    return NO_ERROR;
}

APIRET ReadDragItemsBlock(const QString& sourceName, QString* path)
{
    void* base = nullptr;
    APIRET rc = DosGetNamedSharedMem(&base, SharedMemPrefix() + sourceName, PAG_READ);
    if (rc != NO_ERROR)
        return rc;
    rc = ReadDragItemsPath(base, path);
    // Freed whether or not the read succeeded.
    DosFreeMem(base);
    return rc;
}

} // namespace os2
