# Message boxes, prompt, progress window, about box, list dialog (and later the open-file,
# colour, copy-target, choose-folder, disk-usage dialogs and the mine game).
list(APPEND QORDLGS_SOURCES
)
list(APPEND QORDLGS_LIBS
)
