# Every module of src/ is compiled into one library per program, so a
# shared module is built once with the client's definitions and once with the
# editor's (the editor never logs, looks options up its own way, carries its
# own version numbers, ...). Each folder's CMakeLists.txt adds its sources
# with one call: qv_folder_sources (both programs, but for the files it
# names CLIENT_ONLY, EDITOR_ONLY or EXCLUDE), qv_client_folder (the client
# alone) or qv_editor_folder (the editor alone: src/map_editor). Those three
# hand the files to one library or both through qv_shared_sources,
# qv_client_sources and qv_editor_sources, which no folder calls itself.

set(QV_COMMON_LIBS
  PkgConfig::SDL PkgConfig::SDL_IMAGE PkgConfig::SDL_NET PkgConfig::GL
  PkgConfig::OPENAL PkgConfig::VORBIS PkgConfig::CAL3D PkgConfig::LIBXML2
  PkgConfig::PNG PkgConfig::ZLIB PkgConfig::MINIZIP PkgConfig::LZMA
  PkgConfig::X11 Threads::Threads ${CMAKE_DL_LIBS})

# Some three hundred test programs link every module: built as shared libraries
# the modules are on disk once instead of once per program (a static build of
# the sanitized tests alone fills several gigabytes). The fuzzers stay static,
# so that libFuzzer sees one instrumented program.
option(QV_SHARED_MODULES "Build the program libraries as shared libraries" ON)
if(QV_SHARED_MODULES AND NOT QV_FUZZ)
  set(QV_MODULES_KIND SHARED)
else()
  set(QV_MODULES_KIND STATIC)
endif()

add_library(qv_client ${QV_MODULES_KIND})
target_include_directories(qv_client PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(qv_client PUBLIC QV_CLIENT)
target_link_libraries(qv_client PUBLIC ${QV_COMMON_LIBS})

add_library(qv_editor ${QV_MODULES_KIND})
target_include_directories(qv_editor PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(qv_editor PUBLIC MAP_EDITOR)
target_link_libraries(qv_editor PUBLIC ${QV_COMMON_LIBS} PkgConfig::GTK2)
if(QV_MODULES_KIND STREQUAL "SHARED")
  # Calls inside a module bind to the module's own functions, as in a static
  # build: nothing interposes them, and the compiler may inline them again.
  foreach(lib qv_client qv_editor)
    target_compile_options(${lib} PRIVATE -fno-semantic-interposition)
  endforeach()
endif()

function(qv_shared_sources)
  target_sources(qv_client PRIVATE ${ARGN})
  target_sources(qv_editor PRIVATE ${ARGN})
endfunction()

function(qv_client_sources)
  target_sources(qv_client PRIVATE ${ARGN})
endfunction()

function(qv_editor_sources)
  target_sources(qv_editor PRIVATE ${ARGN})
endfunction()

# Globs the .cpp files of the calling folder as modules of both programs,
# leaving out those named in CLIENT_ONLY or EDITOR_ONLY, which go to one,
# and those named in EXCLUDE (built as libraries of their own).
function(qv_folder_sources)
  cmake_parse_arguments(ARG "" "" "CLIENT_ONLY;EDITOR_ONLY;EXCLUDE" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(f IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM all ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  foreach(f IN LISTS ARG_CLIENT_ONLY)
    list(REMOVE_ITEM all ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    qv_client_sources(${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  foreach(f IN LISTS ARG_EDITOR_ONLY)
    list(REMOVE_ITEM all ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    qv_editor_sources(${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  if(all)
    qv_shared_sources(${all})
  endif()
endfunction()

# A folder whose modules belong to the client alone (the GUI, the client core,
# the HUD, chat, items, sound, the updater, ...).
function(qv_client_folder)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(all)
    qv_client_sources(${all})
  endif()
endfunction()

# A folder whose modules belong to the editor alone (src/map_editor), but
# for those named in EXCLUDE (built as libraries of their own).
function(qv_editor_folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(f IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM all ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  if(all)
    qv_editor_sources(${all})
  endif()
endfunction()
