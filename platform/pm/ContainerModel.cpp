/*
 * Keeps a container window's records as a flat Qt list model and paints each one through a
 * delegate. Records come from a pool of fixed-size blocks: alloc hands one out, insertAt,
 * removeAt, removeRows and removeAll place and take them in m_rows, and free gives back only this
 * model's records that are not inserted. Each inserted record carries its row in m_row, but only
 * rows below m_validBelow are trusted; every edit lowers that mark and rowOf renumbers lazily.
 * Between suspend and resume no per-row signals go out, and views see one reset. The delegate asks
 * the container for a record's geometry and draws picture, caption, fields and emphasis marks in
 * turn.
 */
#include "platform/pm/ContainerModel.h"

#include "platform/pm/IconHandles.h"
#include "platform/pm/SysColors.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <new>

namespace pm {

namespace {

// Line breaks of a caption as the painter takes them.
QString captionText(const QString& caption)
{
    // CRLF pairs are replaced before lone CRs, so "a\r\nb" becomes "a\nb" with one break and not
    // two.
    QString t = caption;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

// The layout gives each line the full width; restStart remembers where line number maxLines
// begins, so that when more lines come out everything from there is joined and elided. Example:
// maxLines 2 and four laid-out lines keep the first line and make the second from the elided text
// of lines two to four.
QStringList WrapCaption(const QString& caption, const QFont& font, int width, int maxLines)
{
    QString text = captionText(caption);
    // QTextLayout forces a break at U+2028, so the caption's own line ends become forced breaks.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int restStart = -1;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Set only once, on the line that would be the last one allowed; with maxLines 0 or less
        // it is never set.
        if (lines.size() == maxLines - 1 && restStart < 0)
            restStart = line.textStart();
        QString piece = text.mid(line.textStart(), line.textLength());
        // Trailing blanks and separators are cut so that a centred piece does not shift by their
        // width.
        while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back().isSpace()))
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    // maxLines 0 or less means no limit, so restStart is only read when it was set.
    if (maxLines > 0 && lines.size() > maxLines) {
        // What does not fit goes on the last line, cut short with an ellipsis.
        QString rest = text.mid(restStart);
        // Forced breaks become spaces so the remainder elides as a single line.
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        lines.resize(maxLines - 1);
        lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

namespace {

// Records made per block when the pool runs dry.
constexpr size_t RecordBlock = 256;

} // namespace

ContainerModel::~ContainerModel() = default;

// A flat list: any valid parent has no children.
int ContainerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

// at() gives null for an invalid index (row -1) or a row out of range, so those yield an empty
// QVariant; the delegate paints everything else itself.
QVariant ContainerModel::data(const QModelIndex& index, int role) const
{
    const ContainerRecord* r = at(index.row());
    if (!r)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return r->caption;
    return QVariant();
}

Qt::ItemFlags ContainerModel::flags(const QModelIndex& index) const
{
    // Rows are enabled only, never selectable or editable through Qt; out-of-range rows get no
    // flags.
    return at(index.row()) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// With the pool empty, a block of 256 records is made and its addresses pushed last-first, so
// pop_back hands out block[0], then block[1] and so on. The blocks own the storage until the model
// goes; m_model is stamped so free can tell this model's records.
ContainerRecord* ContainerModel::alloc()
{
    if (m_unused.empty()) {
        m_blocks.push_back(std::unique_ptr<ContainerRecord[]>(new ContainerRecord[RecordBlock]));
        ContainerRecord* block = m_blocks.back().get();
        for (size_t i = RecordBlock; i-- > 0;)
            m_unused.push_back(block + i);
    }
    ContainerRecord* r = m_unused.back();
    m_unused.pop_back();
    r->m_model = this;
    return r;
}

// Destroying and default-constructing in place keeps the storage in its block while dropping what
// the record held.
void ContainerModel::release(ContainerRecord* record)
{
    // As new for the next use; what it held (its caption, picture) goes now.
    record->~ContainerRecord();
    new (record) ContainerRecord;
    m_unused.push_back(record);
}

bool ContainerModel::free(ContainerRecord* record)
{
    // Null, foreign and still-inserted records are refused; a record must be removed before it is
    // freed.
    if (!record || record->m_model != this || record->m_inserted)
        return false;
    release(record);
    return true;
}

// Writes rows from the mark upward, so the cost is the number of rows at or after the lowest
// change; const with mutable members so rowOf can call it.
void ContainerModel::renumber() const
{
    for (size_t i = size_t(m_validBelow); i < m_rows.size(); ++i)
        m_rows[i]->m_row = int(i);
    m_validBelow = count();
}

// Fast path trusts the stored row when it lies below the mark and its slot holds this record.
// Example: with five rows all valid, an insert at row 0 drops the mark to 0; asking for the record
// that was at row 3 renumbers and returns 4.
int ContainerModel::rowOf(const ContainerRecord* record) const
{
    if (!record || !record->m_inserted)
        return -1;
    const int hint = record->m_row;
    if (hint >= 0 && hint < m_validBelow && m_rows[size_t(hint)] == record)
        return hint;
    renumber();
    const int row = record->m_row;
    // Checked again after renumbering so a record inserted elsewhere, whose row points at another
    // slot, gives -1.
    return row >= 0 && row < count() && m_rows[size_t(row)] == record ? row : -1;
}

// row must lie in 0..count(); the begin/end calls bracket the vector change so views see it as one
// inserted row.
void ContainerModel::insertAt(int row, ContainerRecord* record)
{
    record->m_inserted = true;
    record->m_row = row;
    if (!m_suspended)
        beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(m_rows.begin() + row, record);
    // An append while every row was valid keeps the mark just past it (five valid rows, insert at
    // 5: mark 6, no renumbering); any other insert shifts rows from `row` on, so the mark drops to
    // `row`.
    if (row == count() - 1 && m_validBelow == row)
        m_validBelow = row + 1;
    else
        m_validBelow = std::min(m_validBelow, row);
    if (!m_suspended)
        endInsertRows();
}

// The record leaves the list but stays allocated; the caller may insert it again or free it.
void ContainerModel::removeAt(int row)
{
    ContainerRecord* record = m_rows[size_t(row)];
    if (!m_suspended)
        beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    m_validBelow = std::min(m_validBelow, row);
    record->m_inserted = false;
    record->m_row = -1;
    if (!m_suspended)
        endRemoveRows();
}

// rows must be ascending and each once, as newRow's binary search and the one-pass compaction both
// rely on it.
void ContainerModel::removeRows(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    if (rows.size() == 1) {
        removeAt(rows.front());
        return;
    }
    // Each row kept moves up by the number of rows taken above it.
    const auto newRow = [&rows](int row) {
        // The count of taken rows below `row` is its shift. Example: taking {2,5}, row 4 becomes
        // 3, row 5 gives -1, row 7 becomes 5.
        const auto above = std::lower_bound(rows.cbegin(), rows.cend(), row);
        return above != rows.cend() && *above == row ? -1 : row - int(above - rows.cbegin());
    };
    // Persistent indexes are remapped between the two layout signals, from the old row numbers,
    // before the vector changes.
    if (!m_suspended) {
        emit layoutAboutToBeChanged();
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from) {
            const int row = newRow(i.row());
            to.append(row < 0 ? QModelIndex() : createIndex(row, i.column()));
        }
        changePersistentIndexList(from, to);
    }
    // One pass: each record kept moves to its place once.
    size_t kept = size_t(rows.front());
    auto taken = rows.cbegin();
    for (size_t i = kept; i < m_rows.size(); ++i) {
        if (taken != rows.cend() && int(i) == *taken) {
            m_rows[i]->m_inserted = false;
            m_rows[i]->m_row = -1;
            ++taken;
            continue;
        }
        m_rows[kept++] = m_rows[i];
    }
    m_rows.resize(kept);
    // Rows from the first one taken have moved, so the mark drops to it.
    m_validBelow = std::min(m_validBelow, rows.front());
    if (!m_suspended)
        emit layoutChanged();
}

// With free false the records stay allocated for the caller to reuse or free.
void ContainerModel::removeAll(bool free)
{
    if (m_rows.empty())
        return;
    if (!m_suspended)
        beginResetModel();
    std::vector<ContainerRecord*> rows = std::move(m_rows);
    // A moved-from vector is valid but unspecified, so it is cleared explicitly.
    m_rows.clear();
    m_validBelow = 0;
    for (ContainerRecord* record : rows) {
        record->m_inserted = false;
        record->m_row = -1;
        if (free)
            release(record);
    }
    if (!m_suspended)
        endResetModel();
}

void ContainerModel::changed(int row)
{
    if (!m_suspended) {
        // index() of a row out of range is invalid, so a bad row sends an invalid pair.
        const QModelIndex i = index(row);
        emit dataChanged(i, i);
    }
}

// Not counted: a second suspend is ignored and the first resume ends the reset.
void ContainerModel::suspend()
{
    if (m_suspended)
        return;
    m_suspended = true;
    beginResetModel();
}

void ContainerModel::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    endResetModel();
}

// --- painting --------------------------------------------------------------------------

QSize ContainerDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Every cell has the one size the container gives.
    return m_container->cell();
}

// Later steps draw over earlier ones: picture, in-use hatch, selection fill, caption, fields,
// cursor frame, target frame.
void ContainerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TContainer* c = m_container;
    const ContainerRecord* r = c->m_model->at(index.row());
    if (!r)
        return;
    const TContainer::Geometry g = c->RecordGeometry(r, option.rect);
    const uint32_t a = c->m_info.flWindowAttr;
    const uint32_t e = r->m_emphasis;

