#pragma once
// The class library's combo box of the simple style: an entry field with its item list
// always shown below it, without a drop-down button. Moving to an item of the list puts
// the item's text into the field.

#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace qor {
class TCustomListBox;
}

namespace mereth {

class TSimpleComboBox : public QWidget {
    Q_OBJECT
public:
    explicit TSimpleComboBox(QWidget* parent = nullptr);
    ~TSimpleComboBox() override;

    QLineEdit* Edit() const { return m_edit; }
    qor::TCustomListBox* List() const { return m_list; }

    QString Text() const { return m_edit->text(); }
    void SetText(const QString& text) { m_edit->setText(text); }

    QStringList Items() const;
    void ClearItems();
    void AddItems(const QStringList& items);

signals:
    // The field's text changed, by typing or by an item.
    void OnChange();
    // An item was opened (double click, Enter), or became the current one; `OnItemFocus`
    // comes before the item's text goes into the field.
    void OnItemSelect(int index);
    void OnItemFocus(int index);
    // The entry field got the focus.
    void OnEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_edit;
    qor::TCustomListBox* m_list;
    bool m_filling = false;
};

} // namespace mereth
