#pragma once
// The state that every part of the file manager's main window shares, and that its
// dialogs read and write through the window (`MainForm`). One object, the main window
// itself (TMainForm derives from it), so handlers name these fields as they are.

#include "platform/pm/IconHandles.h"
#include "settings/Associations.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace brenvik {

struct TMainFormState {
    // The listed folder, ending with "\"; the start folder at first show, then each move.
    QString CurrentFolder;
    // The listing's pattern for files: "*.*", or "*" and an extension while filtered.
    QString FileMask = QStringLiteral("*.*");
    // Objects found by the last listing (folders and files, shown or not).
    int64_t ListedCount = 0;

    // The appearance theme and the theme of the file-type pictures (brenvik.cfg).
    QString ThemeName = QStringLiteral("Default_theme");
    QString IconThemeName = QStringLiteral("Default_theme");
    // The system's icon width: the base size of the list's pictures.
    int IconSize = 32;
    // The search program, the text editor and the archiver (brenvik.cfg).
    QString FindUtil;
    QString TextUtil;
    QString Archiver;
    // Names listed in the natural order ("f2" before "f10"), else character by character
    // (brenvik.cfg's NaturalOrder, on unless it says 0).
    bool NaturalOrder = true;

    // The associations (at most MaxAssociations), their index by name, and one file-type
    // icon per entry (same index; 0 where a picture could not be loaded), loaded before the
    // first listing and freed with the window.
    TAssocTable AssocTable;
    TAssocIndex AssocLookup;
    QVector<pm::HPOINTER> AssocIcons;
    int AssocCount() const { return int(AssocTable.size()); }

    // The file jobs' work list and destination.
    QStringList JobList;
    QString JobDestination;

    // Where Back and Forward lead, entry 1 first; "" where there is nothing.
    QString BackHistory[2];
    QString ForwardHistory[2];

    // The description file shown in the information panel ("" for none), whether a picture
    // preview is shown there, and the full path of the item last handed to the preview.
    QString DescriptionFile;
    bool PreviewShown = false;
    QString PreviewItemName;
};

} // namespace brenvik
