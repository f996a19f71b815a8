/*
 * Lays out one label per given width side by side, each spanning the bar's full height. The widths
 * are kept, so every layout starts again from them. The layout is redone on each resize and
 * whenever the last panel's text changes, because only that panel's width depends on its text.
 */
#include "file-manager/StatusBar.h"

namespace brenvik {

TStatusBar::TStatusBar(const QVector<int>& widths, QWidget* parent) : QFrame(parent), m_widths(widths)
{
    for (int i = 0; i < widths.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(3);
        m_panels.append(panel);
    }
    layoutPanels();
}

TStatusBar::~TStatusBar() = default;

QString TStatusBar::PanelText(int index) const
{
    const QLabel* panel = Panel(index);
    return panel ? panel->text() : QString();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    if (QLabel* panel = Panel(index)) {
        panel->setText(text);
        // Only the last panel's text can change the layout, since its needed width is what may
        // make the first panel shrink.
        if (index == m_panels.size() - 1)
            layoutPanels();
    }
}

void TStatusBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutPanels();
}

void TStatusBar::layoutPanels()
{
    QVector<int> widths = m_widths;
    if (m_panels.size() >= 2) {
        int fixed = 0;
        for (int i = 0; i < m_panels.size() - 1; ++i)
            fixed += widths[i];
        // Example: widths {200, 100, 0}, bar 500 wide, last text needs 250. Then fixed is 300, the
        // room left is 200 and shortBy is 50. The first panel loses min(50, 200 - 66) = 50 and
        // becomes 150. It never loses more than enough to keep a third of its width.
        const int shortBy = m_panels.back()->sizeHint().width() - (width() - fixed);
        if (shortBy > 0)
            widths[0] -= std::min(shortBy, widths[0] - widths[0] / 3);
    }
    int left = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        const bool last = i == m_panels.size() - 1;
        // The last panel takes whatever is left of the bar, clamped at 0 when the others already
        // overflow it.
        const int w = last ? std::max(0, width() - left) : widths[i];
        m_panels[i]->setGeometry(left, 0, w, height());
        left += w;
    }
}

} // namespace brenvik
