# The seams between the layers are kept by the build, not by convention: at the end of
# configuring, a target listed here that links Qt, directly or through another target,
# fails the configuration. (A Qt header in such a target fails to compile already:
# Qt's include folders reach only targets that link Qt.)

function(_prygunets_links_qt target out chain)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(lib "${CMAKE_MATCH_1}")
    endif()
    if(lib MATCHES "^Qt[0-9]*::" OR lib MATCHES "(^|/)libQt[0-9]")
      set(${out} "${chain} -> ${lib}" PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${lib} AND NOT lib IN_LIST ARGN)
      _prygunets_links_qt(${lib} found "${chain} -> ${lib}" ${ARGN} ${lib})
      if(found)
        set(${out} "${found}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(prygunets_check_no_qt)
  foreach(target IN LISTS ARGN)
    _prygunets_links_qt(${target} found "${target}" ${target})
    if(found)
      message(FATAL_ERROR "The ${target} target must not link Qt, but does: ${found}")
    endif()
  endforeach()
endfunction()

# Run once everything is defined, so that a link added anywhere later is seen too.
function(prygunets_keep_qt_out)
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL prygunets_check_no_qt ${ARGN})")
endfunction()
