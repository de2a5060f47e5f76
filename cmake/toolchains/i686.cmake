# 32-bit x86 with the x87: cmake -S . -B build/i686 --toolchain cmake/toolchains/i686.cmake
# Needs g++-i686-linux-gnu. An x86-64 machine runs the target's programs itself, through the
# target's dynamic loader: so the tests meet a real x87 (qemu-i386 7.2 also spins for ever inside
# glibc's pthread_create).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELMYR_CROSS_TRIPLE i686-linux-gnu)
set(VELMYR_CROSS_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/cross_linux.cmake)
