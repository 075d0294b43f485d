# Sources of config/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
)
