#pragma once
// The hourglass for the time of a scope: long commands (preparing a report, posting, a full
// search) show it and take it away again however they end, an error included.

namespace gz::ui {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace gz::ui
