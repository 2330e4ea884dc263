# Builds the Windows installer from vellmora-viewer.wxs with wixl:
#   cmake -DVERSION=x.y.z -DVIEWER=... -DTOOL=... -DICON=... -DLICENSE=...
#         -DREADME=... -DOUTPUT=FILE.msi [-DWIXL=wixl] [-DSTRIP=strip]
#         -P make_msi.cmake
# With STRIP, the programs go in without their debugging information, as in
# the zip.
# Each version gets a product code of its own, derived from the version (the
# same version always gives the same code; another version another one).
cmake_minimum_required(VERSION 3.22)

foreach(name VERSION VIEWER TOOL ICON LICENSE README OUTPUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make_msi.cmake: ${name} is not set")
  endif()
endforeach()
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "make_msi.cmake: the version must be x.y.z, not ${VERSION}")
endif()
if(NOT DEFINED WIXL)
  set(WIXL wixl)
endif()

# The package's identity: one UpgradeCode for every version, never changed,
# and the object file type's ProgID.
set(upgrade_code EE83F7A8-E873-4FB1-810A-B167249E8B5A)
set(prog_id Vellmora.ObjectFile)
string(UUID product_code NAMESPACE ${upgrade_code} NAME "vellmora-viewer ${VERSION}" TYPE SHA1 UPPER)

# wixl takes source files by paths relative to the folder it runs in: the
# files are gathered in a staging folder beside the output first.
get_filename_component(OUTPUT ${OUTPUT} ABSOLUTE)
set(staging ${OUTPUT}.files)
file(REMOVE_RECURSE ${staging})
file(MAKE_DIRECTORY ${staging})
file(COPY_FILE ${VIEWER} ${staging}/vellmora-viewer.exe)
file(COPY_FILE ${TOOL} ${staging}/vellmora.exe)
file(COPY_FILE ${ICON} ${staging}/vellmora-viewer.ico)
file(COPY_FILE ${LICENSE} ${staging}/LICENSE)
file(COPY_FILE ${README} ${staging}/README.md)
if(STRIP)
  execute_process(COMMAND ${STRIP} ${staging}/vellmora-viewer.exe ${staging}/vellmora.exe
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(
  COMMAND ${WIXL} --arch x64 --output ${OUTPUT}
          -D Version=${VERSION} -D UpgradeCode=${upgrade_code}
          -D ProductCode=${product_code} -D ProgId=${prog_id}
          -D ViewerExe=vellmora-viewer.exe -D ToolExe=vellmora.exe
          -D IconFile=vellmora-viewer.ico -D LicenseFile=LICENSE -D ReadmeFile=README.md
          ${CMAKE_CURRENT_LIST_DIR}/vellmora-viewer.wxs
  WORKING_DIRECTORY ${staging}
  RESULT_VARIABLE status)
file(REMOVE_RECURSE ${staging})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_msi.cmake: wixl failed (${status})")
endif()

# .iff is made ours (the component DefaultFileType) only when no other program
# has it, or an older version of ours: the search reads what .iff opens with
# now into IFFOWNER, and the component's condition tests it. wixl can write
# neither a search for a key's default value nor a component condition, so
# both go into the built package's tables here.
find_program(MSIBUILD msibuild REQUIRED)
set(queries
    # Root 0: HKEY_CLASSES_ROOT; Type 18: the value as it is stored (2), in
    # the 64-bit view (16), where the package writes its keys.
    "INSERT INTO `RegLocator` (`Signature_`, `Root`, `Key`, `Type`) VALUES ('IffOwnerSearch', 0, '.iff', 18)"
    "INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('IFFOWNER', 'IffOwnerSearch')"
    # The search runs first in both sequences, as Windows Installer's own
    # sequences place it.
    "INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('AppSearch', 50)"
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('AppSearch', 50)"
    "UPDATE `Component` SET `Condition` = 'NOT IFFOWNER OR IFFOWNER = \"${prog_id}\"' WHERE `Component` = 'DefaultFileType'")
foreach(query IN LISTS queries)
  execute_process(COMMAND ${MSIBUILD} ${OUTPUT} -q "${query}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_msi.cmake: msibuild failed (${status}) on: ${query}")
  endif()
endforeach()
