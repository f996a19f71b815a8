#pragma once
// The window that tells, on the session's own screen, what the session's end does and what it
// waits for, from its first moment to its last: the program asked to close and whether its
// question is up, the programs that save and end, the power tool's countdown. It stays above
// the programs without taking the keyboard from their questions. Another request to end while
// the programs are asked (the session window closed again) makes it ask, once, whether to end
// the session at once. While it waits for a program to close, it offers to end that program
// now; while the power tool counts down, it offers to cancel the countdown (Cancel, or
// Escape), until the countdown has ended.

#include <QWidget>

class QLabel;
class QPushButton;

namespace sarnel {

class TCloseRequests;
class TPowerAction;

class TLeavingWindow : public QWidget {
    Q_OBJECT
public:
    TLeavingWindow();

    // Shows the text, in place of the last one.
    void Tell(const QString& text);
    // Asks whether to end the session now, naming what it waits for; `answered` tells.
    void AskEndNow(const QString& waitingFor);
    bool Asking() const;
    // Offers, beside the text, to end the program waited for now; `endProgram` tells.
    void OfferEndProgram(bool offered);
    // Offers to cancel the countdown told; `cancelled` tells.
    void OfferCancel(bool offered);
    // Offers what the asking of the programs and the power action allow, and passes the
    // user's word on to them.
    void Follow(TCloseRequests* asker);
    void Follow(TPowerAction* power);

    QPushButton* EndProgramButton() const { return m_endProgram; }
    QPushButton* CancelButton() const { return m_cancel; }

signals:
    void answered(bool endNow);
    void endProgram();
    void cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void answer(bool endNow);

    QLabel* m_text;
    QLabel* m_question;
    QPushButton* m_endNow;
    QPushButton* m_wait;
    QPushButton* m_endProgram;
    QPushButton* m_cancel;
};

} // namespace sarnel
