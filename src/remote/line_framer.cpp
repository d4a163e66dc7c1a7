#include "remote/line_framer.h"

namespace tastwerk {

void LineFramer::Feed(std::string_view bytes, std::vector<std::string>& lines) {
  while (!bytes.empty()) {
    const std::size_t lineFeed = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, lineFeed);
    if (!discarding_) {
      if (pending_.size() + piece.size() > kMaxLineBytes) {
        pending_.clear();
        pending_.shrink_to_fit();
        discarding_ = true;
      } else {
        pending_.append(piece);
      }
    }
    if (lineFeed == std::string_view::npos) return;

    if (!discarding_) {
      if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
      lines.push_back(std::move(pending_));
      pending_.clear();
    }
    discarding_ = false;
    bytes.remove_prefix(lineFeed + 1);
  }
}

void LineFramer::Reset() {
  pending_.clear();
  discarding_ = false;
}

}  // namespace tastwerk