    if (!g.picture.isEmpty()) {
        QPixmap pic;
        // CA_DRAWBITMAP picks the record's bitmap; otherwise its icon is rendered at the picture
        // box's smaller side.
        if (a & CA_DRAWBITMAP)
            pic = r->bitmap;
        else
            pic = IconPixmap(r->icon, std::min(g.picture.width(), g.picture.height()));
        if (!pic.isNull()) {
            // Fitted with its aspect kept and centred. Example: a 32x16 picture in a 20x20 box is
            // drawn 20x10, 5 pixels down.
            const QSize s = pic.size().scaled(g.picture.size(), Qt::KeepAspectRatio).boundedTo(pic.size().expandedTo(g.picture.size()));
            const QRect target(g.picture.left() + (g.picture.width() - s.width()) / 2,
                               g.picture.top() + (g.picture.height() - s.height()) / 2, s.width(), s.height());
            painter->drawPixmap(target, pic);
        }
        if (e & CRA_INUSE)
            painter->fillRect(g.picture, QBrush(ToQColor(clBtnShadow), Qt::BDiagPattern));
    }

    const QPalette& pal = c->palette();
    QColor fg = pal.color(QPalette::Text);
    if (e & CRA_SELECTED) {
        // The selection fill reaches one pixel past each side of the text box.
        painter->fillRect(g.text.adjusted(-1, 0, 1, 0), ToQColor(clHighlight));
        fg = ToQColor(clHighlightText);
    } else if ((e & CRA_INUSE) && g.picture.isEmpty()) {
        painter->fillRect(g.text, QBrush(ToQColor(clBtnShadow), Qt::BDiagPattern));
    }
    painter->setPen(fg);
    painter->setFont(c->font());
    const bool icon = a & CV_ICON;
    const QString text = captionText(r->caption);
    const QFontMetrics fm(c->font());
    if (icon) {
        // Line by line, each whole within the caption's width: centred text wider than its
        // box would lose glyphs on both sides.
        const QStringList lines = WrapCaption(r->caption, c->font(), g.text.width(), std::max(1, g.text.height() / fm.height()));
        // The block of lines is centred vertically in the text box.
        QRect line(g.text.left(), g.text.top() + (g.text.height() - int(lines.size()) * fm.height()) / 2, g.text.width(),
                   fm.height());
        for (const QString& piece : lines) {
            painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, piece);
            line.translate(0, fm.height());
        }
    } else if (r->m_textWidth > g.text.width() + 2) {
        painter->drawText(g.text, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, g.text.width()));
    } else {
        painter->drawText(g.text, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // Stops at the shorter of the geometry's and the record's field lists.
    for (qsizetype i = 0; i < g.fields.size() && i < r->fields.size(); ++i) {
        painter->setPen(pal.color(QPalette::Text));
        painter->drawText(g.fields[i], Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(r->fields[i], Qt::ElideRight, g.fields[i].width()));
    }
    // The dotted cursor frame shows only while the container has focus.
    if ((e & CRA_CURSORED) && c->hasFocus()) {
        QPen pen(ToQColor(clWindowText));
        pen.setDashPattern({1, 1});
        painter->setPen(pen);
        painter->drawRect(g.text.adjusted(-1, -1, 0, 0));
    }
    if (e & CRA_TARGET) {
        painter->setPen(ToQColor(clWindowText));
        // The target frame lies two pixels outside the picture and caption together, or the
        // caption alone.
        painter->drawRect((g.picture.isEmpty() ? g.text : g.picture.united(g.text)).adjusted(-2, -2, 1, 1));
    }
}

} // namespace pm
