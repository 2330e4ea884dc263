# vellmora_tool_manifest(TARGET): in the Windows build, gives TARGET the
# tool's manifest as a resource (cli/vellmora.rc.in), which makes UTF-8 its
# code page: the tool itself, and the test programs that must take and give
# names in any script as the tool does. Elsewhere nothing.
function(vellmora_tool_manifest target)
  if(NOT WIN32)
    return()
  endif()
  set(TOOL_MANIFEST_FILE ${PROJECT_SOURCE_DIR}/cli/vellmora.manifest)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cli/vellmora.rc.in ${resources} @ONLY)
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${TOOL_MANIFEST_FILE})
  target_sources(${target} PRIVATE ${resources})
endfunction()
