/*
 * Maps each ErrorCode to its upper-case wire name through a single switch that keeps no state.
 */
#include "common/status.h"

namespace lumeno {

std::string_view ErrorCodeName(ErrorCode code) {
  // There is no default case, so a compiler that checks enum switches can warn when a new
  // enumerator has no name here.
  switch (code) {
    case ErrorCode::kOk:
      return "OK";
    case ErrorCode::kValidation:
      return "VALIDATION_ERROR";
    case ErrorCode::kBadRequest:
      return "BAD_REQUEST";
    case ErrorCode::kMalformedJson:
      return "MALFORMED_JSON";
    case ErrorCode::kUnauthorized:
      return "UNAUTHORIZED";
    case ErrorCode::kForbidden:
      return "FORBIDDEN";
    case ErrorCode::kCompanyRequired:
      return "COMPANY_REQUIRED";
    case ErrorCode::kNotFound:
      return "NOT_FOUND";
    case ErrorCode::kMethodNotAllowed:
      return "METHOD_NOT_ALLOWED";
    case ErrorCode::kConflict:
      return "CONFLICT";
    case ErrorCode::kPayloadTooLarge:
      return "PAYLOAD_TOO_LARGE";
    case ErrorCode::kUnsupportedMediaType:
      return "UNSUPPORTED_MEDIA_TYPE";
    case ErrorCode::kInvalidOtp:
      return "INVALID_OTP";
    case ErrorCode::kOtpExpired:
      return "OTP_EXPIRED";
    case ErrorCode::kRateLimited:
      return "RATE_LIMITED";
    case ErrorCode::kDeliveryFailed:
      return "DELIVERY_FAILED";
    case ErrorCode::kInternal:
      return "INTERNAL_ERROR";
  }
  // Reached by a value outside the enumerators, such as one cast from an integer, which then reads
  // as an internal error.
  return "INTERNAL_ERROR";
}

}  // namespace lumeno
