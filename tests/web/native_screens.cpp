// The native program's screens for a sequence of key steps, as references for the web page's canvas.
// Runs the explorer on the headless front end: each argument after the output file is one step (its
// characters are typed together), handed over when the command loop rests; at every rest the screen
// is recorded, so the first record is the start view and each further one follows a step. The run
// ends when the steps run out, as if the window were closed.
//
// Usage: velmyr_native_screens OUTPUT [--last] STEP...
//   --last: record only the final rest (for long sequences).
// Each record: the console text as the page lays it out (32-bit little-endian length, then the bytes),
// the 64,000 bytes of screen memory, and the 256 palette entries as red, green and blue levels 0..63.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "explorer/command_loop.h"
#include "frontend/web/console_layout.h"
#include "screen/indexed_screen.h"
#include "screen/run_start_end.h"
#include "support/headless_front_end.h"

namespace {

using namespace velmyr;

std::string current_record(const screen::ScreenMachine& machine) {
  const screen::ScreenState& s = machine.screen;
  const std::string text = frontend::web::console_layout(machine.lifecycle.console_text);
  std::string out;
  const auto length = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  out += text;
  out.append(reinterpret_cast<const char*>(s.memory.data()), s.memory.size());
  for (const screen::PaletteColour& c : s.palette) {
    out.push_back(static_cast<char>(c.red));
    out.push_back(static_cast<char>(c.green));
    out.push_back(static_cast<char>(c.blue));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT [--last] STEP...\n", argv[0]);
    return 2;
  }
  int first_step = 2;
  const bool only_last = argc > 2 && std::strcmp(argv[2], "--last") == 0;
  if (only_last) ++first_step;

  testing::HeadlessFrontEnd front_end;
  for (int i = first_step; i < argc; ++i) {
    std::vector<screen::InputEvent> step;
    for (const char* c = argv[i]; *c != 0; ++c) step.push_back(screen::KeyEvent{static_cast<std::uint8_t>(*c), 0});
    front_end.script.push_back(step);
  }
  if (const char* no87 = std::getenv("NO87")) front_end.environment_variables["NO87"] = no87;

  std::string records;
  std::string last;
  const auto run = std::make_unique<explorer::Run>(front_end, front_end);
  front_end.on_idle_wait = [&] {
    last = current_record(run->machine);
    if (!only_last) records += last;
  };
  const int exit_code = explorer::run_program(*run);
  if (only_last) records = last;

  std::ofstream out(argv[1], std::ios::binary);
  out.write(records.data(), static_cast<std::streamsize>(records.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%d\n", exit_code);
  return 0;
}
