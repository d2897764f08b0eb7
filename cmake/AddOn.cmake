# How an add-on library is linked.
#
# A host loads an add-on into its own process and provides the host operations from there. On
# Linux an add-on therefore names no host library: the host operations stay undefined in it
# and the loader binds them to what the loading process offers (minihost links the host
# library, the real host has its own). The add-on needs nothing but the C and C++ runtime and
# carries no run path. Each add-on exports only its registration entry.
#
# A Windows DLL cannot leave functions undefined: it imports them from the host's module
# through an import library, SABRE_HOST_IMPORT_LIBRARY (empty: the stand-in host's).

set(SABRE_HOST_IMPORT_LIBRARY "" CACHE FILEPATH
  "Windows: import library of the host module the add-ons import the host operations from \
(empty: the stand-in host library built here)")

function(sabre_add_on target)
  set_target_properties(${target} PROPERTIES PREFIX "lib" CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON SKIP_BUILD_RPATH ON)
  if(WIN32)
    # NAME.dll in the add-on folder; its one export is the entry marked for export in the source.
    set_target_properties(${target} PROPERTIES PREFIX ""
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
    if(SABRE_HOST_IMPORT_LIBRARY)
      target_link_libraries(${target} PRIVATE ${SABRE_HOST_IMPORT_LIBRARY})
    else()
      target_link_libraries(${target} PRIVATE sabrehost)
    endif()
  else()
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL
      -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/addon_exports.map)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
      ${CMAKE_SOURCE_DIR}/cmake/addon_exports.map)
  endif()
endfunction()

# Linking a program against the add-ons and the host library resolves every host operation the
# add-ons leave undefined: a misspelt or missing host operation fails the build here.
function(sabre_add_on_link_check)
  if(WIN32)
    return()  # the DLLs themselves were linked against the import library
  endif()
  add_executable(addon_link_check ${CMAKE_SOURCE_DIR}/cmake/addon_link_check.cpp)
  target_link_libraries(addon_link_check PRIVATE ${ARGN} sabrehost)
  target_link_options(addon_link_check PRIVATE -Wl,--no-as-needed)
  set_target_properties(addon_link_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY
    ${CMAKE_BINARY_DIR}/checks)
endfunction()
