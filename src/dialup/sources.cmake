# Sources of dialup/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DialUpService.h
  ${CMAKE_CURRENT_LIST_DIR}/DialUpErrors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimStateFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimDialUpService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialSimCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionMonitor.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CompanionPrograms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialUpServiceFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmQryName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmRedial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetworkManagerSecretAgent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetworkManagerService.cpp
)
# The NetworkManager backend talks to the system bus.
target_link_libraries(taktomat_gui PUBLIC Qt6::DBus)

# Plays the other side of the simulated service; lives beside the program.
add_executable(taktomat-dialsim ${CMAKE_CURRENT_LIST_DIR}/dialsim_main.cpp)
target_link_libraries(taktomat-dialsim PRIVATE taktomat_core)
set_target_properties(taktomat-dialsim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
taktomat_program(taktomat-dialsim)
