# Combined units for builds from an empty compiler cache (scripts/test turns them on).
#
# Most of a unit's compile time goes to the headers and templates every unit repeats; compiling a
# folder's sources a few at a time in one unit halves that. The groups are made per folder, in name
# order, so a new file shifts only its own folder's groups, and a name clash between two files'
# private helpers shows up between files of one folder; folders of fewer than half a unit's sources
# share units with the other small folders of their tree, where a clash may span folders. A file whose
# headers leave macros behind (Xlib's, the sound decoder's) or one long compile is marked
# WILDMERE_OWN_UNIT and stays a unit of its own.
#
# Sixteen sources to a unit cost a quarter less compile time than eight (each unit still repeats the
# headers); past that a unit's own code dominates and fewer, longer units only lengthen the slowest.
#
# The combined files are written here rather than by CMake's own unity builds, which include each
# source by its absolute path: ours name them from the checkout's root, so a fresh clone elsewhere
# writes the same files and the compiler cache still serves it.
#
# A build folder configured while the default was eight keeps eight (a switch would compile
# everything again once); -DWILDMERE_UNITY_SIZE=16 there meets the name clashes a fresh clone meets.
set(WILDMERE_UNITY_SIZE 16 CACHE STRING "Sources per combined unit")

function(wildmere_unity target)
  if(NOT WILDMERE_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(kept "")
  foreach(source IN LISTS sources)
    # Generated sources stay on their own, also when the build folder lies inside the checkout.
    string(FIND "${source}" "${CMAKE_BINARY_DIR}/" inBuild)
    if(NOT source MATCHES "\\.cpp$" OR NOT source MATCHES "^${CMAKE_SOURCE_DIR}/" OR inBuild EQUAL 0)
      continue()
    endif()
    # A source marked WILDMERE_OWN_UNIT (one long compile that two cores should share out, like the
    # registration's class binders) stays a unit of its own.
    get_source_file_property(own "${source}" WILDMERE_OWN_UNIT)
    if(own)
      continue()
    endif()
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    get_filename_component(folder "${relative}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" id)
    if(NOT DEFINED files_${id})
      set(files_${id} 0)
    endif()
    math(EXPR files_${id} "${files_${id}} + 1")
    list(APPEND kept "${source}")
  endforeach()
  # A folder of fewer than half a unit's sources shares its units with the other small folders of its
  # tree (src, tests, tools, bench), in path order: a unit of a few files is mostly the headers again.
  math(EXPR small "${WILDMERE_UNITY_SIZE} / 2")
  set(groups "")
  foreach(source IN LISTS kept)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    get_filename_component(folder "${relative}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" id)
    if(files_${id} LESS small)
      string(REGEX REPLACE "/.*" "" tree "${folder}")
      set(id "${tree}_small_folders")
    endif()
    if(NOT DEFINED count_${id})
      set(count_${id} 0)
    endif()
    math(EXPR group "${count_${id}} / ${WILDMERE_UNITY_SIZE}")
    math(EXPR count_${id} "${count_${id}} + 1")
    string(APPEND text_${id}_${group} "#include \"${relative}\"\n")
    list(APPEND groups ${id}_${group})
  endforeach()
  list(REMOVE_DUPLICATES groups)
  set(unity_files "")
  foreach(group IN LISTS groups)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${group}.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT "${text_${group}}")
    list(APPEND unity_files "${file}")
  endforeach()
  set_source_files_properties(${kept} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${unity_files})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
endfunction()
