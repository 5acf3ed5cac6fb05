#include "client/net/dev_password_login.h"
#include "game/password_sign_in.h"
#include "server/game_routes.h"
#include "server/online_routes.h"
#include "server/test_server.h"

int main() {
    tarvik::DevPasswordLogin::SetTestSignIn(tarvik::test::PasswordSignIn);
    return 0;
}
