#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/input/input.h"
#include "host/scene/scene.h"

namespace {

// Until the game boots here, the window closes on Escape as well as from its title bar.
class QuitOnEscape : public tarvik::Behaviour {
protected:
    void Update() override {
        if (tarvik::Input::Down(tarvik::Key::Escape)) {
            tarvik::App::Quit(0);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    tarvik::AppConfig config;
    config.Boot = [] { tarvik::Scene::Create("TarvikApp").Add<QuitOnEscape>(); };
    return tarvik::App::Run(tarvik::LaunchOptions::FromMain(argc, argv), config);
}
