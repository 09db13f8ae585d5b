# What the packages and the Windows program say of fishtank, in one place: who makes it,
# what it is in a line, and the copyright line of packaging/copyright. The name and the
# version are the project's own.
set(FISHTANK_VENDOR "The fishtank developers")
set(FISHTANK_SUMMARY "ten fish swimming over cyan, drawn through Direct3D 8")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/copyright FISHTANK_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
