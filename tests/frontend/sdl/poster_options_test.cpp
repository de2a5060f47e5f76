// The poster's options on the command line: what they ask for, and each refusal's line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explorer/place_text.h"
#include "frontend/sdl/command_line.h"

namespace velmyr::frontend {
namespace {

// Used both as an argument and inside an expected refusal, where --render without a value offers
// this text as its example.
const std::string kStart = "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=15";
// The zoom is 512 times that of kStart and the step is kStart's divided by 512, so the two numbers
// belong together.
const std::string kSeahorse =
    "velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=120";

// A poster request leaves run false just as a refusal does; the empty diagnostic and the filled-in
// poster tell the two apart.
TEST(PosterOptions, AskForAPosterInsteadOfARun) {
  struct Case {
    std::vector<std::string> arguments;
    std::string place;
    int scale;
    std::string output;
  };
  // The options may come in any of these orders, with "=" or a separate value. Without --scale the
  // scale is 1, and "-x.png" after --output is taken as the file name despite its dash.
  const Case cases[] = {
      {{"--render", kSeahorse, "--scale", "16", "--output", "sea.png"}, kSeahorse, 16, "sea.png"},
      {{"--output=sea.png", "--scale=256", "--render=" + kSeahorse}, kSeahorse, 256, "sea.png"},
      {{"--render", kStart, "--output", "start.png"}, kStart, 1, "start.png"},
      {{"--render", kStart, "--scale", "1", "--output", "-x.png"}, kStart, 1, "-x.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    const CommandLine line = read_command_line(c.arguments);
    EXPECT_FALSE(line.run);
    EXPECT_EQ(line.diagnostic, "");
    // The poster is dereferenced below, so a missing one ends the test, and the cases after it are
    // not tried.
    ASSERT_TRUE(line.poster);
    // Places are compared by their text. The expected view is dereferenced unchecked, so each
    // case's place must be one that read_place accepts.
    EXPECT_EQ(explorer::place_text(line.poster->place),
              explorer::place_text(*explorer::read_place(c.place).view));
    EXPECT_EQ(line.poster->scale, c.scale);
    EXPECT_EQ(line.poster->output, c.output);
    // The place belongs to the poster alone and is not also passed on as the start of a run.
    EXPECT_FALSE(line.start_place);
  }
}

TEST(PosterOptions, RefusalsAreOneLineWithStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  const std::string scale_refused = "velmyr: --scale must be a power of two from 1 to 256, not ";
  // 0 and 512 lie just outside the powers allowed, while "0016" and "+4" would be in range as
  // numbers but are refused for their spelling. The control character in "4\x01" is shown as "?",
  // and a --scale at the end counts as an empty value. A second --render is reported as a repeat,
  // but --render beside --place or a bare file name is reported as a second place, whichever comes
  // first.
  const Case cases[] = {
      {{"--render", kStart, "--scale", "3", "--output", "p.png"}, scale_refused + "'3'"},
      {{"--render", kStart, "--scale", "0", "--output", "p.png"}, scale_refused + "'0'"},
      {{"--render", kStart, "--scale", "512", "--output", "p.png"}, scale_refused + "'512'"},
      {{"--render", kStart, "--scale", "0016", "--output", "p.png"}, scale_refused + "'0016'"},
      {{"--render", kStart, "--scale", "+4", "--output", "p.png"}, scale_refused + "'+4'"},
      {{"--render", kStart, "--scale=4\x01", "--output", "p.png"}, scale_refused + "'4?'"},
      {{"--render", kStart, "--output", "p.png", "--scale"}, scale_refused + "''"},
      {{"--render", kStart, "--scale", "4"}, "velmyr: --render needs --output FILE.png, the poster's file"},
      {{"--render", kStart, "--output"}, "velmyr: --output needs the poster's file name, such as poster.png"},
      {{"--render", kStart, "--output="}, "velmyr: --output needs the poster's file name, such as poster.png"},
      {{"--scale", "4", "--output", "p.png"}, "velmyr: --scale and --output go with --render PLACE, the poster's place"},
      {{"--place", kStart, "--output", "p.png"}, "velmyr: --scale and --output go with --render PLACE, the poster's place"},
      {{"--render"}, "velmyr: --render needs a place's text or a saved picture, such as " + kStart},
      {{"--render", "velmyr=1&re=0&im=0&zoom=100&step=0.019999999552965164&limit=300", "--output", "p.png"},
       "velmyr: --render: limit=300 is not a whole number from 1 to 254"},
      {{"--render", "/nowhere/saved.png", "--output", "p.png"}, "velmyr: /nowhere/saved.png: there is no such file"},
      {{"--render", kStart, "--render", kStart, "--output", "p.png"}, "velmyr: --render can be given once"},
      {{"--render", kStart, "--scale", "2", "--scale", "2", "--output", "p.png"}, "velmyr: --scale can be given once"},
      {{"--render", kStart, "--output", "a.png", "--output", "b.png"}, "velmyr: --output can be given once"},
      {{"--render", kStart, "--place", kStart, "--output", "p.png"}, "velmyr: only one place can be given"},
      {{"--place", kStart, "--render", kStart, "--output", "p.png"}, "velmyr: only one place can be given"},
      {{"--render", kStart, "saved.png", "--output", "p.png"}, "velmyr: only one place can be given"},
      {{"--render", kStart, "--output", "p.png", "--record", "j.txt"},
       "velmyr: a poster takes no journey: --render goes without --record, --replay, --delay and --gif"},
      {{"--render", kStart, "--output", "p.png", "--size", "2"},
       "velmyr: unknown option --size (velmyr --help lists the options)"},
  };
  // Only EXPECT is used, so one wrong line does not hide the cases after it; the trace names the
  // case by its expected line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine line = read_command_line(c.arguments);
    EXPECT_FALSE(line.run);
    // A refusal leaves no poster behind, even where --render itself was well formed and a later
    // option was at fault.
    EXPECT_FALSE(line.poster);
    EXPECT_EQ(line.diagnostic, c.line);
    EXPECT_EQ(line.exit_status, kUsageExitStatus);
  }
}

}  // namespace
}  // namespace velmyr::frontend
