#pragma once
// extern "C" declarations of the folder dialogs' and mine game's exports (include their headers here).
#include "Unit5.h"
#include "Unit10.h"
#include "Unit13.h"
#include "Unit16.h"
