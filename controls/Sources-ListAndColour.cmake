# Container file list, colour model, colour wheel and value bar.
list(APPEND QOR_CONTROLS_SOURCES
)
