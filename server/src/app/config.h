#pragma once

// The service's configuration: command-line flags, each with an environment-variable equivalent
// (a flag wins over its variable). Secrets are only ever read from here, never built in.

#include <cstdint>
#include <string>
#include <vector>

namespace lumeno {

struct Config {
  uint16_t port = 5019;
  std::string address = "0.0.0.0";
  std::string data_dir;      // default: ./lumeno-data
  std::string database_url;  // default: sqlite file in data_dir
  std::string web_root;      // empty: no client served
  std::string public_url;    // base for file addresses; empty: from the request's Host
  std::vector<std::string> allowed_origins;
  int threads = 0;  // 0: one per core

  // Secrets for later issues and the message providers.
  std::string operator_key;
  std::string smtp_url;  // smtp://host:port or smtps://...
  std::string smtp_user;
  std::string smtp_password;
  std::string smtp_from;
  std::string sms_api_url;  // HTTP provider for SMS
  std::string sms_api_key;
  std::string whatsapp_api_url;
  std::string whatsapp_api_key;
  std::string paystack_secret_key;
  std::string paystack_base_url = "https://api.paystack.co";
  std::string paystack_customer_email = "payments@lumeno.app";
  std::string settings_key;       // seals the companies' gateway keys; default: a file in data_dir
  std::string sign_in_code_key;   // keys the sign-in codes' hashes; default: a file in data_dir
  std::string tax_authority_url;  // revenue authority's TIN service; none: form checks only
  std::string tax_authority_key;
  // Folder with DejaVuSans.ttf and DejaVuSans-Bold.ttf, the fonts document PDFs embed.
  std::string pdf_font_dir = "/usr/share/fonts/truetype/dejavu";

  // Sign-in settings (seconds).
  int access_token_ttl = 900;
  int refresh_token_ttl = 30 * 24 * 3600;
  int refresh_grace = 30;
  int otp_ttl = 300;
  int otp_cooldown = 60;
};

// Parses argv and the environment. Returns false with a message in *error (or the help text in
// *help, which is not an error) when the program should not start.
bool ParseConfig(int argc, char** argv, Config* config, std::string* error, std::string* help);
std::string HelpText();

}  // namespace lumeno
