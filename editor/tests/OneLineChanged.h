#pragma once
// A real file opened as the editor opens it, one line changed, saved: whether every other
// line kept its bytes. For a test over a fixed sample of files and a benchmark over the
// machine's own.

#include "editor/core/EditorModel.h"
#include "platform/os/Paths.h"

#include <QDir>
#include <QFile>

namespace editor::testing {

enum class TOneLineChanged {
    Kept,    // every line but the first as it was, the first as the window shows it
    Changed, // another line changed, or the first is not what the window showed
    Skipped, // not a regular file read whole, or a first line shown in pieces
};

namespace detail {
// Where the first line's line end starts (behind a UTF-8 mark), or the end.
inline qsizetype FirstLineEnd(const QByteArray& bytes)
{
    const qsizetype cr = bytes.indexOf('\r');
    const qsizetype lf = bytes.indexOf('\n');
    if (cr < 0 && lf < 0)
        return bytes.size();
    return cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
}
} // namespace detail

// `sourceHost` copied into `folderHost` and worked on there; at most `limit` bytes.
inline TOneLineChanged ChangeOneLine(const QString& sourceHost, const QString& folderHost, qint64 limit = 4 << 20)
{
    QFile source(sourceHost);
    if (source.size() > limit || !source.open(QIODevice::ReadOnly))
        return TOneLineChanged::Skipped;
    const QByteArray original = source.readAll();
    if (original.size() != source.size())
        return TOneLineChanged::Skipped;
    const QString copy = QDir(folderHost).filePath(QStringLiteral("copy"));
    QFile::remove(copy);
    {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(original) != original.size())
            return TOneLineChanged::Skipped;
    }
    TEditorModel model;
    if (!model.LoadFromFile(os2::FromHostPath(copy)))
        return TOneLineChanged::Skipped;
    const QString first = model.GetLineText(1);
    if (first.size() >= MaxLineLength - 8) // perhaps the first of its pieces
        return TOneLineChanged::Skipped;
    model.ReplaceLine(1, first + u'Z');
    if (!model.Save())
        return TOneLineChanged::Changed;
    QFile saved(copy);
    if (!saved.open(QIODevice::ReadOnly))
        return TOneLineChanged::Changed;
    const QByteArray bytes = saved.readAll();
    const QByteArray mark = os2::EncodingPreamble(model.Encoding);
    const QByteArray line = mark + os2::EncodeText(first + u'Z', model.Encoding);
    const qsizetype was = detail::FirstLineEnd(original);
    const qsizetype is = detail::FirstLineEnd(bytes);
    return bytes.left(is) == line && bytes.mid(is) == original.mid(was) ? TOneLineChanged::Kept
                                                                         : TOneLineChanged::Changed;
}

} // namespace editor::testing
