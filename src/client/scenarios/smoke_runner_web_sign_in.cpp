#include <string>
#include <string_view>

#include "client/app/game_app.h"
#include "client/app/screens/online/online_screen.h"
#include "client/net/server_config.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/online/online_session.h"
#include "client/ui/loc/loc.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

// The first start's own note that it sent the page to the sign-in: a second start without the hub then tells of a
// return that came back to the title, rather than signing in once more.
constexpr std::string_view SentKey = "Tarvik.Smoke.SignInSent";

OnlineSession* SessionOf(GameApp* app) {
    return app != nullptr && app->Online() != nullptr ? app->Online()->Session().get() : nullptr;
}

}  // namespace

// The web's sign-in as a player goes through it. The first start opens the hub, signed out, and presses its sign-in:
// the page leaves for the server's sign-in, which sends it back to the page's address, and the game starts again
// with the same arguments. That second start must show the hub, not the title, signed in with the page's cookie and
// in the language that the address asks for.
Routine SmokeRunner::WebSignInScenario() {
    if (!ServerConfig::UsesCookieSession()) {
        Check(false, "the sign-in leaves the page only in the web build");
        co_return;
    }
    GameApp* app = App();
    const bool onHub = app != nullptr && app->Online() != nullptr && app->Online()->Visible();
    if (!onHub && !Preferences::Has(SentKey)) {
        Preferences::SetInt(SentKey, 1);
        Preferences::Flush();
        app->OpenOnline();
        while (SessionOf(App()) != nullptr && SessionOf(App())->Busy && !TimeUp()) {
            co_await Wait::NextFrame();
        }
        OnlineSession* session = SessionOf(App());
        Check(session != nullptr && !session->SignedIn(), "the hub opens signed out");
        if (session == nullptr || session->SignedIn()) {
            co_return;
        }
        co_await Shot("hub-signed-out");
        session->Login(false);
        // The page leaves the game: this start ends with it.
        while (!TimeUp()) {
            co_await Wait::NextFrame();
        }
        Check(false, "the page left for the sign-in");
        co_return;
    }
    Preferences::Delete(SentKey);
    Preferences::Flush();
    Check(onHub, "back from the sign-in, the game opens on the online hub");
    while (SessionOf(App()) != nullptr && !SessionOf(App())->SignedIn() && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    const OnlineSession* session = SessionOf(App());
    Check(session != nullptr && session->SignedIn(),
          "the hub is signed in with the page's cookie" +
              (session != nullptr && !session->SignedIn() ? ": " + session->Status.Text() : std::string()));
    const std::string asked = ArgValue("-tarvik-lang").value_or(std::string(Loc::CurrentCode()));
    Check(Loc::CurrentCode() == asked, "the game comes back in the language of the page's address (" + asked + ")");
    co_await Wait(0.5f);
    co_await Shot("hub-signed-in");
}

}  // namespace tarvik
