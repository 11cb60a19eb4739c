/*
 * Builds the JSON answers that handlers return, each serialised into a Response body. Ok and
 * OkPage wrap data with an empty error list, and OkPage adds paging figures. Error turns a Status
 * into null data and one error entry, taking its HTTP status from HttpStatusFor, so a handler
 * passes on a failed Status unchanged.
 */
#include "http/envelope.h"

namespace lumeno::http {

int HttpStatusFor(ErrorCode code) {
  switch (code) {
    case ErrorCode::kOk:
      return 200;
    case ErrorCode::kValidation:
    case ErrorCode::kBadRequest:
    case ErrorCode::kMalformedJson:
    case ErrorCode::kCompanyRequired:
    case ErrorCode::kInvalidOtp:
    case ErrorCode::kOtpExpired:
      return 400;
    case ErrorCode::kUnauthorized:
      return 401;
    case ErrorCode::kForbidden:
      return 403;
    case ErrorCode::kNotFound:
      return 404;
    case ErrorCode::kMethodNotAllowed:
      return 405;
    case ErrorCode::kConflict:
      return 409;
    case ErrorCode::kPayloadTooLarge:
      return 413;
    case ErrorCode::kUnsupportedMediaType:
      return 415;
    case ErrorCode::kRateLimited:
      return 429;
    case ErrorCode::kDeliveryFailed:
      return 502;
    case ErrorCode::kInternal:
      return 500;
  }
  // The switch has no default label, so a value that matches no case falls through to here and is
  // answered as a server error.
  return 500;
}

Response Ok(const Json& data, int status) {
  Json body = {{"success", true}, {"data", data}, {"errors", Json::array()}};
  Response r;
  r.status = status;
  r.body = body.dump();
  return r;
}

Response OkPage(const Json& data, const PageMeta& meta) {
  // Rounds up, so a part-filled last page counts: 41 rows at 20 a page give (41 + 19) / 20 = 3,
  // and 0 rows give 0. A page size of 0 or less gives 0 pages instead of a division by zero.
  const int64_t pages =
      meta.page_size > 0 ? (meta.total_count + meta.page_size - 1) / meta.page_size : 0;
  Json body = {{"success", true},
               {"data", data},
               {"errors", Json::array()},
               {"meta",
                {{"page", meta.page},
                 {"pageSize", meta.page_size},
                 {"totalCount", meta.total_count},
                 {"totalPages", pages}}}};
  Response r;
  r.body = body.dump();
  return r;
}

Response Error(const Status& status) { return Error(status, {}); }

Response Error(const Status& status, Fields extra_headers) {
  Json body = {{"success", false},
               {"data", nullptr},
               {"errors", Json::array({{{"code", std::string(ErrorCodeName(status.code()))},
                                        {"message", status.message()}}})}};
  Response r;
  r.status = HttpStatusFor(status.code());
  // Invalid UTF-8 in a message (it may echo input) must not throw: replace it.
  r.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  r.headers = std::move(extra_headers);
  return r;
}

}  // namespace lumeno::http
