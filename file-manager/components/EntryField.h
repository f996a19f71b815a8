#pragma once
// The class library's entry field, as far as the spin edit uses it: with `NumbersOnly`
// the keyboard types digits only (a text set by the program may hold anything), and its
// `OnChange` fires on every change of the text, typed or set.

#include <QLineEdit>

namespace brenvik {

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);
    ~TEdit() override;

    bool NumbersOnly() const { return m_numbersOnly; }
    void SetNumbersOnly(bool numbersOnly) { m_numbersOnly = numbersOnly; }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

signals:
    void OnChange(QObject* Sender);
    void OnResize(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_numbersOnly = false;
};

} // namespace brenvik
