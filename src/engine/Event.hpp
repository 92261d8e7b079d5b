#pragma once
// Event: an ordered list of parameterless handlers; nothing unsubscribes.

#include <functional>
#include <utility>
#include <vector>

class Event {
  public:
    Event& operator+=(std::function<void()> handler) {
        handlers_.push_back(std::move(handler));
        return *this;
    }
    // Calls every handler in order; one added during the raise waits for the next raise.
    void Raise() const {
        size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i) handlers_[i]();
    }
    size_t size() const { return handlers_.size(); }

  private:
    std::vector<std::function<void()>> handlers_;
};
