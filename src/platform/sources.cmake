target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Formats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextCodec.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignTitleBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellLauncher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignalPlayer.cpp
)
