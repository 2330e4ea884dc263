# Header-only libraries of the host for the cross build: a folder holding
# only links to them, so that the host's C library headers stay out of the
# cross compiler's include path.
function(vellmora_host_header_folder name out)
  set(folder "${CMAKE_BINARY_DIR}/host-headers")
  file(MAKE_DIRECTORY "${folder}")
  if(NOT EXISTS "${folder}/${name}")
    file(CREATE_LINK "/usr/include/${name}" "${folder}/${name}" SYMBOLIC)
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()
