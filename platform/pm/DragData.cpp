/*
 * Encodes a TDragData into the byte layout the header describes through the little-endian Writer,
 * decodes it back through the bounds-checked Reader, and puts it on a QMimeData under the suite's
 * MIME type together with any shared file list. ExecDrag stamps the sending window and process
 * before encoding and runs the Qt drag. On the receiving side TIncomingDrag makes a
 * TExternalDragObject as the drag enters; it takes the drag data when present (reading a
 * file-or-folder drag's path at once) or else the shared files, and its key state is refreshed on
 * every event.
 */
#include "platform/pm/DragData.h"

#include "platform/os/DragItems.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>


namespace pm {

namespace {

// First field of every encoding; the decoder refuses any other value.
constexpr uint32_t FormatVersion = 1;

class Writer {
public:
    // Least significant byte first, sizeof(T) bytes; going through uint64_t makes an int64_t of -1
    // eight 0xFF bytes.
    template <typename T> void number(T value)
    {
        for (size_t i = 0; i < sizeof(T); ++i)
            m_bytes.append(char(uint64_t(value) >> (8 * i)));
    }
    bool text(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        // A lone surrogate would come back altered: such a text is refused, never changed.
        if (utf8.size() > MaxDragText || QString::fromUtf8(utf8) != s)
            return false;
        number(uint16_t(utf8.size()));
        m_bytes.append(utf8);
        return true;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    // Fails without moving when fewer than sizeof(T) bytes remain; T(v) narrows back, restoring
    // negative values.
    template <typename T> bool number(T* value)
    {
        if (m_bytes.size() - m_pos < qsizetype(sizeof(T)))
            return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= uint64_t(uchar(m_bytes[m_pos + qsizetype(i)])) << (8 * i);
        m_pos += qsizetype(sizeof(T));
        *value = T(v);
        return true;
    }
    bool text(QString* s)
    {
        uint16_t length = 0;
        // The length is checked against the limit and the bytes left before any slicing.
        if (!number(&length) || length > MaxDragText || m_bytes.size() - m_pos < length)
            return false;
        const QByteArray utf8 = m_bytes.mid(m_pos, length);
        m_pos += length;
        *s = QString::fromUtf8(utf8);
        // Invalid UTF-8 would decode to replacement characters: refused.
        return s->toUtf8() == utf8;
    }
    // Used to refuse trailing bytes after the last item.
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    // Held by reference: the bytes must outlive the reader, as DecodeDragData's argument does.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// Bit n of the set stands for operation n; the doDefault bit maps to no action.
Qt::DropActions QtActions(uint32_t supported)
{
    Qt::DropActions actions;
    if (supported & (1u << doCopy))
        actions |= Qt::CopyAction;
    if (supported & (1u << doMove))
        actions |= Qt::MoveAction;
    if (supported & (1u << doLink))
        actions |= Qt::LinkAction;
    return actions;
}

Qt::DropAction QtAction(TDragOperation op)
{
    switch (op) {
    case doCopy:
        return Qt::CopyAction;
    case doMove:
        return Qt::MoveAction;
    case doLink:
        return Qt::LinkAction;
    default:
        return Qt::IgnoreAction; // Qt picks from the supported ones
    }
}

// effectiveWinId is the native window holding the control, so every control in one window gives
// the same value.
uint64_t WindowOf(const QWidget* control)
{
    return uint64_t(control->effectiveWinId());
}

} // namespace

QString DragMimeType()
{
    return QStringLiteral("application/x-qor-drag");
}

QByteArray EncodeDragData(const TDragData& data)
{
    // Checked before writing, as the count goes out as u32 and the decoder refuses more.
    if (data.Items.size() > MaxDragItems)
        return QByteArray();
    Writer w;
    w.number(FormatVersion);
    w.number(data.Kind);
    w.number(data.SupportedOps);
    w.number(uint32_t(data.DefaultOp));
    w.number(data.SourceWindow);
    w.number(data.SourceProcess);
    // A refused text aborts the whole encoding with an empty result.
    if (!w.text(data.Type))
        return QByteArray();
    w.number(uint32_t(data.Items.size()));
    for (const TDragItem& item : data.Items) {
        if (!w.text(item.ContainerName) || !w.text(item.SourceName) || !w.text(item.TargetName))
            return QByteArray();
    }
    return w.bytes();
}

bool DecodeDragData(const QByteArray& bytes, TDragData* data)
{
    Reader r(bytes);
    // Decoded into a local and copied out only on full success, so `data` stays unchanged on
    // failure.
    TDragData d;
    uint32_t version = 0;
    uint32_t op = 0;
    uint32_t count = 0;
    // Reads mirror the encoder's order and stop at the first failure; op above doLink is refused
    // so the cast below is valid.
    if (!r.number(&version) || version != FormatVersion || !r.number(&d.Kind) || !r.number(&d.SupportedOps)
        || !r.number(&op) || op > doLink || !r.number(&d.SourceWindow) || !r.number(&d.SourceProcess)
        || !r.text(&d.Type) || !r.number(&count) || count > uint32_t(MaxDragItems))
        return false;
    d.DefaultOp = TDragOperation(op);
    for (uint32_t i = 0; i < count; ++i) {
        TDragItem item;
        if (!r.text(&item.ContainerName) || !r.text(&item.SourceName) || !r.text(&item.TargetName))
            return false;
        d.Items.append(item);
    }
    if (!r.atEnd())
        return false;
    *data = d;
    return true;
}

bool DragDataOf(const QMimeData* mime, TDragData* data)
{
    return mime && mime->hasFormat(DragMimeType()) && DecodeDragData(mime->data(DragMimeType()), data);
}

TDragData FileOrFolderDrag()
{
    TDragData data;
    data.Kind = dkTypeText;
    data.Type = os2::DragItemsTypeText();
    data.Items = {TDragItem{QString(), os2::DragItemsBlockName(), QString()}};
    data.SupportedOps = 1u << doCopy;
    data.DefaultOp = doDefault;
    return data;
}

bool IsFileOrFolderDrag(const TDragData& data)
{
    return data.Kind == dkTypeText && data.Type == os2::DragItemsTypeText();
}

// Null when encoding fails, before any files are attached.
std::unique_ptr<QMimeData> DragMimeData(const TDragData& data, const QStringList& files)
{
    const QByteArray bytes = EncodeDragData(data);
    if (bytes.isEmpty())
        return nullptr;
    auto mime = std::make_unique<QMimeData>();
    mime->setData(DragMimeType(), bytes);
    if (!files.isEmpty())
        SetSharedFiles(mime.get(), files, false);
    return mime;
}

TDragEnd ExecDrag(QWidget* source, TDragData& data, const QStringList& files)
{
    // Stamped before encoding, since the encoding carries both fields.
    data.SourceWindow = WindowOf(source);
    data.SourceProcess = QCoreApplication::applicationPid();
    std::unique_ptr<QMimeData> mime = DragMimeData(data, files);
    if (!mime)
        return TDragEnd{};
    // Qt deletes the drag once it has ended, and the drag its data.
    QPointer<QDrag> drag = new QDrag(source);
    drag->setMimeData(mime.release());
    TDragEnd end;
    end.Started = true;
    end.Action = drag->exec(QtActions(data.SupportedOps), QtAction(data.DefaultOp));
    // The target is read only while the drag object still exists.
    if (drag)
        end.Target = drag->target();
    return end;
}

std::unique_ptr<TExternalDragObject> TExternalDragObject::Entering(const QMimeData* mime)
{
    TDragData data;
    // The suite's drag data wins over shared files when a drag carries both.
    if (DragDataOf(mime, &data))
        return std::make_unique<TExternalDragObject>(data);
    TSharedFiles files;
    if (SharedFilesOf(mime, &files))
        return std::make_unique<TExternalDragObject>(files);
    return nullptr;
}

TExternalDragObject::TExternalDragObject(const TSharedFiles& files, QObject* parent)
    : QObject(parent), m_carriesFiles(true), m_files(files)
{
}

TExternalDragObject::TExternalDragObject(const TDragData& data, QObject* parent) : QObject(parent), m_data(data)
{
    // Read at construction, that is as the drag enters, while the sender's block still exists.
    if (IsFileOrFolderDrag(m_data))
        m_pathResult = os2::ReadDragItemsBlock(m_data.SourceName(), &m_path);
}

os2::APIRET TExternalDragObject::DraggedPath(QString* path) const
{
    if (m_pathResult == os2::NO_ERROR)
        *path = m_path;
    return m_pathResult;
}

bool TExternalDragObject::StartedBy(const QWidget* control) const
{
    // Both must match: a window id alone does not tell this process from another.
    return control && m_data.SourceProcess == QCoreApplication::applicationPid()
           && m_data.SourceWindow == WindowOf(control);
}

QObject* TIncomingDrag::Source(QDropEvent* event)
{
    // Made only at DragEnter; later events reuse it, and a drag without drag data or files leaves
    // it null.
    if (event->type() == QEvent::DragEnter)
        m_object = TExternalDragObject::Entering(event->mimeData());
    if (!m_object)
        return event->source();
    m_object->SetKeyState(ShiftStateOf(event->modifiers()));
    return m_object.get();
}

} // namespace pm
