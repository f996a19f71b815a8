#pragma once
// Every export's extern "C" declaration, so that the export table can take its address.
// The headers of the units that define exports are included here.
#include "dialogs-library/ExportDeclarations-Dialogs.h"
#include "dialogs-library/ExportDeclarations-Services.h"
#include "dialogs-library/ExportDeclarations-Folders.h"
#include "dialogs-library/ExportDeclarations-Common.h"
