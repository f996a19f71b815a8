#pragma once
// The question a paste asks where an item's name is taken in the folder it goes into:
// Replace, Skip or Keep both (the item under the next free name, "doc (2).txt"), for this
// name or, with "Do the same for the others", for every other name taken in the paste.
// Cancel pastes nothing. Return keeps both, which loses nothing; Escape cancels.

#include "platform/pm/Form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace brenvik {

class TNameTakenDialog : public pm::TForm {
    Q_OBJECT
public:
    enum TAnswer { Replace = 1, Skip, KeepBoth };
    // `name`: the item's name (shown as names are); `others`: how many more names of the
    // paste are taken (the "for all" box shows only when there are some).
    TNameTakenDialog(QWidget* owner, const QString& name, int others);

    QLabel* lQuestion;
    QPushButton* bReplace;
    QPushButton* bSkip;
    QPushButton* bKeepBoth;
    QPushButton* bCancel;
    QCheckBox* cbForAll;
};

} // namespace brenvik
