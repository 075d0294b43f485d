# Sources of log/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogDeletion.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrmNewFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogFileList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmAbk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogTableModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogPrint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintSpooler.cpp
)
# Printing the log goes through QPrinter.
target_link_libraries(taktomat_gui PUBLIC Qt6::PrintSupport)
