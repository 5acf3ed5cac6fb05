/*
 * Feeds altered key=value texts to EnvState::Deserialize, which may refuse them only with
 * FormatError.
 */
#include "core/contracts/errors.h"
#include "core/env/state/env_state.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

// The seeds go from a nearly plain state to one with many optional keys. The last repeats the p
// and st keys and has neither tail nor rc, so repeated and absent keys are both covered.
std::vector<std::string> EnvSeeds() {
    return {
        "mode=0 tg=127 sd=0 bw=0 ph=0 sky=0 left=0 q=0,0,0 qb=-1,-1,-1 tail=0,0 wet=0,0 "
        "sea=-2147483648,-2147483648,-2147483648,0,0,0,0 wind=0,-1 ls=0 big=0,0 rc=0 rain=0 oid=1 src=",
        "mode=2 tg=127 sd=0 bw=12 ph=3 sky=2 left=1 q=2,1,0 qb=-1,-1,-1 tail=1,2 wet=2,0 "
        "sea=2,2,-2147483648,0,0,5,0 wind=12,-1 ls=0 big=0,0 rc=17 rain=0 oid=4 src= p=strikeZone:1:-2:3:2:0 "
        "ft=0:0:5:4:7 lw=3:cloud:2:-1:4:2:3:-1:-1 lid=4 st=1:blind:2:5",
        "mode=3 tg=5 sd=1 bw=20 ph=9 sky=7 left=2 q=7,8,3 qb=2,-2,-1 wet=3,1 sea=4,2,6,2,1,6,1 wind=20,2 "
        "ls=18446744073 big=2,3 rain=1 oid=9 src=4,0,12 p=seaLevel:0:0:0:0:3 p=quake:0:1:2:1:0 "
        "bal=3:10:60:200:8:50:4:8:25 skyend=6 floodend=7 dry=2 ero=1:2:5,1:-1:3 "
        "lw=1:fog:0:0:0:1:1:-1:-1:2:5:3 st=0:blind:3:2 st=0:smoke:1:2 gh=2:0:1:-1:3",
    };
}

TARVIK_MUTATION_TEST(EnvState, FormatError, EnvSeeds(), [](std::string_view text) {
    // A new state for every text, so nothing read earlier affects the next.
    EnvState env;
    env.Deserialize(text);
});

}  // namespace
}  // namespace tarvik
