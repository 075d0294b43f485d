# The NetworkManager backend against a stand-in on a private system bus.
taktomat_test_runner(NAME networkmanager_tests
  SOURCES
    NetworkManagerTest.cpp
  LIBS taktomat_gui)
