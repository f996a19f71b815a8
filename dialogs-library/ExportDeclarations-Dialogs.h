#pragma once
// extern "C" declarations of the dialog units' exports (include their headers here).
#include "Unit1.h"
#include "Unit2.h"
#include "Unit7.h"
#include "Unit9.h"
#include "Unit12.h"
