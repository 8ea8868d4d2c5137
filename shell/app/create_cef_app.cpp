#include "create_cef_app.h"

#include "extension/init_data.h"
#include "shell/main_window/frm_kxb.h"
#include "shell/settings/shell_settings.h"

namespace kx {

std::unique_ptr<engine::Application> GlobalCEFApp;

void CreateCEFApp() {
  GlobalCEFApp = engine::CreateApplication();
  GlobalCEFApp->OnWebKitInitialized = [] {
    engine::RenderProcessSetup setup;
    // The folder holds only the shell's module: the engine loads every
    // module it finds there.
    setup.extension_folder = AppDir() + "webext";
    static const TShellSettings kNoSettings{};
    setup.init_data =
        SerializeInitData(FrmKXB ? FrmKXB->RenderProcessData() : MakeExtensionInitData(kNoSettings));
    return setup;
  };
}

}  // namespace kx
