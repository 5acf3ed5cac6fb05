/*
 * Maps a corner screen to a string literal, which lives for the whole program and must not be
 * freed.
 */
#include "client/services/audio/corner_screen.h"

namespace tarvik {

const char* CornerScreenName(CornerScreen screen) {
    switch (screen) {
        case CornerScreen::None:
            return "None";
        case CornerScreen::Title:
            return "Title";
        case CornerScreen::Lobby:
            return "Lobby";
        case CornerScreen::Room:
            return "Room";
        case CornerScreen::Connecting:
            return "Connecting";
        case CornerScreen::PausedBattle:
            return "PausedBattle";
    }
    // A number outside the enum ends here and reads as no screen.
    return "None";
}

}  // namespace tarvik
