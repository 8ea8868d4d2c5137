#pragma once
// The engine's continue callback of one download.
#include <webkit2/webkit2.h>

#include "shell/engine/browser_engine.h"

namespace kx::engine::webkitgtk {

class WebKitDownloadCallback final : public DownloadCallback {
 public:
  explicit WebKitDownloadCallback(WebKitDownload* download);
  // A download nobody continued is cancelled, so that it never lingers.
  ~WebKitDownloadCallback() override;
  void Continue(const std::string& path) override;
  void Cancel() override;

 private:
  WebKitDownload* download_;
  bool decided_ = false;
};

}  // namespace kx::engine::webkitgtk
