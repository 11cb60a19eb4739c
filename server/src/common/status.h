#pragma once

// Expected failures travel as values. A Status is either OK or an error code with a message that is
// safe to show to the client; internal detail belongs in the log, never in a Status message.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace lumeno {

// The service's error vocabulary. The wire names live in error_code.cc and in
// server/error-codes.txt; a test keeps the two in step.
enum class ErrorCode {
  kOk,
  kValidation,
  kBadRequest,
  kMalformedJson,
  kUnauthorized,
  kForbidden,
  kCompanyRequired,
  kNotFound,
  kMethodNotAllowed,
  kConflict,
  kPayloadTooLarge,
  kUnsupportedMediaType,
  kInvalidOtp,
  kOtpExpired,
  kRateLimited,
  kDeliveryFailed,
  kInternal,
};

std::string_view ErrorCodeName(ErrorCode code);

class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}

  static Status Ok() { return {}; }
  bool ok() const { return code_ == ErrorCode::kOk; }
  ErrorCode code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  ErrorCode code_ = ErrorCode::kOk;
  std::string message_;
};

inline Status ValidationError(std::string message) {
  return {ErrorCode::kValidation, std::move(message)};
}
inline Status NotFound(std::string message) { return {ErrorCode::kNotFound, std::move(message)}; }
inline Status InternalError() { return {ErrorCode::kInternal, "An unexpected error occurred"}; }

// Either a value or a failed Status. Accessing the value of a failed StatusOr is a programming
// error (checked by std::get).
template <typename T>
class [[nodiscard]] StatusOr {
 public:
  StatusOr(T value) : v_(std::move(value)) {}         // NOLINT(google-explicit-constructor)
  StatusOr(Status status) : v_(std::move(status)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return std::holds_alternative<T>(v_); }
  Status status() const { return ok() ? Status::Ok() : std::get<Status>(v_); }
  T& value() & { return std::get<T>(v_); }
  const T& value() const& { return std::get<T>(v_); }
  T&& value() && { return std::get<T>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, Status> v_;
};

}  // namespace lumeno

#define LUMENO_RETURN_IF_ERROR(expr)                 \
  do {                                               \
    ::lumeno::Status lumeno_status_ = (expr);        \
    if (!lumeno_status_.ok()) return lumeno_status_; \
  } while (false)
