#include "frontend/web/page_journey_export.h"

#include <memory>
#include <string>

#include "explorer/command_loop.h"
#include "explorer/run.h"
#include "frontend/web/page_bridge.h"
#include "frontend/web/page_journeys.h"
#include "frontend/web/web_console.h"
#include "numeric/message_table.h"
#include "screen/display_refresh.h"
#include "screen/front_end.h"

namespace velmyr::frontend::web {

namespace {

// The display of a run that makes a GIF: nothing is shown and nobody presses a key. It gives the
// browser its turn a refresh interval at a time, so that the page stays live. Its only wait is the
// exit prompt's after a report: nobody answers it, so the window counts as closed from then on.
class ExportDisplay : public screen::Display {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  void present(const screen::ScreenState&, std::string_view) override {}
  std::optional<screen::DisplayEvent> next_event() override {
    yield_when_due();
    if (!closing_) return std::nullopt;
    closing_ = false;
    return screen::DisplayEvent{screen::DisplayEvent::Kind::close};
  }
  void wait_event(std::uint32_t) override { closing_ = true; }

  void yield_when_due() {
    if (page_now_ms() - last_yield_ms_ < screen::kRefreshIntervalMs) return;
    yield_to_browser();
    last_yield_ms_ = page_now_ms();
  }

 private:
  bool closing_ = false;
  double last_yield_ms_ = 0;
};

}  // namespace

int export_page_journey(const explorer::Journey& journey) {
  ExportDisplay display;
  WebConsole console;
  const auto run = std::make_unique<explorer::Run>(display, console);
  run->explorer.start_place = journey.start;
  run->explorer.journey.playing = journey;
  run->explorer.journey.delay_ms = 0;
  run->explorer.journey.end_after_playing = true;
  run->explorer.journey.on_frame = [&display](const screen::ScreenState& screen) {
    send_page_gif_frame(screen);
    display.yield_when_due();
  };
  const int exit_code = explorer::run_program(*run);
  if (const std::uint16_t error = run->machine.lifecycle.error_number; error != 0)
    show_page_journey_line("The GIF was not made: the journey ends the run with the run-time error \"" +
                           std::string(numeric::report_message(error)) + "\"");
  return exit_code;
}

}  // namespace velmyr::frontend::web
