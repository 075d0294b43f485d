target_sources(taktomat_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DurableFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Formats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellWords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextCodec.cpp
)
target_sources(taktomat_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignTitleBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowPosition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XlibSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecretStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellLauncher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignalPlayer.cpp
)

# Sound-file playback is a module of its own, loaded at the first sound.
add_library(taktomat_sound MODULE ${CMAKE_CURRENT_LIST_DIR}/SoundModule.cpp)
target_link_libraries(taktomat_sound PRIVATE Qt6::Core Qt6::Multimedia)
set_target_properties(taktomat_sound PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(taktomat_gui taktomat_sound)
install(TARGETS taktomat_sound LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/taktomat)

# The keyring is a module of its own too, loaded when a password is first needed.
add_library(taktomat_keyring MODULE ${CMAKE_CURRENT_LIST_DIR}/KeyringModule.cpp)
target_include_directories(taktomat_keyring PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(taktomat_keyring PRIVATE Qt6::Core Qt6Keychain::Qt6Keychain)
set_target_properties(taktomat_keyring PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(taktomat_gui taktomat_keyring)
install(TARGETS taktomat_keyring LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/taktomat)

# The X-Resource extension, asked only about windows that name no process.
add_library(taktomat_xres MODULE ${CMAKE_CURRENT_LIST_DIR}/XResModule.cpp)
target_link_libraries(taktomat_xres PRIVATE X11::X11 X11::XRes)
# It calls into Xlib only, but a shared object of the package must name the C library.
target_link_options(taktomat_xres PRIVATE "LINKER:--no-as-needed")
set_target_properties(taktomat_xres PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(taktomat_gui taktomat_xres)
install(TARGETS taktomat_xres LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/taktomat)
