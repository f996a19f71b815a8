#pragma once
// Drags between the windows and programs of the suite: the drag data one program hands
// another, its one encoding on a Qt drag (the private MIME type "application/x-qor-drag"),
// and the object a receiving control hands its drop handlers.
//
// Which of the two carries a dragged path. The file manager drags a file or folder as a
// drag of kind 4 with the type text "File or Folder to Copy" whose one item names, as its
// source name, the drag item block (platform/os/DragItems.h); the path itself is in the
// block only, written before the drag starts. The drag data never holds that path, and
// receivers (file manager, desktop, panel) get it only through
// `TExternalDragObject::DraggedPath`, read from the block named by the source name the
// drag carries. So there is one carrier of the path for each drop, and the drag and the
// block cannot disagree. Other programs of the suite rely on the block as it is; the drag
// data adds to it only what a drag between windows tells (kind, type text, names, the
// sending window and process).
//
// When the block is read. Under X11 the sender's drag is over as soon as it has sent the
// drop, before the receiver has handled it, and the sender then gives the block back: a
// read at the drop would find it gone. The receiver therefore reads the block as the drag
// enters its window (the sender is dragging then, so its block exists) and keeps the path
// with the drag object; the block does not change during a drag.
//
// The encoding, little-endian, with nothing after the last item:
//   u32 version (1), u32 kind, u32 supported operations, u32 default operation,
//   u64 sending window, i64 sending process, text type, u32 item count,
//   then per item the texts container name, source name, target name;
//   a text is a u16 byte count and that many bytes of UTF-8.
// The decoder takes exactly what the encoder writes (texts of at most MaxDragText bytes,
// at most MaxDragItems items, valid UTF-8), so a record decodes and encodes again byte
// for byte.

#include "platform/os/Os2Types.h"
#include "platform/pm/Mouse.h"
#include "platform/pm/SharedFiles.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QDropEvent;
class QMimeData;
class QWidget;

namespace pm {

// The kind of the suite's own drags: the type is given as text.
constexpr uint32_t dkTypeText = 4;

// Operations as the class library names them; a drag supports a set of them
// (`1u << doCopy` ...).
enum TDragOperation : uint32_t { doDefault = 0, doCopy = 1, doMove = 2, doLink = 3 };

constexpr int MaxDragText = 1024; // bytes of UTF-8 in one text
constexpr int MaxDragItems = 255;

struct TDragItem {
    QString ContainerName; // the folder the item lies in, empty when none
    QString SourceName;    // the item's name there
    QString TargetName;    // the name proposed at the target, empty when none
    friend bool operator==(const TDragItem&, const TDragItem&) = default;
};

struct TDragData {
    uint32_t Kind = 0;
    QString Type;
    QList<TDragItem> Items;
    uint32_t SupportedOps = 0;
    TDragOperation DefaultOp = doDefault;
    // Stamped by ExecDrag: the native window of the dragging control, and its process.
    uint64_t SourceWindow = 0;
    int64_t SourceProcess = 0;

    // The first item's source name; empty without items.
    QString SourceName() const { return Items.isEmpty() ? QString() : Items.first().SourceName; }
    // Nothing was filled in: no drag starts from such data.
    bool IsEmpty() const { return Kind == 0 && Type.isEmpty() && Items.isEmpty(); }
    friend bool operator==(const TDragData&, const TDragData&) = default;
};

QString DragMimeType(); // "application/x-qor-drag"

// Empty when a text is too long or does not survive UTF-8, or there are too many items.
QByteArray EncodeDragData(const TDragData& data);
// False for anything but an encoding of a record; `data` is then unchanged.
bool DecodeDragData(const QByteArray& bytes, TDragData* data);
// The drag data of a Qt drag: false when it carries none or carries it damaged.
bool DragDataOf(const QMimeData* mime, TDragData* data);

// The file manager's drag of a file or folder: kind 4, "File or Folder to Copy", one item
// named by the drag item block, copy only, the platform's default operation.
TDragData FileOrFolderDrag();
// The test every receiver of such a drag applies: kind 4 and exactly that type text.
bool IsFileOrFolderDrag(const TDragData& data);

// How a drag started with ExecDrag ended.
struct TDragEnd {
    bool Started = false;                  // false: the data could not be encoded, no drag
    Qt::DropAction Action = Qt::IgnoreAction;
    QObject* Target = nullptr;             // the receiving widget when it is in this process
};
// What a drag of `data` carries: the drag data, and `files` (OS/2 paths) in the forms other
// programs take (SharedFiles.h) when there are any. Null when the data cannot be encoded.
std::unique_ptr<QMimeData> DragMimeData(const TDragData& data, const QStringList& files = {});
// Stamps `data` with the window and process of `source`, then runs a drag of it, offering
// `files` to other programs too, until it ends (offscreen that is at once, with no action).
TDragEnd ExecDrag(QWidget* source, TDragData& data, const QStringList& files = {});

// What a receiving window hands its drag-over and drop handlers as the source of a drag
// that carries drag data: the class library's object for drags between windows and
// programs. It is made as the drag enters the window and lives until it leaves or drops.
class TExternalDragObject : public QObject {
    Q_OBJECT
public:
    // The object for a drag that enters a window: one with the drag data, else one with the
    // files another program drags (empty drag data); null when the drag carries neither.
    static std::unique_ptr<TExternalDragObject> Entering(const QMimeData* mime);
    // Reads the dragged path of a file-or-folder drag from its block now (see above).
    explicit TExternalDragObject(const TDragData& data, QObject* parent = nullptr);
    // Another program's drag of files, read as it enters.
    explicit TExternalDragObject(const TSharedFiles& files, QObject* parent = nullptr);

    const TDragData& DragData() const { return m_data; }
    // The dragged path of a file-or-folder drag, read from the block its source name names
    // when the drag entered; this process's access to the block was given back at once.
    // ERROR_INVALID_DATA for any other drag, else what os2::ReadDragItemsBlock gave
    // (ERROR_FILE_NOT_FOUND when no block of that name existed).
    os2::APIRET DraggedPath(QString* path) const;
    // Shift, Ctrl and Alt as they were at the last drag event; in a drop handler, at the drop.
    TShiftState KeyState() const { return m_keys; }
    void SetKeyState(TShiftState keys) { m_keys = keys; }
    // Whether the drag was started from the window that holds `control`, in this process.
    bool StartedBy(const QWidget* control) const;
    // Another program's files: true only for a drag without the suite's drag data.
    bool CarriesFiles() const { return m_carriesFiles; }
    const TSharedFiles& Files() const { return m_files; }

private:
    TDragData m_data;
    bool m_carriesFiles = false;
    TSharedFiles m_files;
    TShiftState m_keys = 0;
    os2::APIRET m_pathResult = os2::ERROR_INVALID_DATA;
    QString m_path;
};

// The drag over one window, from its entry to its leave or drop, as the window's drag
// handlers see it (the file list, the desktop and the panel each keep one).
class TIncomingDrag {
public:
    // The source for the handlers of a Qt drag event on the window: the drag object when the
    // drag carries drag data (made as the drag enters, its keys taken from every event, so
    // at the drop from the drop), else the Qt source (null for another program's drag).
    QObject* Source(QDropEvent* event);
    // At the leave or the drop: the drag object, taken out first so that a handler that
    // opens a dialog may meet the next drag; null for other drags.
    std::unique_ptr<TExternalDragObject> Take() { return std::move(m_object); }

private:
    std::unique_ptr<TExternalDragObject> m_object;
};

} // namespace pm
