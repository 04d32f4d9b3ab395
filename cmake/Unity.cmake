# Combined units for builds from an empty compiler cache (scripts/test turns this on).
#
# Most of a unit's compile time goes to the headers and templates every unit repeats; compiling a
# folder's sources a few at a time in one unit halves that. The groups are made per folder, in name
# order, so a new file shifts only its own folder's groups, and a name clash between two files'
# private helpers shows up in the folder that holds both.
set(WILDMERE_UNITY_SIZE 8 CACHE STRING "Sources per combined unit")

function(wildmere_unity target)
  if(NOT WILDMERE_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(folders "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR NOT source MATCHES "^${CMAKE_SOURCE_DIR}/")
      continue() # generated sources stay on their own
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${folder}")
    string(MAKE_C_IDENTIFIER "${folder}" id)
    if(NOT DEFINED count_${id})
      set(count_${id} 0)
    endif()
    math(EXPR group "${count_${id}} / ${WILDMERE_UNITY_SIZE}")
    math(EXPR count_${id} "${count_${id}} + 1")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${id}_${group}")
  endforeach()
endfunction()
