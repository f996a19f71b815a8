#pragma once
// The window that tells, on the session's own screen, what the session's end does and what it
// waits for, from its first moment to its last: the program asked to close and whether its
// question is up, the programs that save and end, the power tool's countdown. It stays above
// the programs without taking the keyboard from their questions. Another request to end while
// the programs are asked (the session window closed again) makes it ask, once, whether to end
// the session at once.

#include <QWidget>

class QLabel;
class QPushButton;

namespace sarnel {

class TLeavingWindow : public QWidget {
    Q_OBJECT
public:
    TLeavingWindow();

    // Shows the text, in place of the last one.
    void Tell(const QString& text);
    // Asks whether to end the session now, naming what it waits for; `answered` tells.
    void AskEndNow(const QString& waitingFor);
    bool Asking() const;

signals:
    void answered(bool endNow);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(bool endNow);

    QLabel* m_text;
    QLabel* m_question;
    QPushButton* m_endNow;
    QPushButton* m_wait;
};

} // namespace sarnel
