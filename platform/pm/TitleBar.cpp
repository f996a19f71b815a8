#include "platform/pm/TitleBar.h"

#include "platform/pm/StartPreload.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRawFont>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace pm {

namespace {

// Window managers draw titles larger than the text of dialogs: a third larger, in bold.
constexpr qreal TitleScale = 4.0 / 3.0;

quint16 bigEndian16(const QByteArray& table, qsizetype at)
{
    return quint16(quint8(table.at(at)) << 8 | quint8(table.at(at + 1)));
}

// The title font is measured at the application font's own size, bold, and scaled: a window
// with bold text already draws with that font, where the larger one would be loaded for this
// measure alone (its own match in the font configuration, its glyphs and shaping tables),
// the dearest step of a small window's start. Advances scale with the size; each part is
// rounded as it would be at the larger size.
//
// The title's advance comes from the face's own table of advances, each glyph's rounded to
// whole pixels as when drawn: measuring the text would load and hint every glyph of a title
// this program never draws, and build the face's shaping tables.
// Made once for the application's font, again only when that font changes; let go with
// the application object, whose font cache it holds.
struct Measure {
    QFont base;
    QFontMetricsF metrics;
    QRawFont face;
    QByteArray advances; // the face's "hmtx" table: an advance and a side bearing a glyph
    qsizetype entries = 0; // glyphs past the last entry share its advance
    qreal unitScale = 0;   // pixels at the larger size of one unit of the face's design

    // The title's advance; -1 when the face has no table of advances, is not a bold face, or
    // lacks one of the title's glyphs (which another face then draws).
    int tableAdvance(const QString& title) const
    {
        if (entries <= 0)
            return -1;
        int advance = 0;
        for (const quint32 glyph : face.glyphIndexesForString(title)) {
            if (glyph == 0)
                return -1;
            advance += qRound(bigEndian16(advances, 4 * std::min<qsizetype>(glyph, entries - 1)) * unitScale);
        }
        return advance;
    }
};
std::optional<Measure> measure;

void forgetMeasure()
{
    measure.reset();
}

const Measure& titleMeasure()
{
    const QFont base = QApplication::font();
    if (!measure)
        qAddPostRoutine(forgetMeasure);
    if (!measure || measure->base != base) {
        // The first measure may be the program's first look at its fonts: the configuration
        // read while it started is waited for, not read a second time beside it.
        FinishFontPreload();
        QFont font = base;
        font.setBold(true);
        Measure m{base, QFontMetricsF(font), QRawFont::fromFont(font), {}, 0, 0};
        // A face that is not bold itself is made bold as it is drawn, wider than its table says.
        const QByteArray weights = m.face.isValid() ? m.face.fontTable("OS/2") : QByteArray();
        const bool boldFace = weights.size() >= 6 && bigEndian16(weights, 4) >= QFont::DemiBold;
        if (boldFace && m.face.unitsPerEm() > 0) {
            const QByteArray header = m.face.fontTable("hhea");
            m.advances = m.face.fontTable("hmtx");
            if (header.size() >= 36)
                m.entries = std::min<qsizetype>(bigEndian16(header, 34), m.advances.size() / 4);
            m.unitScale = m.face.pixelSize() * TitleScale / m.face.unitsPerEm();
        }
        measure.emplace(std::move(m));
    }
    return *measure;
}

int scaled(qreal length)
{
    return qRound(length * TitleScale);
}

} // namespace

int TitleBarWidth(const QWidget* window)
{
    const Qt::WindowFlags f = window->windowFlags();
    const bool titleBar = !(f & Qt::FramelessWindowHint) && (!(f & Qt::CustomizeWindowHint) || (f & Qt::WindowTitleHint));
    if (!titleBar || window->windowTitle().isEmpty())
        return 0;
    const Measure& m = titleMeasure();
    const QFontMetricsF& fm = m.metrics;
    // The frame's picture and each of its buttons take a square of the bar's height.
    const int square = scaled(fm.height()) + 6;
    int squares = 1;
    for (const Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        squares += (f & button) ? 1 : 0;
    int title = m.tableAdvance(window->windowTitle());
    if (title < 0)
        title = scaled(fm.horizontalAdvance(window->windowTitle()));
    return title + squares * square + 2 * scaled(fm.averageCharWidth());
}

} // namespace pm
