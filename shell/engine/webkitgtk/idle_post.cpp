/*
 * Each posted call is stored on the heap as a Pending, run once by a default-priority idle source,
 * and then freed by that source's destroy notify. If the token has expired, the call is skipped
 * but still freed.
 */
#include "idle_post.h"

#include <glib.h>

namespace kx::engine::webkitgtk {
namespace {
struct Pending {
  std::weak_ptr<void> token;
  std::function<void()> fn;
};

gboolean RunPending(gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  if (!pending->token.expired() && pending->fn) pending->fn();
  return G_SOURCE_REMOVE;
}

void FreePending(gpointer data) { delete static_cast<Pending*>(data); }
}  // namespace

void PostLater(std::weak_ptr<void> token, std::function<void()> fn) {
  g_idle_add_full(G_PRIORITY_DEFAULT, RunPending, new Pending{std::move(token), std::move(fn)}, FreePending);
}

}  // namespace kx::engine::webkitgtk
