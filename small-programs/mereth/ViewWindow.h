#pragma once
// A view window `TViewForm`: one word's translation in a window of its own, one sense a
// line. Any number may be open; each lives until it is closed (or the program ends).

#include "platform/pm/Form.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace mereth {

class TViewForm : public pm::TForm {
    Q_OBJECT
public:
    TViewForm(const QString& word, const QStringList& senses);
    ~TViewForm() override;

    QLabel* LabWord;
    QPlainTextEdit* mWord;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace mereth
