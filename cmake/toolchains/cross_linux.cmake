# What the cross toolchains share: Debian's cross g++ for VELMYR_CROSS_TRIPLE, libraries and
# packages from its root alone, and the target's programs run through VELMYR_CROSS_EMULATOR (its
# qemu-user, with the target's libraries), or where the build machine runs the target's code itself,
# through the target's own dynamic loader VELMYR_CROSS_LOADER. The target's pkg-config files are the
# only ones seen, so no library of the build machine is taken for the target's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VELMYR_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELMYR_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${VELMYR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VELMYR_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig-${VELMYR_CROSS_TRIPLE})
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

if(VELMYR_CROSS_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/${VELMYR_CROSS_TRIPLE}/lib/${VELMYR_CROSS_LOADER} --library-path
                                    /usr/${VELMYR_CROSS_TRIPLE}/lib)
  return()
endif()
find_program(VELMYR_CROSS_EMULATOR_PROGRAM NAMES ${VELMYR_CROSS_EMULATOR}-static ${VELMYR_CROSS_EMULATOR})
if(VELMYR_CROSS_EMULATOR_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMYR_CROSS_EMULATOR_PROGRAM} -L /usr/${VELMYR_CROSS_TRIPLE})
else()
  message(WARNING "velmyr: ${VELMYR_CROSS_EMULATOR} not found (install qemu-user-static): "
                  "the target's tests cannot run")
endif()
