# The system libraries both programs are built on, as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(SDL_IMAGE REQUIRED IMPORTED_TARGET SDL_image)
pkg_check_modules(SDL_NET REQUIRED IMPORTED_TARGET SDL_net)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl glu)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(CAL3D REQUIRED IMPORTED_TARGET cal3d)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET liblzma)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# GTK+ 2: the map editor's event pump and its dialogs.
pkg_check_modules(GTK2 REQUIRED IMPORTED_TARGET gtk+-2.0)

find_package(GTest REQUIRED)
if(QV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
