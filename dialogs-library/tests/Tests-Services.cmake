# Program starting, power requests, login, password manager, shutdown, run dialogs and the
# menu-conversion front end, through the export table.
find_package(Qt6 REQUIRED COMPONENTS Test)
qor_add_test(qor_dialogs_services_tests
  SOURCES
    ServicesTestSupport.h ServicesTestSupport.cpp
    ShellExecuteTest.cpp
    PasswordManagerTest.cpp
    LoginDialogTest.cpp
    ShutdownDialogTest.cpp
    RunDialogTest.cpp
    Wps2QorTest.cpp
  LIBS qordlgs qor_settings qor_pm qor_os Qt6::Test Qt6::Widgets)
if(TARGET qor_dialogs_services_tests AND EXISTS ${PROJECT_SOURCE_DIR}/power-tool/CMakeLists.txt)
  # One test runs the built power tool (made later in the tree); it finds it from its own folder.
  file(RELATIVE_PATH nuvap_from_tests ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_BINARY_DIR}/power-tool/nuvap)
  target_compile_definitions(qor_dialogs_services_tests PRIVATE NUVAP_FROM_TESTS="${nuvap_from_tests}")
  add_dependencies(qor_dialogs_services_tests nuvap)
endif()
