# Copy-target, choose-folder and disk-usage dialogs; the mine game.
list(APPEND QORDLGS_SOURCES
)
list(APPEND QORDLGS_LIBS
)
