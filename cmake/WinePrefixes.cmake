# The private Wine prefixes of the Windows tree, each a folder of the build
# tree that cmake/wine-run.sh creates on first use, and the setup steps that
# the wrapper runs once in each of them:
#   FOLIANT_WINEPREFIX        every Windows test unless it says otherwise
#   FOLIANT_WINEPREFIX_SHELL  the windowed tests of the shell, where Wine
#                             manages no window
#   FOLIANT_WINEPREFIX_BARE   no setup steps at all: the movie control is missing
#   FOLIANT_WINEPREFIX_DEMO   the sample book opened by scripts/run.sh
# The scripts read the same names from wineprefixes.sh in the build tree.
# Each prefix is made for the tree's bitness (PREFIX.winearch): 32-bit
# programs run in win32 prefixes, where a registration lands in the one
# registry view they read.
include_guard(GLOBAL)

set(FOLIANT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH
    "Private Wine prefix of this build tree")
set(FOLIANT_WINEPREFIX_SHELL ${CMAKE_BINARY_DIR}/wineprefix-shell)
set(FOLIANT_WINEPREFIX_BARE ${CMAKE_BINARY_DIR}/wineprefix-bare)
set(FOLIANT_WINEPREFIX_DEMO ${CMAKE_BINARY_DIR}/wineprefix-demo)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(FOLIANT_WINEARCH win32)
  else()
    set(FOLIANT_WINEARCH win64)
  endif()
  foreach(prefix ${FOLIANT_WINEPREFIX} ${FOLIANT_WINEPREFIX_SHELL} ${FOLIANT_WINEPREFIX_BARE} ${FOLIANT_WINEPREFIX_DEMO})
    file(CONFIGURE OUTPUT ${prefix}.winearch CONTENT "${FOLIANT_WINEARCH}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wineprefixes.sh @ONLY CONTENT
"# Written by cmake/WinePrefixes.cmake: the Wine prefixes of this build tree.
FOLIANT_WINEPREFIX='@FOLIANT_WINEPREFIX@'
FOLIANT_WINEPREFIX_SHELL='@FOLIANT_WINEPREFIX_SHELL@'
FOLIANT_WINEPREFIX_BARE='@FOLIANT_WINEPREFIX_BARE@'
FOLIANT_WINEPREFIX_DEMO='@FOLIANT_WINEPREFIX_DEMO@'
FOLIANT_WINEPREFIXES=(\"$FOLIANT_WINEPREFIX\" \"$FOLIANT_WINEPREFIX_SHELL\" \"$FOLIANT_WINEPREFIX_BARE\" \"$FOLIANT_WINEPREFIX_DEMO\")
")
endif()

# foliant_wineprefix_step(NAME name PREFIXES prefix... (FILE script | CONTENT text))
#
# Installs an executable setup step into PREFIX.setup.d of each prefix. The
# wrapper runs the steps in name order, each once (again when it changes),
# with the prefix as $1; a step that exits with 75 is not ready yet and runs
# again next time. CONTENT may hold generator expressions.
function(foliant_wineprefix_step)
  cmake_parse_arguments(PARSE_ARGV 0 S "" "NAME;FILE;CONTENT" "PREFIXES")
  set(permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  foreach(prefix ${S_PREFIXES})
    if(S_FILE)
      configure_file(${S_FILE} ${prefix}.setup.d/${S_NAME} COPYONLY FILE_PERMISSIONS ${permissions})
    else()
      file(GENERATE OUTPUT ${prefix}.setup.d/${S_NAME} CONTENT "${S_CONTENT}" FILE_PERMISSIONS ${permissions})
    endif()
  endforeach()
endfunction()
