// The outcome of an operation that can fail for a reason the user must read:
// Status is success or an error text; Result<T> is a value or such a text.
// An error text names what was acted on and what went wrong ("c:\a.ini:
// cannot replace the file: access denied"), so callers show it as it is.
// A few failures that callers act on, not only report, carry a kind.
#ifndef ORBELIN_BASE_STATUS_H
#define ORBELIN_BASE_STATUS_H

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace base {

enum class ErrorKind {
    kFailed,         // anything without a kind of its own
    kNotFound,       // the file, folder, value or key is not there
    kAlreadyExists,  // a file made only when new is there already
    kWrongType,      // a setting holds a value of another type
};

class [[nodiscard]] Status {
public:
    Status() = default;  // success
    static Status Ok() { return {}; }
    static Status Error(std::string message, ErrorKind kind = ErrorKind::kFailed) {
        return Status(std::move(message), kind);
    }
    static Status NotFound(std::string message) { return Status(std::move(message), ErrorKind::kNotFound); }

    bool IsOk() const { return !error_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    // Empty on success.
    const std::string& Message() const { return error_ ? error_->message : Empty(); }
    // Only meaningful on failure.
    ErrorKind Kind() const { return error_ ? error_->kind : ErrorKind::kFailed; }
    bool IsNotFound() const { return error_ && error_->kind == ErrorKind::kNotFound; }

private:
    struct Failure {
        std::string message;
        ErrorKind kind;
    };
    Status(std::string message, ErrorKind kind) : error_(Failure{std::move(message), kind}) {}
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::optional<Failure> error_;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts implicitly
    // error must be a failure: a Result holds a value or says why not.
    Result(Status error) : status_(std::move(error)) { assert(!status_.IsOk()); }  // NOLINT

    bool IsOk() const { return value_.has_value(); }
    explicit operator bool() const { return IsOk(); }

    // Only on success.
    T& Value() & { return *value_; }
    const T& Value() const& { return *value_; }
    T&& Value() && { return std::move(*value_); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // The value, or fallback on failure.
    T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

    // Success, or the error this result carries.
    const Status& GetStatus() const { return status_; }
    const std::string& Message() const { return status_.Message(); }
    bool IsNotFound() const { return status_.IsNotFound(); }

private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace base

#endif
