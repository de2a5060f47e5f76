/*
 * Builds the default palette at compile time, compares screens, enters graphics mode and changes
 * single palette entries. Entering the mode copies the default table into the screen state, and
 * later palette changes touch only that copy. Both setters mark the screen used before checking
 * their arguments, so a refused call marks it too.
 */
#include "screen/indexed_screen.h"

#include <cstring>

#include "numeric/error_reports.h"
#include "screen/front_end.h"

namespace velmyr::screen {

namespace {

constexpr std::array<PaletteColour, kPaletteEntries> build_default_palette() {
  std::array<PaletteColour, kPaletteEntries> p{};
  // The 16 standard colours, as (red, green, blue).
  constexpr std::uint8_t kStandard[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                             {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                             {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) p[i] = {kStandard[i][0], kStandard[i][1], kStandard[i][2]};
  constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  // Nine groups of 24 hues, each once around the colour circle from blue, on five levels L0 < .. < L4.
  constexpr std::uint8_t kGroupLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int g = 0; g < 9; ++g) {
    const std::uint8_t* L = kGroupLevels[g];
    int r = 0, gr = 0, b = 4;  // indices into L
    std::array<PaletteColour, 24> hues{};
    hues[0] = {L[r], L[gr], L[b]};
    int pos = 1;
    // Steps one index from `from` to `to`, both inclusive and in either direction, storing a hue
    // at each step. `level` refers to r, gr or b, so the other two stay where earlier runs left
    // them.
    auto run = [&](int& level, int from, int to) {
      const int dir = from < to ? 1 : -1;
      for (int v = from; v != to + dir; v += dir, ++pos) {
        level = v;
        hues[pos] = {L[r], L[gr], L[b]};
      }
    };
    run(r, 1, 4);   // red rises
    run(b, 3, 0);   // blue falls
    run(gr, 1, 4);  // green rises
    run(r, 3, 0);   // red falls
    run(b, 1, 4);   // blue rises
    // Stopping at 1 avoids repeating the opening blue: 1 + 5 * 4 + 3 = 24 hues, exactly the size
    // of the array.
    run(gr, 3, 1);  // green falls to L1
    // The last group (g = 8) fills entries 224..247.
    for (int i = 0; i < 24; ++i) p[32 + 24 * g + i] = hues[i];
  }
  return p;  // 248..255 stay black
}

constexpr std::array<PaletteColour, kPaletteEntries> kDefaultPalette = build_default_palette();

}  // namespace

const std::array<PaletteColour, kPaletteEntries>& default_palette() { return kDefaultPalette; }

bool same_picture(const ScreenState& a, const ScreenState& b) {
  // Eight bytes at a time: the C library's comparison goes byte by byte in WebAssembly, and an idle
  // explorer compares the screen sixty times a second.
  static_assert(kScreenBytes % 8 == 0);
  // memcpy reads the words without alignment or aliasing trouble, and the size being a multiple of
  // 8 keeps the last read inside the array.
  for (std::size_t i = 0; i < a.memory.size(); i += 8) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a.memory.data() + i, 8);
    std::memcpy(&y, b.memory.data() + i, 8);
    if (x != y) return false;
  }
  return a.palette == b.palette;
}

void set_screen_mode(ScreenMachine& machine, std::int32_t mode) {
  machine.lifecycle.screen_used = true;
  if (mode < 0 || mode > 255 || mode != kGraphicsMode) numeric::raise_error(numeric::kIllegalFunctionCall);
  ScreenState& s = machine.screen;
  // Returning before open keeps the picture and palette, and the display is not opened twice.
  if (s.mode == kGraphicsMode) return;
  std::string why_not;
  if (!machine.display.open(why_not)) {
    machine.console.write_diagnostic("velmyr: no display could be opened: " + why_not);
    numeric::raise_error(numeric::kIllegalFunctionCall);
  }
  // Set only after the display has opened, so a failed open leaves the screen state unchanged.
  s.mode = kGraphicsMode;
  s.text_width = 40;
  s.text_colour = 15;
  s.background_colour = 0;
  s.memory.fill(0);
  s.cursor_row = 1;
  s.cursor_column = 1;
  s.clip_min = {0, 0};
  s.clip_max = {319, 199};
  s.last_point = {160, 100};
  s.palette = default_palette();
}

void set_palette_entry(ScreenMachine& machine, std::int16_t index, std::int32_t colour) {
  machine.lifecycle.screen_used = true;
  // Tested before the mask, which would refuse -1 because all its bits are set.
  if (colour == -1) return;
  // The mask covers every bit outside the three 6-bit levels: a red level of 64 sets bit 6 and is
  // refused.
  if ((static_cast<std::uint32_t>(colour) & 0xFFC0C0C0u) != 0) {
    numeric::raise_error(numeric::kIllegalFunctionCall);
  }
  const auto c = static_cast<std::uint32_t>(colour);
  // The cast wraps the index, so 256 selects entry 0 and -1 entry 255. A colour of 0x2A1500 gives
  // red 0, green 21, blue 42.
  machine.screen.palette[static_cast<std::uint8_t>(index)] = {static_cast<std::uint8_t>(c & 0x3F),
                                                              static_cast<std::uint8_t>((c >> 8) & 0x3F),
                                                              static_cast<std::uint8_t>((c >> 16) & 0x3F)};
}

}  // namespace velmyr::screen
