// The lobby and room screens as players see them, in English and Korean, on a wide monitor, a laptop and a phone
// held sideways (pictures in build/test-pictures/online_lobby/), with the data of a busy evening: many maps and
// public rooms, a history of matches, a room of eight seats and long names in both languages.
#include <chrono>

#include "client/services/online/rooms/match_history_row.h"
#include "client/services/online/rooms/public_room_view.h"
#include "host/system/allocation_counter.h"
#include "lobby_screens_fixture.h"
#include "support/ui_picture_fixture.h"

namespace tarvik {
namespace {

// Each test runs once per language. Busy() fills the session and the lobby by hand, EightSeats()
// builds a room to enter, and Save() draws and stores the picture under the language's name.
class LobbyPicturesTest : public test::LobbyScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    [[nodiscard]] const char* Language() const override { return GetParam(); }
    [[nodiscard]] bool Korean() const { return std::string_view(GetParam()) == "ko"; }

    void Busy() {
        Session->Profile->Nickname = Korean() ? "바다건너온포병대장김철수" : "Captain Annabelle Longshot";
        // This request and a ranking load may be on their way. They are waited out before the
        // board is set by hand, since a late answer would replace it.
        Session->Presence->Update(std::nullopt);
        (void)Until([&] { return !Session->Presence->Pending() && !Session->RankingLoading; });
        RankingBoard board;
        PlayerRank me;
        me.Code = "first_lieutenant";
        me.IsSelf = true;
        board.Me = me;
        Session->Ranking = board;
        // The order matters: the public rooms and the history below take their maps by i % 4, so
        // from the first four entries. The last two, with 0 for their players, are there for the
        // map list alone, one of them with an error text.
        Lobby->Maps = {
            Map("test-harbour", "11111111-aaaa-4aaa-8aaa-000000000001", Korean() ? "항구 요새" : "Harbour Fortress", 4),
            Map("test-storm-reef", "22222222-bbbb-4bbb-8bbb-000000000002",
                Korean() ? "폭풍의 산호초 군도" : "Storm Reef Archipelago", 8, true),
            Map("test-twin", "44444444-dddd-4ddd-8ddd-000000000004", Korean() ? "쌍둥이 고원" : "Twin Plateaus", 6,
                true, 3),
            Map("test-sky", "55555555-eeee-4eee-8eee-000000000005", Korean() ? "하늘 군도" : "Sky Archipelago", 2),
            Map("test-far-isles", "33333333-cccc-4ccc-8ccc-000000000003", Korean() ? "먼 섬들" : "Far Isles", 0),
            Map("test-broken", "66666666-ffff-4fff-8fff-000000000006", Korean() ? "부서진 다리" : "Broken Bridges", 0,
                false, std::nullopt,
                Korean() ? "맵 파일이 손상되었습니다 (해시 불일치)" : "The map file is damaged (hash mismatch)"),
        };
        // The room loop reads eleven entries, so both name lists must hold at least that many. The
        // name with tags shows whether markup in a nickname is drawn as typed.
        const char* hostsEn[] = {"Commodore Bartholomew Fitzgerald",
                                 "Mina",
                                 "xX_ShellStorm_Xx",
                                 "Olu",
                                 "Rafaela",
                                 "Tomasz Wiśniewski",
                                 "Kai",
                                 "<b>Eve</b>",
                                 "Jun",
                                 "Priya Ramanathan",
                                 "Zed"};
        const char* hostsKo[] = {"해적선장바르톨로뮤피츠제럴드",
                                 "민아",
                                 "포탄폭풍",
                                 "올루",
                                 "라파엘라",
                                 "토마시",
                                 "카이",
                                 "<b>이브</b>",
                                 "준",
                                 "프리야",
                                 "제드"};
        Lobby->PublicRoomsAvailable = true;
        // Whatever the lobby loaded from the server is dropped, so the pictures hold just the
        // rooms built here.
        Lobby->PublicRooms.clear();
        // The remainders mix the cases. Room 3 is a team game with 4 of 4 players, so a full room,
        // while room 6 is a team game with 3 of 8.
        for (int i = 0; i < 11; ++i) {
            PublicRoomView room;
            room.RoomId = "p-" + std::to_string(i);
            room.HostNickname = Korean() ? hostsKo[i] : hostsEn[i];
            room.MapVersionId = Lobby->Maps[static_cast<std::size_t>(i % 4)]->Info.VersionId;
            room.Mode = i % 3 == 0 ? "Teams" : "FreeForAll";
            room.PlayerCount = 1 + i % 4;
            room.MaxPlayers = i % 2 == 0 ? 8 : 4;
            Lobby->PublicRooms.push_back(room);
        }
        Lobby->History.clear();
        const char* outcomes[] = {"win", "loss", "draw", "win", "loss", "win"};
        // The rows run from newest to oldest, each a day and an hour before the one above it. Row
        // 4, a loss, is the forfeited one.
        for (int i = 0; i < 6; ++i) {
            MatchHistoryRow row;
            row.EndedAt = std::chrono::sys_days(std::chrono::year{2026} / 12 / (28 - i)) + std::chrono::hours(20 - i);
            row.Outcome = outcomes[i];
            row.Forfeited = i == 4;
            row.Placement = i % 4 + 1;
            row.Players = 2 + i % 3;
            row.Mode = i % 2 == 0 ? "FreeForAll" : "Teams";
            row.RoundLimit = i % 2 == 0 ? 3 : 1;
            row.MapVersionId = Lobby->Maps[static_cast<std::size_t>(i % 4)]->Info.VersionId;
            // The points rise from 1.25 to 3.75 in steps of a half.
            row.Points = 1.25 + 0.5 * i;
            Lobby->History.push_back(row);
        }
        Lobby->Status = LocMessage::Of("net.lobby.summary", 6, 6);
    }

