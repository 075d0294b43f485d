# Sources of dialup/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionProfile.cpp
)
