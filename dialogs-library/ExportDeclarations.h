#pragma once
// Every export's extern "C" declaration, so that the export table can take its address.
// The headers of the units that define exports are included here.
#include "ExportDeclarations-Dialogs.h"
#include "ExportDeclarations-Services.h"
#include "ExportDeclarations-Folders.h"
#include "ExportDeclarations-Common.h"
