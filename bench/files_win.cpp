#include "files_win.h"

#include "test_files_win.h"

#include <filesystem>
#include <fstream>

namespace bench {

bool WriteWholeFile(const std::wstring& path, const std::string& content) {
  std::ofstream file(std::filesystem::path(path), std::ios::binary);
  file << content;
  return static_cast<bool>(file);
}

bool FileHas(const std::wstring& path, const std::string& text) {
  return tastwerk::testing::ReadWholeFile(path).value_or("").find(text) != std::string::npos;
}

}  // namespace bench
