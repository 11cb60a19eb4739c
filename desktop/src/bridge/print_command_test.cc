/*
 * Checks the print path rules and the exact argument lists for the spooler and the Windows
 * programs. Nothing is started and no file is created, so the Windows cases run on any platform.
 */
#include "bridge/print_command.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumeno::bridge {
namespace {

TEST(PrintPathTest, OnlyAPdfInsideTheTemporaryFolder) {
  const std::filesystem::path temp = "/tmp/com.lumeno.desktop-1000";
  struct Case {
    const char* path;
    bool ok;
  };
  // Each refused path breaks one rule or more. The folder ending in -10000 has the allowed
  // folder's text as a prefix, so a plain string comparison would wrongly accept it. The name
  // ending in .PDF covers upper case together with a character outside ASCII.
  const Case cases[] = {
      {"/tmp/com.lumeno.desktop-1000/INV-0001.pdf", true},
      {"/tmp/com.lumeno.desktop-1000/O’Brien 0001.PDF", true},
      {"/tmp/com.lumeno.desktop-1000/missing.pdf", true},  // a missing file still resolves null
      {"/tmp/com.lumeno.desktop-1000/page.html", false},
      {"/tmp/com.lumeno.desktop-1000/run.hta", false},
      {"/tmp/com.lumeno.desktop-1000/../x.pdf", false},
      {"/tmp/com.lumeno.desktop-1000/./x.pdf", false},
      {"/home/user/Documents/x.pdf", false},
      {"/tmp/com.lumeno.desktop-10000/x.pdf", false},
      {"com.lumeno.desktop-1000/x.pdf", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const Status status = CheckPrintPath(c.path, temp);
    EXPECT_EQ(status.ok(), c.ok) << c.path;
    if (!c.ok) {
      EXPECT_TRUE(status.message().starts_with("Print failed: ")) << status.message();
    }
  }
}

TEST(SpoolerTest, TheFileIsItsOwnArgumentAfterTheOptions) {
  // The spaces and the semicolon stay within one element, as no shell splits the list.
  EXPECT_EQ(SpoolerArguments("/usr/bin/lp", "/tmp/x/My Invoice; rm -rf ~.pdf"),
            (std::vector<std::string>{"/usr/bin/lp", "--", "/tmp/x/My Invoice; rm -rf ~.pdf"}));
}

TEST(PowerShellTest, EveryKindOfSingleQuoteIsDoubled) {
  struct Case {
    const char* path;
    const char* literal;
  };
  // In the fourth path both the curly quote and the two plain ones are doubled, so the text
  // between them stays part of the literal and doesn't become a command. The last path shows that
  // brackets, double quotes, $ and backticks pass unchanged.
  const Case cases[] = {
      {"C:\\Temp\\INV-0001.pdf", "'C:\\Temp\\INV-0001.pdf'"},
      {"C:\\Temp\\My Invoice.pdf", "'C:\\Temp\\My Invoice.pdf'"},
      {"C:\\Temp\\O'Brien.pdf", "'C:\\Temp\\O''Brien.pdf'"},
      {"C:\\Temp\\O\u2019Brien'; calc; '.pdf", "'C:\\Temp\\O\u2019\u2019Brien''; calc; ''.pdf'"},
      {"\u2018a\u201Ab\u201Bc\u2019", "'\u2018\u2018a\u201A\u201Ab\u201B\u201Bc\u2019\u2019'"},
      {"C:\\Temp\\[draft] \"x\" $env:PATH `n.pdf", "'C:\\Temp\\[draft] \"x\" $env:PATH `n.pdf'"},
  };
  for (const auto& c : cases) EXPECT_EQ(PowerShellLiteral(c.path), c.literal) << c.path;
}

TEST(PowerShellTest, ProgramsByFullPathAndNoProfile) {
  const auto rundll = WindowsRundllArguments("C:\\Windows", "C:\\T\\a b.pdf");
  EXPECT_EQ(rundll, (std::vector<std::string>{"C:\\Windows\\System32\\rundll32.exe",
                                              "mshtml.dll,PrintHTML", "C:\\T\\a b.pdf"}));
  const auto ps = WindowsPowerShellArguments("C:\\Windows", "C:\\T\\O'B.pdf");
  // The path holds one apostrophe and the expected command two, which shows that the path went
  // through PowerShellLiteral.
  EXPECT_EQ(ps, (std::vector<std::string>{
                    "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe", "-NoProfile",
                    "-NonInteractive", "-Command",
                    "Start-Process -FilePath 'C:\\T\\O''B.pdf' -Verb Print"}));
}

}  // namespace
}  // namespace lumeno::bridge
