#pragma once
// extern "C" declarations of the open-file and colour dialogs' exports (include their headers here).
#include "Unit3.h"
#include "Unit6.h"
