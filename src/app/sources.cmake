target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CallCharges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../dialup/ConnectionProfile.cpp
)
# The main window, split by subsystem into the subsystems' folders.
set(src ${CMAKE_CURRENT_LIST_DIR}/..)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrmMain.h
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainStartup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainCall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainTick.cpp
  ${src}/shell/FrmMainLayout.cpp
  ${src}/shell/FrmMainWindow.cpp
  ${src}/tariff/FrmMainZone.cpp
  ${src}/tariff/FrmTarif.cpp
  ${src}/log/FrmMainLog.cpp
  ${src}/dialup/FrmMainDialUp.cpp
  ${src}/config/FrmOptions.cpp
  ${src}/config/FrmMainSettings.cpp
  ${src}/config/FrmMainSignal.cpp
  ${src}/../resources/resources.qrc
)
