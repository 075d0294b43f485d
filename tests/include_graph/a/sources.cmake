target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Core.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Form.cpp
)
