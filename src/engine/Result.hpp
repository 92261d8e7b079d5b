/*
 * Carries either a success or an Error through a return value. Callers test ok() or the bool
 * conversion before reading value() or error(). The general form keeps both in one variant, whose
 * index tells them apart; the void form needs only a flag and the message.
 */
#pragma once
// Result<T>: a value or an error message; errors travel as values, never as exceptions.

#include <string>
#include <utility>
#include <variant>

struct Error {
    std::string message;
};

template <typename T> class [[nodiscard]] Result {
  public:
    // Both constructors are implicit, so a function can return a plain value or an Error directly.
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // std::get throws std::bad_variant_access if this holds an error.
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    const std::string& error() const { return std::get<1>(v_).message; }

  private:
    std::variant<T, Error> v_;
};

// Result without a value.
template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error.message)), failed_(true) {}
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

  private:
    std::string error_;
    bool failed_ = false;
};

inline Error MakeError(std::string message) { return Error{std::move(message)}; }
