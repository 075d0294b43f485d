# Sources of tariff/
target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BillingPeriod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CallCharges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TariffChart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TariffDecision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TariffTables.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrmTarif.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RadioGroup.cpp
)
