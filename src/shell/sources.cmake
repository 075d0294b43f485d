# Sources of shell/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TrayBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusNotifierTrayBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusNotifierItemAdaptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TitleBarDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DisplayPlatform.cpp
)
# The StatusNotifier tray talks to the desktop over the session bus.
target_link_libraries(taktomat_gui PUBLIC Qt6::DBus)
