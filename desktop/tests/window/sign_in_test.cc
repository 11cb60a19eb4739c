// A new user's first session in the real window against the service started as the run command
// starts it: the sign-in code comes from the service's outbox, and the business and the sale
// invoice made in the window must reach the service. Everything is typed and clicked through
// the X server (xdotool); the test hook only reads the page and the host's store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>

#include "host_process.h"
#include "service_process.h"
#include "x_desktop.h"

namespace lumeno::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPhone = "0241234567";
constexpr const char* kBusiness = "Kofi Ventures";
constexpr const char* kCustomer = "Ama Mensah";
constexpr const char* kItem = "Rice 5kg";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The port of the service address the host and its client were built with.
int BuiltServicePort() {
  static const std::regex kLocal(R"(^http://localhost:(\d+)/?$)");
  std::smatch match;
  const std::string url = LUMENO_SERVICE_URL;
  return std::regex_match(url, match, kLocal) ? std::stoi(match[1]) : 0;
}

// Finds the first visible element matching `selector` whose text is `text` (or contains it),
// and answers its centre in page coordinates, or null. Prefix of the page scripts below.
constexpr const char* kFind = R"(
  const find = (selector, text, exact) => [...document.querySelectorAll(selector)].find((el) => {
    const box = el.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return false;
    const shown = el.textContent.replace(/\s+/g, ' ').trim();
    return text === '' || (exact ? shown === text : shown.includes(text));
  });
)";

class SignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Env("DISPLAY").empty()) << "run through run-under-xvfb.sh";
    ASSERT_NE(Env("HOME").find("lumeno-window-test"), std::string::npos)
        << "refusing to run outside a temporary HOME";
  }

  void TearDown() override {
    if (HasFailure() && host_) {
      SaveScreenshot("sign-in-failed.png");
      std::cerr << "The page shows:\n" << PageText() << "\n";
    }
    if (HasFailure() && service_) std::cerr << "The service wrote:\n" << service_->Log() << "\n";
  }

  void SaveScreenshot(const std::string& name) {
    if (const std::string dir = Env("LUMENO_SCREENSHOT_DIR"); !dir.empty()) {
      fs::create_directories(dir);
      Screenshot(dir + "/" + name);
      std::cerr << "screenshot: " << dir << "/" << name << "\n";
    }
  }

  // Runs a script in the page; the wait is generous because a busy two-core machine can hold the
  // page's thread for seconds while it writes its database.
  json Page(const std::string& body) { return host_->Eval(body, milliseconds(30000)); }

  std::string PageText() {
    const json text = Page("return document.body.innerText");
    return text.is_string() ? text.get<std::string>() : "";
  }

  bool Shows(const std::string& text, milliseconds timeout = milliseconds(30000)) {
    return WaitUntil([&] { return PageText().find(text) != std::string::npos; }, timeout);
  }

  std::string Path() {
    const json path = Page("return location.pathname");
    return path.is_string() ? path.get<std::string>() : "";
  }

  bool Visible(const std::string& selector, const std::string& text, bool exact = true) {
    return Page(std::string(kFind) + "return Boolean(find(" + json(selector).dump() + ", " +
                json(text).dump() + ", " + (exact ? "true" : "false") + "));") == true;
  }

  // Clicks the element with the mouse once it is there, enabled and uncovered. The page starts
  // below the menu bar, which takes the window's height that the page does not have.
  bool ClickOn(const std::string& selector, const std::string& text = "", bool exact = true,
               milliseconds timeout = milliseconds(30000)) {
    json spot;
    const bool found = WaitUntil(
        [&] {
          spot = Page(std::string(kFind) + "const el = find(" + json(selector).dump() + ", " +
                      json(text).dump() + ", " + (exact ? "true" : "false") +
                      "); if (!el || el.disabled) return null;"
                      "el.scrollIntoView({block: 'nearest'});"
                      "const box = el.getBoundingClientRect();"
                      "const x = box.left + box.width / 2, y = box.top + box.height / 2;"
                      // Nothing (a closing dialog's overlay) may lie on top of it.
                      "const top = document.elementFromPoint(x, y);"
                      "if (!top || !(top === el || el.contains(top))) return null;"
                      "return {x, y, pageHeight: innerHeight};");
          return spot.is_object();
        },
        timeout);
    const auto window = WindowGeometry(window_);
    if (!found || !window) {
      ADD_FAILURE() << "nothing to click: " << selector << " \"" << text << "\"";
      return false;
    }
    const int menu_bar = window->height - spot["pageHeight"].get<int>();
    Click(window_, static_cast<int>(spot["x"].get<double>()),
          menu_bar + static_cast<int>(spot["y"].get<double>()));
    return true;
  }

  // Clicks into the field and types, replacing what it held; answers what the field holds once
  // the keys have reached the page.
  std::string TypeInto(const std::string& selector, const std::string& text) {
    if (!ClickOn(selector)) return "";
    PressKey("ctrl+a");
    TypeText(text);
    std::string held;
    WaitUntil([&] {
      const json value =
          Page("return document.querySelector(" + json(selector).dump() + ")?.value ?? null");
      held = value.is_string() ? value.get<std::string>() : "";
      return held == text;
    });
    return held;
  }

  // The signed-in state the client keeps in the host's protected store.
  std::optional<ApiSession> Session() {
    const json stored = Page(R"(
      const host = window.__LUMENO_HOST__;
      const rid = await host.invoke('store_load', { name: 'secure-store.json' });
      const text = await host.invoke('store_get', { rid, key: 'auth-storage' });
      return text === null ? null : JSON.parse(text).state;
    )");
    if (!stored.is_object() || !stored["accessToken"].is_string() ||
        !stored["selectedCompanyId"].is_string()) {
      ADD_FAILURE() << "no signed-in state in the host's store: " << stored.dump();
      return std::nullopt;
    }
    return ApiSession{service_->Origin(), stored["accessToken"].get<std::string>(),
                      stored["selectedCompanyId"].get<std::string>()};
  }

  std::unique_ptr<ServiceProcess> service_;
  std::unique_ptr<HostProcess> host_;
  std::string window_;
};

