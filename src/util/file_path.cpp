#include "util/file_path.h"

namespace tastwerk {

std::wstring GetFileName(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L'\\');
  return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring GetFolder(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, slash));
}

std::wstring GetStartFolder(std::wstring_view path) {
  std::wstring folder = GetFolder(path);
  const bool isRoot = folder.ends_with(L':') || (folder.empty() && path.starts_with(L'\\'));
  if (isRoot) folder.push_back(L'\\');
  return folder;
}

}  // namespace tastwerk
