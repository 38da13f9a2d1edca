# daq_library(<name> [DEPS <targets...>])
# Builds every source of the calling folder (not its sub-folders) into one
# static library. A folder without sources yet becomes an interface target,
# so dependants can link it before its first file lands.
function(daq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY DAQ_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY DAQ_DEPS_${name} ${ARG_DEPS})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY DAQ_FOLDER_${name} ${_folder})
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

# daq_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [LABELS <labels...>]
#          [PARTS <n>])
# One Qt Test executable registered with CTest, run offscreen in UTF-8 from
# a scratch working directory of its own. PARTS n registers it n times
# (<name>_1 ... <name>_n, each with a working directory of its own) with
# DAQ_TEST_PART=k/n in the environment, for a suite whose rows wait on the
# clock and can run side by side (the suite picks its k-th part of them).
#
# Labels pick what a run takes (`ctest -L fast`): a test is `fast` unless it
# names a label of its own or links the simulators (daq_sim), which makes it
# `sim`. The others: `sim` also for a test that starts socat by itself,
# `office` (runs LibreOffice), `keyring` (starts a D-Bus session and a
# keyring daemon), `slow` (long waits even on the test clock).
function(daq_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;PARTS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  set(_env "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;DAQ_SOURCE_DIR=${PROJECT_SOURCE_DIR};DAQ_BINARY_DIR=${PROJECT_BINARY_DIR}")
  set(_tests "")
  if(ARG_PARTS)
    foreach(_k RANGE 1 ${ARG_PARTS})
      set(_wd ${CMAKE_CURRENT_BINARY_DIR}/${name}_${_k}.wd)
      file(MAKE_DIRECTORY ${_wd})
      add_test(NAME ${name}_${_k} COMMAND ${name} WORKING_DIRECTORY ${_wd})
      set_tests_properties(${name}_${_k} PROPERTIES ENVIRONMENT "${_env};DAQ_TEST_PART=${_k}/${ARG_PARTS}")
      list(APPEND _tests ${name}_${_k})
    endforeach()
  else()
    set(_wd ${CMAKE_CURRENT_BINARY_DIR}/${name}.wd)
    file(MAKE_DIRECTORY ${_wd})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${_wd})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
    set(_tests ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(_labels ${ARG_LABELS})
  if(daq_sim IN_LIST ARG_LIBS AND NOT sim IN_LIST _labels)
    list(APPEND _labels sim)
  endif()
  if(NOT _labels)
    set(_labels fast)
  endif()
  set_tests_properties(${_tests} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${_labels}")
endfunction()

# Layers of the libraries, lowest first. A library uses (links, includes)
# only libraries of lower layers, never one of its own layer or above:
#   base      operating-system stand-ins, file formats and the coefficient
#             fits (platform, xlsx, calibration/fits)
#   data      the database layer and the instrument framework (store, instruments)
#   drivers   collector drivers by family (drivers/modbus, drivers/text)
#   registry  model names to driver objects (instruments/registry)
#   system    the settings record and the message log (app/system)
#   core      the work of the pages without any window (acquisition/core,
#             calibration/core, reports/core, settings/services, setup/core)
#   widgets   the shared widgets (app/widgets)
#   pages     the pages and dialogs of each subsystem (setup, acquisition,
#             calibration, reports, settings)
#   app       the main window and the program (app)
# Only widgets, pages and app link Qt Widgets.
set(DAQ_LAYERS base data drivers registry system core widgets pages app)
set(DAQ_WINDOW_LAYERS widgets pages app)
set(DAQ_WINDOW_LIBRARIES Qt5::Widgets Qt5::PrintSupport QCustomPlot::QCustomPlot)

# daq_layer(<target> <layer>): the layer of a library, named in its folder.
function(daq_layer target layer)
  if(NOT layer IN_LIST DAQ_LAYERS)
    message(FATAL_ERROR "daq_layer: ${target}: unknown layer '${layer}' (layers: ${DAQ_LAYERS})")
  endif()
  set_property(GLOBAL PROPERTY DAQ_LAYER_${target} ${layer})
endfunction()

# Checks, once every folder is read, that each library names its layer,
# depends only on lower layers and links no window library below the
# widgets layer; writes the map that the include check (tests/layers) reads.
function(daq_check_layers)
  get_property(_libs GLOBAL PROPERTY DAQ_LIBRARIES)
  string(REPLACE ";" ", " _windowLayers "${DAQ_WINDOW_LAYERS}")
  set(_map "")
  set(_errors "")
  foreach(_t ${_libs})
    get_property(_layer GLOBAL PROPERTY DAQ_LAYER_${_t})
    get_property(_folder GLOBAL PROPERTY DAQ_FOLDER_${_t})
    if(NOT _layer)
      string(APPEND _errors "\n  ${_t} (${_folder}) names no layer: add daq_layer(${_t} <layer>)")
      continue()
    endif()
    list(FIND DAQ_LAYERS ${_layer} _rank)
    get_property(_deps GLOBAL PROPERTY DAQ_DEPS_${_t})
    foreach(_d ${_deps})
      if(_d IN_LIST DAQ_WINDOW_LIBRARIES AND NOT _layer IN_LIST DAQ_WINDOW_LAYERS)
        string(APPEND _errors "\n  ${_t} (layer ${_layer}) links ${_d}; only ${_windowLayers} may")
      endif()
      if(_d IN_LIST _libs)
        get_property(_dlayer GLOBAL PROPERTY DAQ_LAYER_${_d})
        list(FIND DAQ_LAYERS "${_dlayer}" _drank)
        if(_dlayer AND NOT _drank LESS _rank)
          string(APPEND _errors "\n  ${_t} (layer ${_layer}) uses ${_d} (layer ${_dlayer}), not a lower layer")
        endif()
      endif()
    endforeach()
    string(APPEND _map "${_t};${_rank};${_layer};${_folder}\n")
  endforeach()
  if(_errors)
    message(FATAL_ERROR "Layers:${_errors}")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/layers.txt "${_map}")
endfunction()
