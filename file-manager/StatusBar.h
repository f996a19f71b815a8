#pragma once
// The class library's status bar: a strip of panels side by side, each with a text; a
// panel may also hold controls (the file manager's first panel holds the path field).

#include <QFrame>
#include <QLabel>
#include <QVector>

namespace brenvik {

class TStatusBar : public QFrame {
    Q_OBJECT
public:
    // Panels of these widths from the left; the last one takes what is left, and the first
    // gives it up to two thirds of its own width where its text needs them.
    TStatusBar(const QVector<int>& widths, QWidget* parent = nullptr);
    ~TStatusBar() override;

    QLabel* Panel(int index) const { return m_panels.value(index); }
    QString PanelText(int index) const;
    // Nothing for a panel that is not there.
    void SetPanelText(int index, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanels();

    QVector<int> m_widths;
    QVector<QLabel*> m_panels;
};

} // namespace brenvik
