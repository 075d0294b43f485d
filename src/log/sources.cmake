# Sources of log/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogFiles.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrmNewFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogFileList.cpp
)
