cmake_minimum_required(VERSION 3.25)
# Makes fishtank's installer of one version with wixl:
#
#   cmake -DWIXL=wixl -DSOURCE=fishtank.wxs -DVERSION=1.2.3 -DUPGRADE_CODE=<guid>
#         "-DFILES=<the files it installs>" -DOUTPUT=fishtank-1.2.3-win64.msi -P MakeMsi.cmake
#
# Windows Installer tells products apart by their product code, which must change with
# the version. It is derived from the upgrade code and the version, so a version built
# again keeps its code: installed over itself it is refused, rather than installed a
# second time beside itself. Apps & features shows the size of what is installed, in
# KiB, which is that of FILES.
string(UUID product_code NAMESPACE ${UPGRADE_CODE} NAME ${VERSION} TYPE SHA1 UPPER)

set(bytes 0)
foreach(file IN LISTS FILES)
  file(SIZE ${file} size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")

execute_process(
  COMMAND ${WIXL} --arch x64 -D Version=${VERSION} -D ProductCode=${product_code} -D InstalledSize=${kib}
          -o ${OUTPUT} ${SOURCE}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "wixl made no ${OUTPUT}")
endif()
