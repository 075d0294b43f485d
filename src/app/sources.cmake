target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CallMeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS TAKTOMAT_VERSION="${PROJECT_VERSION}")
# The main window; its subsystems live in their own folders.
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrmMain.h
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainStartup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainCall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainTick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainZone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainDialUp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainSignal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../resources/resources.qrc
)
# The pictures are a few hundred bytes each: stored as they are, so that
# reading them at start-up needs no decompressor.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/../../resources/resources.qrc PROPERTY AUTORCC_OPTIONS --no-compress)
