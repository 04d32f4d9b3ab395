# Precompiled headers that the compiler cache can reuse across build folders and fresh clones.
#
# GCC's .gch files are not reproducible (two builds of the same header differ byte for byte), and
# ccache hashes the .gch into every object's key, so a rebuilt .gch would turn every object into a
# miss. With pch_external_checksum on (scripts/build sets it), ccache hashes "<pch>.gch.sum" instead
# when that file exists. We write that file here, at configure time, from what the precompiled
# header really depends on: the compiler, the header list and the preprocessed text of those
# headers, so a package upgrade that changes a header still changes every key.

function(wildmere_precompile target)
  if(NOT WILDMERE_PCH)
    return()
  endif()
  set(headers ${ARGN})
  target_precompile_headers(${target} PRIVATE ${headers})
  # ccache needs the PCH named in the preprocessed output to hash it; -Winvalid-pch says when GCC
  # falls back to parsing the headers (a flag mismatch), which would silently lose the gain.
  target_compile_options(${target} PRIVATE -fpch-preprocess -Winvalid-pch)

  set(gch "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch.hxx.gch")
  set(probe "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_pch_probe.cpp")
  set(text "")
  foreach(header IN LISTS headers)
    string(APPEND text "#include ${header}\n")
  endforeach()
  file(WRITE "${probe}" "${text}")
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -E -P
      -DSPDLOG_COMPILED_LIB -DSPDLOG_FMT_EXTERNAL -DFMT_SHARED -DGLM_FORCE_CXX17
      -DRAPIDJSON_HAS_STDSTRING=1 -DGTEST_HAS_PTHREAD=1 -I/usr/include/imgui "${probe}"
    OUTPUT_VARIABLE preprocessed
    ERROR_QUIET
    RESULT_VARIABLE failed)
  if(failed)
    # Without the checksum ccache hashes the .gch itself: still correct, only fewer hits.
    file(REMOVE "${gch}.sum")
    return()
  endif()
  string(SHA256 digest "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}\n${text}\n${preprocessed}")
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir")
  file(WRITE "${gch}.sum" "${digest}\n")
endfunction()