    /// A room of eight seats: six taken, with ranks, medals, a long name and a name holding markup.
    RoomView EightSeats(bool teams, bool autoStart) {
        const char* en[] = {"Captain Annabelle Longshot",
                            "Commodore Bartholomew Fitzgerald",
                            "Mina",
                            "<b>Eve</b>",
                            "xX_ShellStorm_Xx",
                            "Priya Ramanathan"};
        const char* ko[] = {"바다건너온포병대장김철수",
                            "해적선장바르톨로뮤피츠제럴드",
                            "민아",
                            "<b>이브</b>",
                            "포탄폭풍",
                            "프리야라마나탄"};
        const char* ranks[] = {"first_lieutenant", "colonel", "trainee", "corporal", "captain", "brigadier_general"};
        // Seats 3 and 6 stay empty, so the free seats lie between taken ones and not just at the
        // end.
        const int seatsTaken[] = {0, 1, 2, 4, 5, 7};
        std::vector<RoomSeatView> seats;
        for (int i = 0; i < 6; ++i) {
            // The first seat belongs to the signed-in player, the others to u-1 up to u-5. In a
            // team game the seats alternate between teams 0 and 1; without teams the team is -1.
            RoomSeatView s = Seat(seatsTaken[i], i == 0 ? std::string(MyId) : "u-" + std::to_string(i),
                                  Korean() ? ko[i] : en[i], i % 3 != 2, teams ? i % 2 : -1);
            s.RankCode = ranks[i];
            // Entries 1, 3 and 5 wear the medal, in tiers 1, 2 and 3, so each tier appears once.
            if (i % 2 == 1) {
                s.ShowcaseMedal = "sharpshooter";
                s.ShowcaseMedalTier = 1 + i / 2;
            }
            seats.push_back(s);
        }
        RoomView room = Room(8, MyId, seats);
        // The id of the Storm Reef map that Busy() puts in the list. The two must stay the same
        // for the room to find its map.
        room.MapVersionId = "22222222-bbbb-4bbb-8bbb-000000000002";
        room.Mode = teams ? "Teams" : "FreeForAll";
        room.TeamCount = teams ? 2 : 0;
        room.RoundLimit = 3;
        room.Weather = "random";
        room.TurnSeconds = 45;
        room.SpawnMode = "random";
        room.AutoStartWhenFull = autoStart;
        // A team room is private and a free-for-all one public, so the two kinds of picture cover
        // both.
        room.PublicRoom = !teams;
        return room;
    }

