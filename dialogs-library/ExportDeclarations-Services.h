#pragma once
// extern "C" declarations of the service units' exports (include their headers here).
#include "LoginForm.h"
#include "ShellExecute.h"
#include "Unit11.h"
#include "Unit14.h"
#include "Unit15.h"
#include "Unit8.h"
