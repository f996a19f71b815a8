#pragma once
// The dictionary's compact bar `TShortForm`: a strip without title bar, border or
// task-list entry, with one word field, the headword found and one translation field, and
// three small buttons. The user drags it with mouse button 1.

#include "platform/pm/Form.h"

#include <QLabel>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qor {
class TExplorerButton;
}

namespace mereth {

class TFullForm;

// A label that runs a handler when clicked.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void OnClick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TShortForm : public pm::TForm {
    Q_OBJECT
public:
    static constexpr int BarWidth = 255;
    static constexpr int BarHeight = 75;

    explicit TShortForm(TFullForm& fullForm);
    ~TShortForm() override;

    QLineEdit* edEng;
    QMenu* pMenuEng;
    QAction* mPaste1;
    TClickLabel* Label1;
    QLabel* LabHint;
    QLineEdit* edRu;
    QMenu* pMenuRu;
    QAction* mCopy1;
    QAction* mOpenIn;
    qor::TExplorerButton* bClose;
    qor::TExplorerButton* bMenu;
    qor::TExplorerButton* bFullSize;
    QPushButton* bGo;
    QMenu* pMenu;
    QAction* mAutoSearch;
    QAction* mOnTop;
    QAction* mAddWord;
    QAction* mFullMode;
    QAction* mAbout;
    QAction* mExit1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShortFormOnCreate();
    void ShortFormOnShow();
    bool ShortFormOnCloseQuery();
    void bGoOnClick();
    void edEngOnEnter();
    void edEngOnChange();
    void mOpenInOnClick();
    void mCopy1OnClick();
    void mPaste1OnClick();
    void bMenuOnClick();

    TFullForm& m_full;
    QPoint m_grab; // the pointer's place in the bar at the last press
};

} // namespace mereth
