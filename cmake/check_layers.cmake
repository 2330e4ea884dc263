# Checks every #include "..." of the source tree against the layer table
# (layers.txt): a file may include from its own folder and from the folders
# its row names, never from a layer above it or a sibling it may not use.
#   cmake -DSOURCE_DIR=DIR [-DTABLE=FILE] [-DLAYER_PAGE=FILE] -P check_layers.cmake
# With LAYER_PAGE (docs/DEVELOPING.md), also checks that the page's layer
# list, between the lines "<!-- layers -->" and "<!-- /layers -->", is the one
# the table gives.
cmake_minimum_required(VERSION 3.22)
if(NOT TABLE)
  set(TABLE "${SOURCE_DIR}/layers.txt")
endif()

# The table: folder -> the folders it may include from.
file(STRINGS "${TABLE}" rows REGEX "^[^#].*:")
set(folders "")
foreach(row ${rows})
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${row}")
  set(folder "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" uses)
  string(REGEX REPLACE "[ \t]+" ";" uses "${uses}")
  list(APPEND folders "${folder}")
  set("uses_${folder}" "${uses}")
endforeach()

# The longest folder of the table that holds `path`, or "" for none.
function(folder_of path out)
  set(best "")
  string(LENGTH "" best_length)
  foreach(folder ${folders})
    string(LENGTH "${folder}" length)
    if(("${path}" STREQUAL "${folder}" OR "${path}" MATCHES "^${folder}/") AND length GREATER
                                                                                 best_length)
      set(best "${folder}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(folder ${folders})
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.cpp"
       "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.in"
       "${SOURCE_DIR}/${folder}/*.rc")
  foreach(source ${sources})
    folder_of("${source}" home)
    if(NOT home STREQUAL folder)
      continue()  # a deeper folder of the table holds it; checked there
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
      folder_of("${CMAKE_MATCH_1}" target)
      if(target STREQUAL "" OR target STREQUAL home)
        continue()
      endif()
      list(FIND "uses_${home}" "${target}" allowed)
      if(allowed EQUAL -1)
        message("${source} includes \"${CMAKE_MATCH_1}\": ${home}/ may not use ${target}/")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) across the layers")
endif()

if(LAYER_PAGE)
  set(expected "<!-- layers -->\n\n")
  foreach(folder ${folders})
    set(uses "${uses_${folder}}")
    if(uses STREQUAL "")
      string(APPEND expected "    ${folder}/\n")
    else()
      list(JOIN uses "/, " joined)
      string(APPEND expected "    ${folder}/ -> ${joined}/\n")
    endif()
  endforeach()
  string(APPEND expected "\n<!-- /layers -->")
  file(READ "${LAYER_PAGE}" page)
  string(FIND "${page}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer list of ${LAYER_PAGE} is not the table's; it should read:\n${expected}")
  endif()
endif()
message(STATUS "layers: every include keeps to its layer")
