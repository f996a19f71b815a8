#pragma once
// The class library's font dialog: the fixed-pitch font families of this machine, the sizes
// the chosen one comes in, and a sample. It is not preset with any font; after OK it holds
// the family and size chosen.

#include "platform/pm/Form.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace editor {

class TFontDialog : public pm::TForm {
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* owner = nullptr);
    ~TFontDialog() override;

    // True after OK.
    bool Execute();
    QString FaceName() const;
    int PointSize() const;

    QListWidget* NameList = nullptr;
    QComboBox* SizeBox = nullptr;
    QLabel* Sample = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void FaceChosen();
    void UpdateSample();
};

} // namespace editor
