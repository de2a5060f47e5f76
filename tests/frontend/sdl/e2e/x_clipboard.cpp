/*
 * Plays both sides of an X clipboard exchange, each on a connection and an invisible window of its
 * own. The reading side asks for the selection as UTF-8, waits for the notification and takes the
 * text from a property on its window. The owning side claims the selection and answers requests
 * from a background thread until its destructor stops that thread. Both sides wait for events
 * through one helper with a deadline, so a silent peer cannot block them for good.
 */
#include "frontend/sdl/e2e/x_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

namespace velmyr::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Never mapped: it only gives the connection a window to own a selection or receive one with.
Window small_window(Display* connection) {
  return XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
}

// Waits for the next event of the connection, at most until `deadline`.
bool next_event(Display* connection, XEvent& event, Clock::time_point deadline) {
  // Xlib's own queue is looked at before the socket is polled, because an event already read into
  // the queue would no longer make the socket readable. A queued event is therefore returned even
  // when the deadline has passed.
  while (XPending(connection) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(connection), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
  XNextEvent(connection, &event);
  return true;
}

}  // namespace

std::optional<std::string> clipboard_text(const std::string& display, int timeout_ms) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return std::nullopt;
  const Window window = small_window(connection);
  const Atom clipboard = XInternAtom(connection, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(connection, "UTF8_STRING", False);
  const Atom property = XInternAtom(connection, "VELMYR_TEST_PASTE", False);
  XConvertSelection(connection, clipboard, utf8, property, window, CurrentTime);
  XFlush(connection);
  std::optional<std::string> text;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  XEvent event;
  while (next_event(connection, event, deadline)) {
    if (event.type != SelectionNotify || event.xselection.requestor != window) continue;
    // None means that the owner refused, or that there is no owner; the answer is final, so the
    // rest of the timeout is not waited out.
    if (event.xselection.property == None) break;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 4 MiB is read; True deletes the property once it
    // has been read to its end.
    if (XGetWindowProperty(connection, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 8) {
      text = std::string(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    break;
  }
  XDestroyWindow(connection, window);
  XCloseDisplay(connection);
  return text;
}

ClipboardOwner::ClipboardOwner(const std::string& display, std::string text) : text_(std::move(text)) {
  connection_ = XOpenDisplay(display.c_str());
  if (connection_ == nullptr) return;
  window_ = small_window(connection_);
  const Atom clipboard = XInternAtom(connection_, "CLIPBOARD", False);
  XSetSelectionOwner(connection_, clipboard, window_, CurrentTime);
  // XSetSelectionOwner reports no result, so the owner is read back. That round trip also means
  // the claim has been processed before the constructor returns.
  owns_ = XGetSelectionOwner(connection_, clipboard) == window_;
  XFlush(connection_);
  // Started last: from here until the join in the destructor, only the thread uses the connection.
  thread_ = std::thread([this] { serve(); });
}

ClipboardOwner::~ClipboardOwner() {
  stop_.store(true);
  // The thread must have ended before its connection is closed. It looks at stop_ at least about
  // every 50 ms; without a connection it was never started.
  if (thread_.joinable()) thread_.join();
  if (connection_ != nullptr) {
    XDestroyWindow(connection_, window_);
    XCloseDisplay(connection_);
  }
}

void ClipboardOwner::serve() {
  const Atom targets = XInternAtom(connection_, "TARGETS", False);
  const Atom utf8 = XInternAtom(connection_, "UTF8_STRING", False);
  while (!stop_.load()) {
    XEvent event;
    if (!next_event(connection_, event, Clock::now() + std::chrono::milliseconds(50))) continue;
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.display = connection_;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    // Old clients may name no property; the convention is then to use the target's atom as the
    // property.
    answer.property = request.property != None ? request.property : request.target;
    if (request.target == targets) {
      // Xlib takes 32-bit format data as an array of longs, which is what Atom is, even where a
      // long has 64 bits.
      const Atom offered[] = {targets, utf8, XA_STRING};
      XChangeProperty(connection_, request.requestor, answer.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
    } else if (request.target == utf8 || request.target == XA_STRING) {
      XChangeProperty(connection_, request.requestor, answer.property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
    } else {
      // A notification without a property tells the requestor that this target is refused.
      answer.property = None;
    }
    // Sent only after the property is written, since the requestor reads it as soon as it is
    // notified.
    XSendEvent(connection_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
    XFlush(connection_);
  }
}

}  // namespace velmyr::e2e
