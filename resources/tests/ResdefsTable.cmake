# Run at build time (cmake -P) with RESDEFS set to the resource scripts' constants header and
# OUTPUT to the table to write: one entry per constant the header defines, checked against the
# platform headers by ResdefsTest.cpp. A constant the platform also defines becomes
# RESDEF_BOTH(NAME, value-in-the-header), one it lacks RESDEF_ONLY(NAME).
file(STRINGS "${RESDEFS}" lines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+[^ \t]")
set(table "// Written from ${RESDEFS} by ResdefsTable.cmake.\n")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "/\\*.*\\*/" "" line "${line}")
  string(REGEX REPLACE "//.*$" "" line "${line}")
  string(REGEX MATCH "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+(.*[^ \t])[ \t]*$" found "${line}")
  if(NOT found)
    continue()
  endif()
  string(APPEND table "#ifdef ${CMAKE_MATCH_1}\nRESDEF_BOTH(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2})\n"
                      "#else\nRESDEF_ONLY(${CMAKE_MATCH_1})\n#endif\n")
endforeach()
file(WRITE "${OUTPUT}.new" "${table}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
file(REMOVE "${OUTPUT}.new")
