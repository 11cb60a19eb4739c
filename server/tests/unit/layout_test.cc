// The service's folders against their libraries: a file of src/<folder> includes only its own
// folder and the folders its library links, directly or through them (server/CMakeLists.txt,
// the table in docs/architecture.md). One include root serves every folder, so the compiler
// alone would let a feature include a higher one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each folder's library and the folders it links (lumeno_server_module(<folder> DEPENDS ...)).
std::map<std::string, std::vector<std::string>> Modules(const std::string& cmake) {
  std::map<std::string, std::vector<std::string>> modules;
  const std::regex module(R"(lumeno_server_module\((\w+)([^)]*)\))");
  const std::regex dependency(R"(lumeno_(\w+))");
  for (std::sregex_iterator it(cmake.begin(), cmake.end(), module), end; it != end; ++it) {
    auto& deps = modules[(*it)[1]];
    const std::string rest = (*it)[2];
    for (std::sregex_iterator d(rest.begin(), rest.end(), dependency); d != end; ++d) {
      deps.push_back((*d)[1]);
    }
  }
  return modules;
}

std::set<std::string> Reachable(const std::map<std::string, std::vector<std::string>>& modules,
                                const std::string& folder) {
  std::set<std::string> seen = {folder};
  std::vector<std::string> open = {folder};
  while (!open.empty()) {
    const std::string next = open.back();
    open.pop_back();
    const auto it = modules.find(next);
    if (it == modules.end()) continue;
    for (const auto& dep : it->second) {
      if (seen.insert(dep).second) open.push_back(dep);
    }
  }
  return seen;
}

TEST(Layout, FoldersIncludeOnlyWhatTheirLibrariesLink) {
  const fs::path root = LUMENO_SERVER_SOURCE_DIR;
  const auto modules = Modules(ReadAll(root / "CMakeLists.txt"));
  ASSERT_GT(modules.size(), 10u) << "no folder libraries found in server/CMakeLists.txt";
  const std::regex include(R"re(#include "(\w+)/)re");
  std::vector<std::string> wrong;
  for (const auto& [folder, deps] : modules) {
    const auto allowed = Reachable(modules, folder);
    for (const auto& entry : fs::recursive_directory_iterator(root / "src" / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string text = ReadAll(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
        const std::string target = (*it)[1];
        if (modules.count(target) && !allowed.count(target)) {
          wrong.push_back(fs::relative(entry.path(), root).string() + " includes " + target);
        }
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
}  // namespace lumeno
