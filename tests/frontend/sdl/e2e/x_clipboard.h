#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace velmyr::e2e {

// The text that the owner of the display's CLIPBOARD hands over as UTF-8, as a program pasting it
// asks for it; nothing when no owner answers with text within timeout_ms.
std::optional<std::string> clipboard_text(const std::string& display, int timeout_ms);

// Holds `text` on the display's CLIPBOARD, as an editor or a terminal does after a copy, answering
// every request for it until this object ends.
class ClipboardOwner {
 public:
  ClipboardOwner(const std::string& display, std::string text);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  bool owns() const { return owns_; }

 private:
  void serve();

  Display* connection_ = nullptr;
  Window window_ = 0;
  std::string text_;
  bool owns_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace velmyr::e2e
