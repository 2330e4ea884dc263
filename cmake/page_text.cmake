# vellmora_page_text(VAR FILE...): sets VAR to the text of the FILEs one after
# the other, for a page's template, style or script compiled in as a raw
# string (whose end mark no file may hold); a change to a FILE configures
# the build again.
function(vellmora_page_text var)
  set(text "")
  foreach(source ${ARGN})
    file(READ ${source} part)
    if(part MATCHES "\\)vellmora_page\"")
      message(FATAL_ERROR "${source} holds the raw string's end mark")
    endif()
    string(APPEND text "${part}")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
