# Sources of dialup/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialUpService.h
  ${CMAKE_CURRENT_LIST_DIR}/DialUpErrors.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DialUpServiceFactory.h
  ${CMAKE_CURRENT_LIST_DIR}/NetworkManagerHook.cpp
)
