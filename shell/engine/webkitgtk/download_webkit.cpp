/*
 * Holds its own reference to one WebKitDownload and lets it be decided only once: the first
 * Continue or Cancel wins, and any later call does nothing. A download still undecided when this
 * object is destroyed is cancelled.
 */
#include "download_webkit.h"

namespace kx::engine::webkitgtk {

WebKitDownloadCallback::WebKitDownloadCallback(WebKitDownload* download)
    : download_(WEBKIT_DOWNLOAD(g_object_ref(download))) {}

WebKitDownloadCallback::~WebKitDownloadCallback() {
  if (!decided_) webkit_download_cancel(download_);
  g_object_unref(download_);
}

void WebKitDownloadCallback::Continue(const std::string& path) {
  if (decided_) return;
  decided_ = true;
  // The save dialog has already asked about replacing an existing file.
  webkit_download_set_allow_overwrite(download_, TRUE);
  webkit_download_set_destination(download_, path.c_str());
}

void WebKitDownloadCallback::Cancel() {
  if (decided_) return;
  decided_ = true;
  webkit_download_cancel(download_);
}

}  // namespace kx::engine::webkitgtk
