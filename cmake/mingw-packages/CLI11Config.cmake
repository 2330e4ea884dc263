# CLI11 for the cross build: the host's headers.
include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)
if(NOT TARGET CLI11::CLI11)
  vellmora_host_header_folder(CLI include_dir)
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include_dir}")
endif()
