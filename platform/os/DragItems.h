#pragma once
// The drag item block: how a dragged file's path travels between the suite's programs.
// Named shared memory "\SHAREMEM\" + "DragDrop_ItemsInfo" of exactly 5 + L bytes: a 32-bit
// item count (least significant byte first, always 1), the path's length L (0..255) in one
// byte, and the path's L bytes with no terminating zero.

#include "platform/os/Os2Types.h"

#include <QString>

namespace os2 {

QString SharedMemPrefix();        // "\SHAREMEM\"
QString DragItemsBlockName();     // "DragDrop_ItemsInfo", the source name a drag carries
QString DragItemsTypeText();      // "File or Folder to Copy"

// Creates the block for a drag of `path`. ERROR_FILENAME_EXCED_RANGE for a path of more than
// 255 bytes; ERROR_ALREADY_EXISTS while a live drag holds the block.
APIRET CreateDragItemsBlock(const QString& path);
// The sender's end of a drag: gives back every access this process holds to the block.
APIRET ReleaseDragItemsBlock();

// The first path of a block this process holds (opened or created). ERROR_INVALID_DATA when
// the block is shorter than its length byte says.
APIRET ReadDragItemsPath(const void* base, QString* path);
// Opens the block named by a drag's source name, reads its first path and gives the access back.
APIRET ReadDragItemsBlock(const QString& sourceName, QString* path);

} // namespace os2
