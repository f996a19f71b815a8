#pragma once
// extern "C" declarations of the service units' exports (include their headers here).
#include "dialogs-library/LoginForm.h"
#include "dialogs-library/ShellExecute.h"
#include "dialogs-library/PasswordManager.h"
#include "dialogs-library/ShutdownDialog.h"
#include "dialogs-library/MenuConversionDialog.h"
#include "dialogs-library/RunDialog.h"
