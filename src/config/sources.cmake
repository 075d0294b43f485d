# Sources of config/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IniDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsTable.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrmOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmOptionsConnections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Signals.cpp
)
