#pragma once

namespace velmyr::frontend {

// First thing at start: each of descriptors 0..2 that is closed is opened on /dev/null (a closed
// standard input then reads as an empty one, and no file the program opens later can take the
// place of a standard stream), and a pipe whose reader has gone fails a write instead of ending
// the process.
void prepare_standard_streams();

}  // namespace velmyr::frontend
