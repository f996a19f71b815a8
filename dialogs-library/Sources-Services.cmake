# Program starting and power requests, login, password manager, shutdown, run dialogs,
# menu-conversion front end.
list(APPEND QORDLGS_SOURCES
  ShellExecute.h ShellExecute.cpp
  LibraryCalls.h LibraryCalls.cpp
  ServiceForms.h ServiceForms.cpp
  LoginForm.h LoginForm.cpp
  RunDialog.h RunDialog.cpp
  PasswordManager.h PasswordManager.cpp
  ShutdownDialog.h ShutdownDialog.cpp
  MenuConversionDialog.h MenuConversionDialog.cpp
)
list(APPEND QORDLGS_LIBS
  qordlgs_dialogs qor_controls qor_pm qor_settings qor_os
)
