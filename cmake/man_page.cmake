# vellmora_man_page(SOURCE): installs the manual page SOURCE (a file such as
# "vellmora.1" in the calling folder, with @PROJECT_VERSION@ filled in)
# compressed, as manual readers and Debian's rules expect, into
# share/man/man<section>/.
find_program(VELLMORA_GZIP gzip)

function(vellmora_man_page source)
  if(WIN32)
    return()
  endif()
  if(NOT VELLMORA_GZIP)
    message(FATAL_ERROR "gzip is needed to install the manual pages")
  endif()
  string(REGEX MATCH "[0-9]$" section ${source})
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${source})
  configure_file(${source} ${page} @ONLY)
  # -n leaves the name and time out of the header, so every build makes the same bytes.
  add_custom_command(OUTPUT ${page}.gz
                     COMMAND ${VELLMORA_GZIP} -9 -n -c ${page} > ${page}.gz
                     DEPENDS ${page}
                     COMMENT "Compressing the manual page ${source}")
  add_custom_target(man-${source} ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
