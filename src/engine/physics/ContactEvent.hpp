#pragma once
// ContactEvent: an ordered list of handlers told about the other collider of a new contact.

#include <functional>
#include <utility>
#include <vector>

class Collider2D;

class ContactEvent {
  public:
    using Handler = std::function<void(Collider2D& other)>;

    ContactEvent& operator+=(Handler handler) {
        handlers_.push_back(std::move(handler));
        return *this;
    }
    // Calls every handler in order; one added during the raise waits for the next raise.
    void Raise(Collider2D& other) const {
        size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i)
            handlers_[i](other);
    }
    size_t size() const { return handlers_.size(); }

  private:
    std::vector<Handler> handlers_;
};
