# Program starting and power requests, login, password manager, shutdown, run dialogs,
# menu-conversion front end.
list(APPEND QORDLGS_SOURCES
)
list(APPEND QORDLGS_LIBS
)
