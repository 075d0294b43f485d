# Sources of auswertix/: the log analysis, a program of its own.
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CallLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Totals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Repricing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Csv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalysisSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptCommand.cpp
)

# The window lives in a library of its own: only this program needs Qt's SVG
# module (the chart as SVG), so the meter does not load it at start-up.
find_package(Qt6 REQUIRED COMPONENTS Svg Concurrent)
add_library(taktomat_auswertix_gui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BarChart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmAuswertix.cpp
)
# It prints itself; the meter prints through its print module.
target_link_libraries(taktomat_auswertix_gui PUBLIC taktomat_gui Qt6::Svg Qt6::Concurrent Qt6::PrintSupport)

add_executable(taktomat-auswertix ${CMAKE_CURRENT_LIST_DIR}/auswertix_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../resources/auswertix.qrc)
target_link_libraries(taktomat-auswertix PRIVATE taktomat_auswertix_gui)
# Beside the meter, so both find the same files in the same folder.
set_target_properties(taktomat-auswertix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
taktomat_program(taktomat-auswertix)
install(FILES ${CMAKE_SOURCE_DIR}/resources/taktomat-auswertix.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/taktomat-auswertix-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME taktomat-auswertix.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/taktomat-auswertix.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
