# daq_library(<name> [DEPS <targets...>])
# Builds every source of the calling folder (not its sub-folders) into one
# static library. A folder without sources yet becomes an interface target,
# so dependants can link it before its first file lands.
function(daq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(_ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM _src ${CMAKE_CURRENT_SOURCE_DIR}/${_ex})
  endforeach()
  set(_has_impl FALSE)
  foreach(_f ${_src})
    if(_f MATCHES "\\.(cpp|c)$")
      set(_has_impl TRUE)
    endif()
  endforeach()
  if(_has_impl)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# daq_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable registered with CTest, run offscreen in UTF-8 from
# a scratch working directory of its own.
function(daq_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  set(_wd ${CMAKE_CURRENT_BINARY_DIR}/${name}.wd)
  file(MAKE_DIRECTORY ${_wd})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${_wd})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;DAQ_SOURCE_DIR=${PROJECT_SOURCE_DIR};DAQ_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
