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
# Printing the log goes through QPrinter, in a module loaded when first printing.
add_library(taktomat_print MODULE ${CMAKE_CURRENT_LIST_DIR}/PrintModule.cpp)
target_include_directories(taktomat_print PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(taktomat_print PRIVATE Qt6::PrintSupport)
# It calls into Qt only, but a shared object of the package must name the C library.
target_link_options(taktomat_print PRIVATE "LINKER:--no-as-needed")
set_target_properties(taktomat_print PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(taktomat_gui taktomat_print)
install(TARGETS taktomat_print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/taktomat)
