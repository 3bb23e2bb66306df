#include "rules/sms_classify.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rules {

namespace {

// ASCII letters are folded; Arabic text is matched as written (it has no case).
std::string folded(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

template <std::size_t N>
bool has_any(const std::string& text, const std::array<std::string_view, N>& words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return text.find(w) != std::string::npos; });
}

// The longest run of ASCII digits.
std::size_t longest_digit_run(const std::string& text) {
    std::size_t best = 0, run = 0;
    for (char c : text) {
        run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// A day written as 12/05, 12-05-2026, 2026-05-12 or a clock time such as 10:30.
bool has_date_or_time(const std::string& text) {
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if ((c == '/' || c == '-' || c == ':') && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return true;
    }
    return false;
}

constexpr std::array<std::string_view, 14> kOtpWords = {
    "otp", "verification code", "one-time", "one time", "passcode", "security code", "your code",
    "رمز التحقق", "رمز التفعيل", "كود التفعيل", "رمز الدخول", "كلمة المرور لمرة واحدة", "رمز", "كود"};
constexpr std::array<std::string_view, 14> kAppointmentWords = {
    "appointment", "hearing", "session on", "scheduled", "meeting", "reminder",
    "موعد", "جلسة", "الجلسة", "اجتماع", "تذكير", "المقرر", "بتاريخ", "الساعة"};
constexpr std::array<std::string_view, 16> kTaskWords = {
    "please submit", "please provide", "deadline", "required to", "must submit", "action required", "due ",
    "follow up", "يرجى", "يجب تقديم", "مطلوب", "المطلوب", "خلال مدة", "مهلة", "آخر موعد", "استكمال"};
constexpr std::array<std::string_view, 9> kCaseWords = {
    "case no", "case number", "case #", "lawsuit", "claim no", "قضية رقم", "رقم القضية", "الدعوى رقم", "القضية"};

}  // namespace

std::string classify_sms(std::string_view raw) {
    const std::string text = folded(raw);
    const auto digits = longest_digit_run(text);
    // A code is short and numeric; a long number is more likely a case or an account.
    if (digits >= 4 && digits <= 8 && has_any(text, kOtpWords)) return "CODE_OTP";
    // Deadlines mention dates too, so actions are asked before appointments.
    if (has_any(text, kTaskWords)) return "TASK";
    if (has_any(text, kAppointmentWords) && has_date_or_time(text)) return "APPOINTMENT";
    if (has_any(text, kCaseWords)) return "CASE";
    return "UNCLASSIFIED";
}

}  // namespace rules