TEST_F(SignInTest, ANewUserSignsInMakesABusinessAndAnInvoiceThatReachesTheService) {
  // The service as the run command starts it, where the window's client calls it.
  const int port = BuiltServicePort();
  ASSERT_NE(port, 0) << "the host was built for " << LUMENO_SERVICE_URL
                     << ", not a service on this machine";
  ASSERT_FALSE(PortInUse(port))
      << "something already listens on port " << port << ", where the window's client calls "
      << "the service; run this test through CTest, which gives it a network of its own";
  service_ = std::make_unique<ServiceProcess>(fs::path(Env("HOME")) / "service-data", port);
  ASSERT_TRUE(service_->WaitHealthy()) << "the service did not start";

  host_ = std::make_unique<HostProcess>();
  ASSERT_TRUE(host_->WaitEvent("first-paint").is_object()) << "the page never painted";
  ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Lumeno").size() == 1; }, milliseconds(30000)))
      << "expected one visible window titled Lumeno";
  window_ = VisibleWindows("Lumeno").front();
  ASSERT_TRUE(Shows("Enter your phone number")) << "the sign-in screen did not show";

  // The code is sent through the service, which writes it to its outbox without providers.
  ASSERT_EQ(TypeInto("#phone", kPhone), kPhone);
  ASSERT_TRUE(ClickOn("button", "Send OTP"));
  ASSERT_TRUE(Shows("Enter the code sent to your WhatsApp"))
      << "the code was not sent; the page shows:\n"
      << PageText();
  std::string code;
  ASSERT_TRUE(WaitUntil([&] {
    return !(code = LastSignInCode(service_->Outbox(), kPhone)).empty();
  })) << "no sign-in code for "
      << kPhone << " in " << service_->Outbox();
  ASSERT_TRUE(ClickOn("[aria-label='Digit 1']"));
  TypeText(code);  // each box moves on to the next
  ASSERT_TRUE(ClickOn("button", "Verify & Sign In"));

  // A new user has no business yet: the window asks for one and then opens it.
  ASSERT_TRUE(WaitUntil([&] { return Path() == "/select-company"; }, milliseconds(30000)))
      << "not signed in; the page shows:\n"
      << PageText();
  ASSERT_EQ(TypeInto("#business-name", kBusiness), kBusiness);
  ASSERT_TRUE(ClickOn("button", "Create Business"));
  ASSERT_TRUE(Shows("Dashboard", milliseconds(60000))) << "the business did not open";
  ASSERT_TRUE(WaitUntil([&] { return Visible("button", "Synced"); }, milliseconds(60000)))
      << "the first synchronisation did not finish";

  const auto session = Session();
  ASSERT_TRUE(session);
  const ApiAnswer company = CallApi(*session, "GET", "/companies/current");
  ASSERT_EQ(company.status, 200) << company.envelope.dump();
  EXPECT_EQ(company.envelope["data"]["name"], kBusiness);

  // An item made on the service reaches the window with "Sync Now". The click closes the panel
  // and starts the cycle in one go, so "Synced" after the panel has gone is that cycle's end.
  const ApiAnswer item = CallApi(*session, "POST", "/items",
                                 {{"name", kItem},
                                  {"type", "Product"},
                                  {"salePricePesewas", 1000},
                                  {"createdAt", "2026-03-01T09:00:00.000Z"},
                                  {"updatedAt", "2026-03-01T09:00:00.000Z"}});
  ASSERT_EQ(item.status, 201) << item.envelope.dump();
  ASSERT_TRUE(ClickOn("button", "Synced"));
  ASSERT_TRUE(ClickOn("button", "Sync Now"));
  ASSERT_TRUE(WaitUntil([&] { return !Visible("button", "Sync Now"); }));
  ASSERT_TRUE(WaitUntil([&] { return Visible("button", "Synced"); }, milliseconds(60000)))
      << "the synchronisation did not finish";

  // Sales > Invoices > New Invoice.
  ASSERT_TRUE(ClickOn("nav[aria-label='Main navigation'] button", "Sales"));
  ASSERT_TRUE(ClickOn("nav[aria-label='Main navigation'] a", "Invoices"));
  ASSERT_TRUE(WaitUntil([&] { return Visible("main h1", "Invoices"); })) << "the list did not open";
  ASSERT_TRUE(ClickOn("main a, main button", "New Invoice"));
  ASSERT_TRUE(WaitUntil([&] { return Path() == "/invoices/new"; })) << "the editor did not open";
  ASSERT_TRUE(WaitUntil([&] {
    return Page("return document.querySelector('#doc-number')?.value ?? null") == "INV-0001";
  })) << "the first invoice number was not shown";

  // A customer made on the spot from the picker, and the service's item on the first line.
  TypeInto("#doc-party", kCustomer);
  ASSERT_TRUE(ClickOn("[role=option]", std::string("Create new customer “") + kCustomer + "”"));
  ASSERT_TRUE(ClickOn("button", "Create customer"));
  ASSERT_TRUE(WaitUntil([&] {
    return Page("return document.querySelector('#doc-party')?.value ?? null") == kCustomer;
  })) << "the new customer was not chosen";
  TypeInto("[data-testid=line-row] input[role=combobox]", "Rice");
  ASSERT_TRUE(ClickOn("[role=option]", kItem, /*exact=*/false))
      << "the item made on the service is not offered";
  ASSERT_EQ(TypeInto("[aria-label='Quantity, line 1']", "2"), "2");
  // 2 × GHS 10.00 with VAT 15%, NHIL 2.5% and GETFund 2.5% (the COVID-19 levy is 0 from 2026).
  ASSERT_TRUE(WaitUntil([&] {
    return Page("return document.querySelector(\"[data-testid='total-Total']\")?.textContent") ==
           "GHS 24.00";
  })) << "the total is not GHS 24.00";
  ASSERT_TRUE(ClickOn("button", "Create Invoice"));
  ASSERT_TRUE(Shows("Invoice created: INV-0001")) << "the invoice was not created";
  static const std::regex kViewPath("^/invoices/([0-9a-f-]{36})$");
  std::smatch match;
  std::string path;
  ASSERT_TRUE(WaitUntil([&] {
    path = Path();
    return std::regex_match(path, match, kViewPath);
  })) << "the invoice did not open; at "
      << path;
  const std::string id = match[1];
  ASSERT_TRUE(WaitUntil([&] { return Visible("main h1", "INV-0001"); }))
      << "the invoice's view did not show";
  ASSERT_TRUE(Shows("GHS 24.00"));
  // Two animation frames: the view has been painted before the screen is taken.
  Page("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))");
  SaveScreenshot("sign-in-invoice.png");

  // The window pushes the invoice to the service by itself.
  ApiAnswer stored;
  EXPECT_TRUE(WaitUntil(
      [&] {
        stored = CallApi(*session, "GET", "/invoices/" + id);
        return stored.status == 200;
      },
      milliseconds(60000)))
      << "the invoice did not reach the service: " << stored.status << " "
      << stored.envelope.dump();
  json invoice = stored.envelope["data"];
  EXPECT_EQ(invoice["invoiceNumber"], "INV-0001");
  EXPECT_EQ(invoice["documentType"], "SaleInvoice");
  EXPECT_EQ(invoice["partyName"], kCustomer);
  EXPECT_EQ(invoice["totalPesewas"], 2400);
  ASSERT_EQ(invoice["lineItems"].size(), 1U);
  EXPECT_EQ(invoice["lineItems"][0]["description"], kItem);
  EXPECT_EQ(invoice["lineItems"][0]["quantity"], 2);
}

}  // namespace
}  // namespace lumeno::testing
