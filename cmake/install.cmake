# Installs the explorer like any desktop program: the binary, its desktop entry and icons, and its
# manual page in section 6 (games and demos); and the tests of how a newcomer gets it: the install and
# run.sh.

# The web build and a build without the desktop program have no program to install.
if(EMSCRIPTEN OR NOT VELMYR_DESKTOP)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS velmyr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/velmyr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# data/icons holds hicolor/SIZE/apps/velmyr.png, made by tools/make_icons.sh.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/docs/velmyr.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(velmyr_build_tests)
  add_test(NAME Install.IntoTemporaryPrefix
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(Install.IntoTemporaryPrefix PROPERTIES LABELS e2e TIMEOUT 120)
  # run.sh builds a copy of the source tree of its own, so it never meets this build. That build takes
  # every core, so it runs alone rather than slowing the timed window tests beside it.
  add_test(NAME RunScript.SymlinkStartAndQuietRebuild
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/run_script_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(RunScript.SymlinkStartAndQuietRebuild PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE)
  # ./run.sh --web's quiet build and its server's word on a busy port, with a stand-in page build.
  add_test(NAME RunScript.WebQuietBuildAndBusyPort
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/run_web_script_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(RunScript.WebQuietBuildAndBusyPort PROPERTIES LABELS e2e TIMEOUT 120)
  # The page's server, which ./run.sh --web starts: headers, types, its one folder, a busy port.
  add_test(NAME WebServer.IsolationHeadersAndBusyPort
           COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/install/web_server_test.py ${CMAKE_SOURCE_DIR})
  set_tests_properties(WebServer.IsolationHeadersAndBusyPort PROPERTIES LABELS e2e TIMEOUT 120)
endif()
