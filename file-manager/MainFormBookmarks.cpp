// Bookmarks: the menu of the user's bookmarks folder, adding the listed folder, emptying
// the folder, and going to a bookmark.
//
// Not there yet: the menu keeps its fixed items, and the commands stay disabled.
#include "file-manager/MainForm.h"

#include <QAction>

namespace brenvik {

void TMainForm::PrepareBookmarks()
{
    for (QAction* item : {mAddBookmark, mBookmarksClear})
        item->setEnabled(false);
}

void TMainForm::LoadBookmarksMenu() {}

void TMainForm::mAddFavorOnClick() {}

void TMainForm::mBookmarksClearOnClick() {}

void TMainForm::BOOKMARKCLICK(QAction*) {}

} // namespace brenvik
