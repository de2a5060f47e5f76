/*
 * Moves journeys between the page's JavaScript and the explorer: journey texts and requests come
 * in, recorded text, GIF frames and one-line messages go out. A text coming in takes two calls,
 * one for its UTF-8 length and one that copies it into a buffer sized from that length. Requests
 * stay with the page until carry_out_page_journey_requests takes them one at a time. Recording
 * goes on after that function returns, through callbacks it leaves in the explorer's journey
 * state.
 */
#include "frontend/web/page_journeys.h"

#include <emscripten.h>

#include <array>

#include "explorer/journey_play.h"
#include "explorer/journey_text.h"
#include "explorer/view_state.h"
#include "frontend/shared/palette_levels.h"

namespace velmyr::frontend::web {

namespace {

// What the page asks of journeys, as its journeys module numbers it.
enum class Request : int { none = 0, start_recording = 1, stop_recording = 2, play = 3 };

// clang-format off
EM_JS(int, js_journey_at_start_length, (), {
  const text = Module.velmyrPage.journeys.atStart();
  return text === null ? -1 : lengthBytesUTF8(text);
});

// Call only after the length came back as 0 or more, since stringToUTF8 needs a string and
// atStart() may give null.
EM_JS(void, js_journey_at_start, (char* out, int capacity), {
  stringToUTF8(Module.velmyrPage.journeys.atStart(), out, capacity);
});

EM_JS(int, js_journey_exports, (), {
  return Module.velmyrPage.journeys.exports() ? 1 : 0;
});

// slice copies both ranges, so the page's arrays keep their contents when the program's memory
// changes. 64000 is one byte for each of 320 x 200 pixels; 768 is three bytes for each of 256
// colours.
EM_JS(void, js_journey_frame, (const std::uint8_t* pixels, const std::uint8_t* palette), {
  Module.velmyrPage.journeys.frame(HEAPU8.slice(pixels, pixels + 64000), HEAPU8.slice(palette, palette + 768));
});

EM_JS(void, js_journey_line, (const char* line, int length), {
  Module.velmyrPage.journeys.showLine(UTF8ToString(line, length));
});

EM_JS(void, js_journey_record, (const char* text, int length), {
  Module.velmyrPage.journeys.record(UTF8ToString(text, length));
});

EM_JS(int, js_journey_request, (), {
  return Module.velmyrPage.journeys.takeRequest();
});

EM_JS(int, js_journey_to_play_length, (), {
  return lengthBytesUTF8(Module.velmyrPage.journeys.toPlay());
});

EM_JS(void, js_journey_to_play, (char* out, int capacity), {
  stringToUTF8(Module.velmyrPage.journeys.toPlay(), out, capacity);
});

EM_JS(void, js_journey_recording_ended, (), {
  Module.velmyrPage.journeys.recordingEnded();
});

EM_JS(void, js_journey_accepted, (), {
  Module.velmyrPage.journeys.accepted();
});
// clang-format on

// A text of the page's, `length` bytes in UTF-8, through `copy`.
template <class Copy>
std::string page_text(int length, Copy copy) {
  // stringToUTF8 counts its closing zero in the capacity: "abc" has length 3, needs 4 bytes, and
  // is resized back to 3. Without the extra byte its last character would be lost.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  copy(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void record_to_page(std::string_view text) { js_journey_record(text.data(), static_cast<int>(text.size())); }

}  // namespace

std::optional<std::string> page_journey_at_start() {
  const int length = js_journey_at_start_length();
  // Only a null text gives -1; an empty one has length 0 and is returned as an empty string.
  if (length < 0) return std::nullopt;
  return page_text(length, js_journey_at_start);
}

bool page_run_exports() { return js_journey_exports() != 0; }

void send_page_gif_frame(const screen::ScreenState& screen) {
  const ShownPalette shown = shown_palette(screen.palette);
  std::array<std::uint8_t, screen::kPaletteEntries * 3> palette{};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Entries are packed without gaps, so entry 2 fills bytes 6, 7 and 8.
    palette[i * 3] = shown[i].red;
    palette[i * 3 + 1] = shown[i].green;
    palette[i * 3 + 2] = shown[i].blue;
  }
  js_journey_frame(screen.memory.data(), palette.data());
}

void show_page_journey_line(std::string_view line) {
  js_journey_line(line.data(), static_cast<int>(line.size()));
}

bool carry_out_page_journey_requests(explorer::Explorer& served) {
  explorer::JourneyState& journey = served.journey;
  for (;;) {
    switch (static_cast<Request>(js_journey_request())) {
      case Request::none:
        return false;
      case Request::start_recording:
        // Both callbacks are set first, so they are in place for whatever start_recording itself
        // reports.
        journey.on_record = record_to_page;
        journey.on_recording_stopped = js_journey_recording_ended;
        explorer::start_recording(journey, served.view);
        break;
      case Request::stop_recording:
        journey.on_record = nullptr;
        break;
      case Request::play: {
        const explorer::JourneyReading reading =
            explorer::read_journey(page_text(js_journey_to_play_length(), js_journey_to_play));
        if (!reading.journey) {
          show_page_journey_line("The journey cannot be played: " + explorer::journey_refusal_line(reading));
          // Leaves the switch, not the loop: requests queued behind a refused journey are still
          // taken.
          break;
        }
        show_page_journey_line({});
        js_journey_accepted();
        // The parsed journey is dropped here, as the reading only decides between refusal and
        // acceptance.
        return true;
      }
    }
  }
}

}  // namespace velmyr::frontend::web
