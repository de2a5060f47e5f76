# 64-bit Arm: cmake -S . -B build/aarch64 --toolchain cmake/toolchains/aarch64.cmake
# Needs g++-aarch64-linux-gnu and qemu-user-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VELMYR_CROSS_TRIPLE aarch64-linux-gnu)
set(VELMYR_CROSS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross_linux.cmake)
