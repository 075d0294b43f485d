# The NetworkManager backend against a stand-in on a private system bus.
taktomat_test_runner(NAME networkmanager_tests
  SOURCES
    NetworkManagerTest.cpp
  LIBS taktomat_gui)

# The real program on the stand-in, on the shared test display like the
# end-to-end tests, and like them never beside another test.
taktomat_test_runner(NAME networkmanager_desktop_tests
  SOURCES
    NetworkManagerOnDesktopTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/X11Desktop.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/RunningProgram.cpp
    ${CMAKE_SOURCE_DIR}/tests/e2e/LogLineParsing.cpp
  LIBS taktomat_gui X11::X11)
set(nm_desktop_serial ${CMAKE_CURRENT_BINARY_DIR}/networkmanager_desktop_serial.cmake)
file(WRITE ${nm_desktop_serial} "if(DEFINED networkmanager_desktop_tests_TESTS)\n  set_tests_properties(\${networkmanager_desktop_tests_TESTS} PROPERTIES RUN_SERIAL TRUE)\nendif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${nm_desktop_serial})
