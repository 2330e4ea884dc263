# `cpack` in the Windows build folder (its External generator): the installer
# made from the files cpack has staged for the zip, beside the zip.
set(VERSION ${CPACK_PACKAGE_VERSION})
set(VIEWER ${CPACK_TEMPORARY_DIRECTORY}/vellmora-viewer.exe)
set(TOOL ${CPACK_TEMPORARY_DIRECTORY}/vellmora.exe)
set(LICENSE ${CPACK_TEMPORARY_DIRECTORY}/LICENSE)
set(README ${CPACK_TEMPORARY_DIRECTORY}/README.md)
set(ICON ${CPACK_VELLMORA_ICON})
set(WIXL ${CPACK_VELLMORA_WIXL})
set(OUTPUT ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}-${VERSION}-x64.msi)
include(${CMAKE_CURRENT_LIST_DIR}/make_msi.cmake)
set(CPACK_EXTERNAL_BUILT_PACKAGES ${OUTPUT})
