// The answer shape of every REST route: {"status","message","data","meta"},
// plus "fields" [{"field","code","message"}] on failure.
#pragma once

#include "http/message.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace http {

using Json = nlohmann::json;

// Server error codes the devserver answers with (area prefix, "_", four digits).
namespace codes {
// Each value is sent as is: fail puts it in every field's "code", and the first one also in the
// top-level "code".
inline constexpr const char* INVALID_INPUT = "ERA_0002";
inline constexpr const char* INVALID_CREDENTIALS = "ERA_0003";
inline constexpr const char* INVALID_TOKEN = "ERA_0004";
inline constexpr const char* USER_NOT_FOUND = "ERA_0005";
inline constexpr const char* OTP_EXPIRED = "ERA_0006";
inline constexpr const char* INVALID_OTP = "ERA_0007";
inline constexpr const char* INVALID_VERIFICATION_TOKEN = "ERA_0009";
inline constexpr const char* ACCOUNT_DISABLED = "ERA_0013";
inline constexpr const char* SESSION_NOT_FOUND = "ERA_0015";
inline constexpr const char* INVALID_PASSWORD = "ERA_0021";
inline constexpr const char* WORKSPACE_ID_NOT_PROVIDED = "ERA_0022";
inline constexpr const char* WORKSPACE_INACTIVE_OR_NOT_FOUND = "ERA_0024";
inline constexpr const char* USER_NOT_WORKSPACE_MEMBER = "ERA_0030";
inline constexpr const char* PERMISSION_DENIED = "ERZ_0001";
inline constexpr const char* INVALID_DATA = "ERV_0001";
inline constexpr const char* REQUIRED_FIELD = "ERV_0002";
inline constexpr const char* RESOURCE_LIMIT_EXCEEDED = "ERR_0005";
inline constexpr const char* OPERATION_NOT_ALLOWED = "ERB_0002";
inline constexpr const char* RESOURCE_NOT_FOUND = "ERB_0007";
inline constexpr const char* INVITATION_ACCEPTED = "ERB_0024";
inline constexpr const char* ALREADY_MEMBERS = "ERB_0025";
inline constexpr const char* INTERNAL_SERVER_ERROR = "ERS_0001";
inline constexpr const char* REQUEST_ENTITY_TOO_LARGE = "ERF_0015";
inline constexpr const char* LEAVE_REQUEST_NOT_FOUND = "ERLR_0001";
inline constexpr const char* LEAVE_REQUEST_NOT_APPROVED = "ERLR_0002";
inline constexpr const char* LEAVE_REQUEST_IS_HANDLED = "ERLR_0003";
inline constexpr const char* HAS_PENDING_LEAVE_REQUEST = "ERLR_0005";
inline constexpr const char* CHAT_NOT_FOUND = "ERCH_0001";
inline constexpr const char* THREAD_ALREADY_EXISTS = "ERCH_0006";
inline constexpr const char* MESSAGE_CHAT_NOT_FOUND = "ERCH_0007";
inline constexpr const char* THREAD_NOT_FOUND = "ERCH_0008";
inline constexpr const char* TASK_NOT_FOUND = "ERT_0001";
inline constexpr const char* FILE_NOT_FOUND = "ERF_0001";
inline constexpr const char* MAX_FILE_SIZE_EXCEEDED = "ERF_0009";
inline constexpr const char* INVALID_FILE_TYPE = "ERF_0010";
inline constexpr const char* STORAGE_SPACE_NOT_FOUND = "ERF_0014";
}  // namespace codes

// One entry of the "fields" list that fail writes, kept in the order given.
struct FieldError {
    Json field;  // a name or a list of names
    std::string code;
    std::string message;
};

// Thrown by handlers for any client mistake; the dispatcher turns it into an envelope.
class ApiError : public std::runtime_error {
public:
    // message becomes what(), which fail(const ApiError&) uses as the envelope message.
    ApiError(int status, std::string message, std::vector<FieldError> fields)
        : std::runtime_error(message), status(status), fields(std::move(fields)) {}
    // Shorthand for one field: the same text serves as both envelope message and field message,
    // e.g. ApiError(404, "path", codes::RESOURCE_NOT_FOUND, "Route not found").
    ApiError(int status, const std::string& field, const std::string& code, const std::string& message)
        : ApiError(status, message, {FieldError{field, code, message}}) {}

    // The HTTP status of the failure answer.
    int status;
    // May be empty; then fail sends "fields": [] and no top-level "code".
    std::vector<FieldError> fields;
};

// "meta" is added only when meta is not null; status defaults to 200.
Response ok(Json data, std::string message = "", Json meta = nullptr, int status = 200);
// Failure envelope with "data": null; the Response keeps its default JSON content type.
Response fail(int status, std::string message, const std::vector<FieldError>& fields);
// Turns a caught ApiError into its envelope with the same status.
Response fail(const ApiError& error);

// Page paging meta: {"currentPage","lastPage","next"?,"perPage","total"}.
Json page_meta(std::int64_t page, std::int64_t per_page, std::int64_t total);

// JSON text that never throws on odd strings (invalid UTF-8 is replaced).
std::string dump(const Json& j);

}  // namespace http
