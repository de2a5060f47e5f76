# 64-bit RISC-V: cmake -S . -B build/riscv64 --toolchain cmake/toolchains/riscv64.cmake
# Needs g++-riscv64-linux-gnu and qemu-user-static.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(VELMYR_CROSS_TRIPLE riscv64-linux-gnu)
set(VELMYR_CROSS_EMULATOR qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross_linux.cmake)
