/*
 * Builds the server's Config from defaults, the environment and the command line, in that order,
 * so a later source overwrites an earlier one. One table drives this: a row pairs a flag and its
 * variable with a help line and a setter that checks the text and writes one Config field.
 * ParseConfig goes through the rows for the variables and searches them for the flags, and
 * HelpText prints the same rows.
 */
#include "app/config.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace lumeno {
namespace {

// `set` returns false for a value it refuses and then leaves the Config as it was; ParseConfig
// turns the false into an error message.
struct Option {
  std::string flag;
  std::string env;
  std::string help;
  std::function<bool(Config&, const std::string&)> set;
};

// Accepts a whole decimal number from min to max, both included, and writes *out only on success.
// "80s" fails because parsing stops at the "s". strtol clamps a number too big for long to the
// type's limit, which the bounds used here then refuse.
bool ParseInt(const std::string& s, long min, long max, long* out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // For an empty string strtol gives 0 with end at the terminator, so without the empty() test it
  // would pass as 0 wherever 0 is in range.
  if (s.empty() || *end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

// Splits at commas, trims spaces and tabs around the items and drops blank ones: "a, ,b" gives
// {"a", "b"}, and an empty string gives an empty list.
std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, ',')) {
    const auto b = item.find_first_not_of(" \t");
    const auto e = item.find_last_not_of(" \t");
    if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
  }
  return out;
}

// Makes a setter for a string field that accepts whatever text it gets, even none. It holds a
// pointer to member, not to an object, so one table serves whichever Config is passed in.
std::function<bool(Config&, const std::string&)> Text(std::string Config::*field) {
  return [field](Config& c, const std::string& v) {
    c.*field = v;
    return true;
  };
}

// Makes a setter for an int field with inclusive bounds; --threads uses it too, though that is a
// count. The largest bound in the table, 365 * 86400 = 31536000, fits an int, so the cast loses
// nothing. Keep new bounds within int.
std::function<bool(Config&, const std::string&)> Seconds(int Config::*field, long min, long max) {
  return [field, min, max](Config& c, const std::string& v) {
    long n = 0;
    if (!ParseInt(v, min, max, &n)) return false;
    c.*field = static_cast<int>(n);
    return true;
  };
}

// Built on the first call and kept until the process ends, so ParseConfig can hold a pointer to a
// row. Row order is the order of the help text.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--port", "LUMENO_PORT", "TCP port to listen on (default 5019; 0 picks a free one)",
       [](Config& c, const std::string& v) {
         long n = 0;
         // The range keeps the cast below from wrapping: 65536 would otherwise become port 0.
         if (!ParseInt(v, 0, 65535, &n)) return false;
         c.port = static_cast<uint16_t>(n);
         return true;
       }},
      {"--address", "LUMENO_ADDRESS", "address to listen on (default 0.0.0.0)",
       Text(&Config::address)},
      {"--data-dir", "LUMENO_DATA_DIR",
       "folder for the SQLite database, uploads and outbox.jsonl (default ./lumeno-data)",
       Text(&Config::data_dir)},
      {"--database", "LUMENO_DATABASE_URL",
       "database: a postgresql:// URL, or sqlite:PATH (default sqlite in the data folder)",
       Text(&Config::database_url)},
      {"--web-root", "LUMENO_WEB_ROOT", "the built client to serve (web/dist); none by default",
       Text(&Config::web_root)},
      {"--pdf-font-dir", "LUMENO_PDF_FONT_DIR",
       "folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf for document PDFs (default "
       "/usr/share/fonts/truetype/dejavu)",
       Text(&Config::pdf_font_dir)},
      {"--public-url", "LUMENO_PUBLIC_URL",
       "external base address for file links, e.g. https://lumeno.example (default: from Host)",
       Text(&Config::public_url)},
      {"--allowed-origins", "LUMENO_ALLOWED_ORIGINS",
       "comma-separated origins allowed to call the API from a browser (default "
       "http://localhost:5173,http://127.0.0.1:5173,lumeno-app://localhost,lumeno://localhost)",
       [](Config& c, const std::string& v) {
         // Replaces the whole list, built-in origins included, so a value must repeat the defaults
         // it wants to keep.
         c.allowed_origins = SplitList(v);
         return true;
       }},
      {"--threads", "LUMENO_THREADS",
       "worker threads (default: one per core; four per core on PostgreSQL)",
       Seconds(&Config::threads, 0, 256)},
      {"--operator-key", "LUMENO_OPERATOR_KEY", "secret for the administration console",
       Text(&Config::operator_key)},
      {"--smtp-url", "LUMENO_SMTP_URL", "e-mail provider, smtp://host:port or smtps://host:port",
       Text(&Config::smtp_url)},
      {"--smtp-user", "LUMENO_SMTP_USER", "SMTP user name", Text(&Config::smtp_user)},
      {"--smtp-password", "LUMENO_SMTP_PASSWORD", "SMTP password", Text(&Config::smtp_password)},
      {"--smtp-from", "LUMENO_SMTP_FROM", "sender address of e-mails", Text(&Config::smtp_from)},
      {"--sms-api-url", "LUMENO_SMS_API_URL", "SMS provider endpoint (HTTP POST of JSON)",
       Text(&Config::sms_api_url)},
      {"--sms-api-key", "LUMENO_SMS_API_KEY", "SMS provider key (sent as a bearer token)",
       Text(&Config::sms_api_key)},
      {"--whatsapp-api-url", "LUMENO_WHATSAPP_API_URL", "WhatsApp provider endpoint",
       Text(&Config::whatsapp_api_url)},
      {"--whatsapp-api-key", "LUMENO_WHATSAPP_API_KEY", "WhatsApp provider key",
       Text(&Config::whatsapp_api_key)},
      {"--paystack-secret-key", "LUMENO_PAYSTACK_SECRET_KEY", "payment provider key",
       Text(&Config::paystack_secret_key)},
      {"--paystack-base-url", "LUMENO_PAYSTACK_BASE_URL",
       "base address of the payment gateway's API (default https://api.paystack.co)",
       Text(&Config::paystack_base_url)},
      {"--paystack-customer-email", "LUMENO_PAYSTACK_CUSTOMER_EMAIL",
       "e-mail given to the gateway for customers without one (default payments@lumeno.app)",
       Text(&Config::paystack_customer_email)},
      {"--settings-key", "LUMENO_SETTINGS_KEY",
       "64 hex digits sealing stored gateway keys (default: settings.key in the data folder, "
       "made on first start)",
       Text(&Config::settings_key)},
      {"--sign-in-code-key", "LUMENO_SIGN_IN_CODE_KEY",
       "64 hex digits keying the stored hashes of sign-in codes (default: sign-in-code.key in the "
       "data folder, made on first start)",
       Text(&Config::sign_in_code_key)},
      {"--tax-authority-url", "LUMENO_TAX_AUTHORITY_URL",
       "base address of the revenue authority's TIN service (none: TINs are checked by form only)",
       Text(&Config::tax_authority_url)},
      {"--tax-authority-key", "LUMENO_TAX_AUTHORITY_KEY",
       "key for the revenue authority's service (sent as a bearer token)",
       Text(&Config::tax_authority_key)},
      {"--access-token-ttl", "LUMENO_ACCESS_TOKEN_TTL", "access token lifetime, seconds (900)",
       Seconds(&Config::access_token_ttl, 1, 86400)},
      {"--refresh-token-ttl", "LUMENO_REFRESH_TOKEN_TTL",
       "refresh token lifetime, seconds (2592000)",
       Seconds(&Config::refresh_token_ttl, 1, 365L * 86400)},
      {"--refresh-grace", "LUMENO_REFRESH_GRACE",
       "seconds a just-replaced refresh token still renews (30)",
       Seconds(&Config::refresh_grace, 0, 3600)},
      {"--otp-ttl", "LUMENO_OTP_TTL", "sign-in code lifetime, seconds (300)",
       Seconds(&Config::otp_ttl, 1, 3600)},
      {"--otp-cooldown", "LUMENO_OTP_COOLDOWN", "seconds between two codes to one number (60)",
       Seconds(&Config::otp_cooldown, 0, 3600)},
  };
  return options;
}

}  // namespace