    // Width and Height keep the saved size afterwards, so what follows a Save() runs at that size
    // until something sets another.
    void Save(const std::string& name, test::PictureSize size) {
        Width = size.W;
        Height = size.H;
        // Two frames: the first places the focus and fits the texts. A second a frame, so that the screens read
        // the player counts again.
        Time::SetCaptureStep(1.0f);
        Gui();
        Gui();
        test::SaveUiPicture("online_lobby", name, GetParam(), size, *Picture());
        // Gives the clock back to real time, so the one-second step does not reach frames drawn
        // outside a picture.
        Time::SetCaptureStep(std::nullopt);
    }
};

TEST_P(LobbyPicturesTest, Lobby) {
    Busy();
    // The map comes first because the player count is held to the limits of the selected map, and
    // the teams depend on the players.
    ASSERT_TRUE(LobbyScreen->SelectMap("test-storm-reef"));
    LobbyScreen->SetPlayers(6);
    LobbyScreen->SetTeams(true, 2);
    for (const test::PictureSize& size : test::PictureSizes) {
        Save("lobby", size);
    }
    // A private room with the test arsenal, a running match to rejoin and an empty, unreachable list.
    Session->Api->AllowTestArsenal = true;
    // Rule 0 is the room type, so this step makes the room private. The password is entered after
    // it, since a change to public clears the field.
    LobbyScreen->StepRule(0, +1);
    LobbyScreen->SetEntryValue(OnlineLobbyScreen::InputKind::CreatePassword, "door-key");
    Lobby->ActiveMatchId = "m-1";
    // The eleven rooms of Busy() are still in the list; it is this flag that says they cannot be
    // had.
    Lobby->PublicRoomsAvailable = false;
    Lobby->History.clear();
    // The arguments are messages themselves, so the label and the error are translated together
    // with the sentence around them.
    Lobby->Status = LocMessage::Of("net.status.failed", LocMessage::Of("net.lobby.label.join"),
                                   LocMessage::Of("error.lobby.room_full"));
    for (const test::PictureSize& size : test::PictureSizes) {
        Save("lobby_private", size);
    }
    // The lowest wide layout, where all thirteen rules share the form's height.
    Save("lobby_private_low", test::PictureSize{1066, 450});
}

TEST_P(LobbyPicturesTest, CompactFindTabAndLoading) {
    Busy();
    // The third picture size is the phone, so this test depends on the order of PictureSizes.
    const test::PictureSize phone = test::PictureSizes[2];
    Width = phone.W;
    Height = phone.H;
    Gui();
    // The two tabs share the width less 24 units. Half of that plus 40 falls inside the second
    // tab, and an x of 40, used further down, inside the first.
    ClickAt((UiSkin::Width() - 24) / 2 + 40, 80);
    ASSERT_TRUE(LobbyScreen->CompactFind());
    Save("lobby_find", phone);
    Lobby->ActiveMatchId = "m-1";
    Save("lobby_find_rejoin", phone);
    Lobby->ActiveMatchId.reset();
    ClickAt(40, 80);
    ASSERT_FALSE(LobbyScreen->CompactFind());
    Lobby->Maps.clear();
    // No operation runs behind this flag, so nothing but the test itself clears it.
    Lobby->Busy = true;
    Lobby->BusyLabel = LocMessage::Of("net.lobby.label.resume");
    Save("lobby_loading", phone);
    Save("lobby_loading", test::PictureSizes[0]);
    Lobby->Busy = false;
}

TEST_P(LobbyPicturesTest, Rooms) {
    Busy();
    EnterRoom(EightSeats(false, false), "QX7PL2MA");
    for (const test::PictureSize& size : test::PictureSizes) {
        Save("room", size);
    }
    // This room replaces the one entered before.
    EnterRoom(EightSeats(true, true));
    for (const test::PictureSize& size : test::PictureSizes) {
        Save("room_teams_auto", size);
    }
    // The same room with its first two seats, seen by a guest: the player keeps seat 0 while u-1
    // becomes the host. With four places, two are free.
    RoomView two = EightSeats(true, false);
    two.MaxPlayers = 4;
    two.Seats.resize(2);
    two.Seats[1].Ready = true;
    two.HostUserId = "u-1";
    // The seats were built for the old host, so their flags are worked out again to agree with
    // HostUserId.
    for (RoomSeatView& s : two.Seats) {
        s.IsHost = s.UserId == two.HostUserId;
    }
    EnterRoom(two, "QX7PL2MA");
    Lobby->Busy = true;
    Lobby->BusyLabel = LocMessage::Of("net.lobby.label.ready");
    for (const test::PictureSize& size : test::PictureSizes) {
        Save("room_guest_busy", size);
    }
    Lobby->Busy = false;
}

TEST_P(LobbyPicturesTest, SteadyFramesAllocateNothing) {
    Busy();
    // The first two frames may allocate while they place the focus and fit the texts. The third
    // repeats them with nothing changed, and it alone is counted. Allocations of other threads,
    // such as the server's, do not enter the count.
    const auto steady = [&](const char* what) {
        Gui();
        Gui();
        const std::uint64_t before = AllocationCounter::MainThreadAllocations();
        Gui();
        EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u) << what;
    };
    steady("the lobby");
    // The size changes before the next call, so that call's two uncounted frames take the cost of
    // the new layout.
    Width = 844;
    Height = 390;
    steady("the compact lobby");
    // Entered while the size is still the small one, so the compact room is measured first and the
    // wide one after it.
    EnterRoom(EightSeats(false, false), "QX7PL2MA");
    steady("the room");
    Width = 1280;
    Height = 720;
    steady("the wide room");
}

INSTANTIATE_TEST_SUITE_P(Languages, LobbyPicturesTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
