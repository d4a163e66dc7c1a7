# Under Wine every test runs on a desktop that the desktop keeper holds open
# from the first test to the last (tests/support/desktop_keeper_win.cpp says
# why). Called at the end of a folder's CMakeLists, this makes every test of
# that folder wait for the keeper.
function(tastwerk_tests_use_the_desktop)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED wine_desktop)
  endif()
endfunction()