std::string HelpText() {
  std::ostringstream out;
  out << "Usage: lumeno-server [options]\n\n"
      << "The Lumeno service: the REST API under /api/v1, /health, and the built client.\n"
      << "Every option can also be given by its environment variable; the flag wins.\n\n";
  for (const auto& o : Options()) {
    out << "  " << o.flag << " VALUE  (" << o.env << ")\n      " << o.help << "\n";
  }
  out << "  --help\n      this text\n";
  return out.str();
}

bool ParseConfig(int argc, char** argv, Config* config, std::string* error, std::string* help) {
  // lumeno-app://localhost is the desktop window's own origin (the host serves the client there).
  config->allowed_origins = {"http://localhost:5173", "http://127.0.0.1:5173",
                             "lumeno-app://localhost", "lumeno://localhost"};
  // Variables come first so that the flags below overwrite them. A variable set to the empty
  // string counts as unset and leaves the default.
  for (const auto& o : Options()) {
    if (const char* v = std::getenv(o.env.c_str()); v != nullptr && *v != '\0') {
      if (!o.set(*config, v)) {
        *error = "invalid value of " + o.env + ": " + v;
        return false;
      }
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Not reached for a word already taken as a value: in "--port --help" the second word goes to
    // --port and is refused as a number.
    if (arg == "--help" || arg == "-h") {
      *help = HelpText();
      return false;
    }
    std::string value;
    bool has_value = false;
    // Splits at the first "=" alone, so a value may contain more of them: "--web-root=a=b" gives
    // the flag "--web-root" and the value "a=b".
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    const Option* found = nullptr;
    for (const auto& o : Options()) {
      if (o.flag == arg) found = &o;
    }
    if (found == nullptr) {
      *error = "unknown option " + arg + " (see --help)";
      return false;
    }
    // has_value decides, not an empty value, so "--smtp-user=" sets an empty string instead of
    // taking the next argument.
    if (!has_value) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (!found->set(*config, value)) {
      *error = "invalid value for " + arg + ": " + value;
      return false;
    }
  }
  // Covers both a missing setting and an explicit "--data-dir=", so data_dir is not empty when
  // this returns true.
  if (config->data_dir.empty()) config->data_dir = "lumeno-data";
  return true;
}

}  // namespace lumeno
