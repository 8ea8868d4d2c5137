#pragma once
// The browser engine as the shell sees it: one application object per
// process, a browser window control that fills its parent, and the browser
// events. No engine type appears here, so that another engine can be put
// behind the same interface; a backend implements CreateApplication and
// CreateBrowserWindow.
#include <functional>
#include <memory>
#include <string>

#include "extension/forwarded_requests.h"

namespace kx::engine {

// The toolkit's handle of a widget or window (a GtkWidget* with GTK).
using NativeView = void*;

// What every render process gets: the folder of the shell's render-side
// module and the start-up data handed to it.
struct RenderProcessSetup {
  std::string extension_folder;
  std::string init_data;
};

class Application {
 public:
  virtual ~Application() = default;

  // Relative folders count from the program's folder.
  std::string Cache;
  std::string UserDataPath;
  // Language of the engine's own texts and of the pages' Accept-Language.
  std::string Locale;
  // Raised before each render process starts; its answer is what the
  // render-side module of that process receives when it initialises.
  std::function<RenderProcessSetup()> OnWebKitInitialized;

  // True in the browser process once the engine runs; false when the engine
  // cannot start (the reason has then been reported on standard error).
  virtual bool StartMainProcess(int& argc, char**& argv) = 0;
  virtual bool Started() const = 0;
  // A native modal menu loop begins or ends; ignored until started.
  virtual void OsmodalLoop(bool active) = 0;
};

std::unique_ptr<Application> CreateApplication();

// One item of the engine's context menu, by what it does (labels differ
// by engine and language).
enum class MenuAction { Back, Forward, Reload, Stop, Other };

class ContextMenu {
 public:
  virtual ~ContextMenu() = default;
  virtual int ItemCount() const = 0;
  virtual MenuAction ActionAt(int index) const = 0;
  virtual std::string LabelAt(int index) const = 0;
  // A cleared menu is not shown.
  virtual void Clear() = 0;
};

// The engine's hand-over of a download. Without Continue the download does
// not start; Cancel ends it and leaves no file.
class DownloadCallback {
 public:
  virtual ~DownloadCallback() = default;
  virtual void Continue(const std::string& path) = 0;
  virtual void Cancel() = 0;
};

enum class TerminationReason { Crashed, OutOfMemory, Killed };

struct BrowserEvents {
  // True suppresses the engine's own popup window.
  std::function<bool(const std::string& target_url)> OnBeforePopup;
  // True means handled.
  std::function<bool(const ProcessMessage& message)> OnProcessMessageReceived;
  std::function<void(ContextMenu& menu)> OnBeforeContextMenu;
  std::function<void(const std::string& suggested_name, std::shared_ptr<DownloadCallback> callback)>
      OnBeforeDownload;
  // The page's render process died or was killed; the page is gone.
  std::function<void(TerminationReason reason)> OnRenderProcessTerminated;
  // The main frame finished loading an address.
  std::function<void(const std::string& url)> OnLoadFinished;
};

class BrowserWindow {
 public:
  virtual ~BrowserWindow() = default;

  // The control itself, to be placed in the parent window.
  virtual NativeView View() = 0;

  // False while the engine is not started or a browser exists; otherwise
  // the browser comes up on "about:blank" and OnAfterCreated follows.
  virtual bool CreateBrowser() = 0;
  virtual bool Initialized() const = 0;
  virtual void LoadURL(const std::string& url) = 0;
  // Shows a page made by the shell itself, as if it came from base_url.
  virtual void LoadHTML(const std::string& html, const std::string& base_url) = 0;
  virtual std::string CurrentURL() const = 0;
  // No effect without a browser. With force the page is not asked.
  virtual void CloseBrowser(bool force) = 0;
  virtual void NotifyMoveOrResizeStarted() = 0;
  // True if the browser's child window existed and was destroyed.
  virtual bool DestroyChildWindow() = 0;

  // Window thread.
  std::function<void()> OnAfterCreated;
  std::function<void()> OnClose;
  // The browser is gone.
  std::function<void()> OnBeforeClose;

  BrowserEvents Events;
};

std::unique_ptr<BrowserWindow> CreateBrowserWindow(Application& app);

}  // namespace kx::engine
