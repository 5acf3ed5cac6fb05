/*
 * Checks how Loc decides on a language and looks up texts in it. The decision goes through the
 * command line, the saved choice, Steam, the device language and a default, and takes the first
 * that yields a language. Tests put these inputs in place through CommandLine, Preferences and the
 * hooks before Loc is reset or first asked, since a later change to them needs a new decision.
 * Lookup tests replace the tables with UsePairs, Korean first and English second.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"

namespace tarvik {
namespace {

using LocLanguageTest = test::LocTest;

// An empty optional means for Steam that no provider is set and for System that the device names
// no language; a provider that answers with blanks is a case of its own.
struct DecideCase {
    std::vector<std::string> Args;
    std::string Saved;
    std::optional<std::string> Steam;
    std::optional<std::string> System;
    GameLanguage Expected;
    LanguageSource Source;
};

// The first -tarvik-lang decides alone: after =fr fails, the later ko is not tried and the saved
// en wins. A saved de is passed over for the store, but a device language of fr gives English, and
// with no device language at all the default is Korean.
TEST_F(LocLanguageTest, DecidesFromSwitchesSavedChoiceStoreAndDevice) {
    const std::vector<DecideCase> cases{
        {{"-tarvik-lang", "en"}, "ko", {}, {}, GameLanguage::En, LanguageSource::CommandLine},
        {{"-tarvik-lang=EN-us"}, "ko", {}, {}, GameLanguage::En, LanguageSource::CommandLine},
        {{"-tarvik-lang"}, "en", {}, {}, GameLanguage::En, LanguageSource::Saved},
        {{"-tarvik-lang=fr", "-tarvik-lang", "ko"}, "en", {}, {}, GameLanguage::En, LanguageSource::Saved},
        {{"-tarvik-lang-toast"}, "kr", {}, {}, GameLanguage::Ko, LanguageSource::Saved},
        {{}, "de", {" Koreana "}, {}, GameLanguage::Ko, LanguageSource::Steam},
        {{}, "", {"english"}, {"ko"}, GameLanguage::En, LanguageSource::Steam},
        {{}, "", {"  "}, {}, GameLanguage::Ko, LanguageSource::Default},
        {{}, "", {}, {"fr"}, GameLanguage::En, LanguageSource::System},
        {{}, "", {}, {"ko"}, GameLanguage::Ko, LanguageSource::System},
    };
    for (const DecideCase& c : cases) {
        CommandLine::SetArgs(c.Args);
        Preferences::SetString(LanguageSettings::PrefKey, c.Saved);
        LanguageSettings::SetSystemLanguageForTests(c.System);
        if (c.Steam) {
            SteamLanguageHook::SetProvider([steam = *c.Steam] { return steam; });
        } else {
            // Without this the provider of an earlier row would still answer.
            SteamLanguageHook::SetProvider({});
        }
        // The reset comes last so that the decision is made from this row's inputs and not carried
        // over from the row before.
        Loc::ResetForTests();
        EXPECT_EQ(Loc::Current(), c.Expected) << c.Saved;
        EXPECT_EQ(Loc::Source(), c.Source) << c.Saved;
    }
}

TEST_F(LocLanguageTest, AFailingStoreHookIsLoggedAndSkipped) {
    // An exception from the provider does not reach the caller: it costs a warning with its text,
    // and the decision goes on to the device language.
    SteamLanguageHook::SetProvider([]() -> std::string { throw std::runtime_error("offline"); });
    LanguageSettings::SetSystemLanguageForTests("en");
    EXPECT_EQ(Loc::Current(), GameLanguage::En);
    EXPECT_EQ(Loc::Source(), LanguageSource::System);
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Loc] Steam language unavailable: offline"));
    EXPECT_TRUE(LoggedLine(LogLevel::Info, "[Loc] language en (System)"));
}

// A null pointer leaves the variable unset, and an empty string sets it to nothing. The first
// variable with a value wins, LC_ALL before LC_MESSAGES before LANG: an empty LC_ALL lets
// ko_KR.UTF-8 through, while C in LC_ALL hides it. _x has no language part and gives none.
struct LocaleCase {
    const char* All;
    const char* Messages;
    const char* Lang;
    std::optional<std::string> Expected;
};

// The desktop reads the locale variables; a machine left in the default locale gets an English game, not the
// fallback for an unknown device language.
TEST_F(LocLanguageTest, TheDesktopLanguageComesFromTheLocaleAndTheDefaultLocaleIsEnglish) {
    const std::vector<LocaleCase> cases{
        {nullptr, nullptr, nullptr, "en"},   {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"}, {"POSIX", nullptr, "ko_KR.UTF-8", "en"},
        {"", nullptr, "ko_KR.UTF-8", "ko"},  {nullptr, "de_DE@euro", "ko_KR.UTF-8", "de"},
        {"C", nullptr, "ko_KR.UTF-8", "en"}, {nullptr, nullptr, "_x", std::nullopt},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The environment belongs to the whole process, so the old values are put back at the end.
    // They are copied because the text getenv points to may change with setenv.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    // With the override empty and true as second argument, the answers below follow the
    // environment variables.
    LanguageSettings::SetSystemLanguageForTests(std::nullopt, true);
    for (const LocaleCase& c : cases) {
        const char* values[] = {c.All, c.Messages, c.Lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(LanguageSettings::SystemLanguageSafe(), c.Expected) << (c.Lang != nullptr ? c.Lang : "(none)");
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    Loc::ResetForTests();
    EXPECT_EQ(Loc::Current(), GameLanguage::En) << "a first start with no locale set";
    EXPECT_EQ(Loc::Source(), LanguageSource::System);
    for (int i = 0; i < 3; ++i) {
        // A variable that was not set at the start has been unset above and stays so.
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        }
    }
}

// Blanks, case and a region after - or _ are ignored, and KR counts as Korean. -x has nothing
// before the dash, so it names no language.
TEST_F(LocLanguageTest, CodesParseLeniently) {
    EXPECT_EQ(LanguageCodes::TryParse("ko-KR"), GameLanguage::Ko);
    EXPECT_EQ(LanguageCodes::TryParse(" en_US "), GameLanguage::En);
    EXPECT_EQ(LanguageCodes::TryParse("KR"), GameLanguage::Ko);
    EXPECT_EQ(LanguageCodes::TryParse("-x"), std::nullopt);
    EXPECT_EQ(LanguageCodes::TryParse(""), std::nullopt);
    EXPECT_EQ(LanguageCodes::TryParse(std::nullopt), std::nullopt);
}

TEST_F(LocLanguageTest, LooksUpWithKoreanFallbackAndReportsEachMissingKeyOnce) {
    UsePairs({"both", "둘", "ko.only", "한국어만"}, {"both", "both"});
    Loc::SetLanguage(GameLanguage::En, false);
    EXPECT_EQ(Loc::T("both"), "both");
    // The Korean text stands in, yet the key is still noted as missing in English. A key in
    // neither table comes back as its own text.
    EXPECT_EQ(Loc::T("ko.only"), "한국어만");
    EXPECT_EQ(Loc::T("nowhere"), "nowhere");
    EXPECT_EQ(Loc::T("nowhere"), "nowhere");
    EXPECT_EQ(Loc::MissingKeys(), (std::set<std::string>{"en:ko.only", "en:nowhere"}));
    EXPECT_FALSE(Loc::Has("ko.only"));
    EXPECT_EQ(Loc::TIn(GameLanguage::Ko, "both"), "둘");
    Loc::SetLanguage(GameLanguage::Ko, false);
    // Changing the language starts a new list of missing keys.
    EXPECT_TRUE(Loc::MissingKeys().empty());
}

TEST_F(LocLanguageTest, MarkerModeShowsMissingKeysEvenWithAKoreanText) {
    CommandLine::SetArgs({"-tarvik-smoke", "-tarvik-lang", "en"});
    Loc::ResetForTests();
    UsePairs({"k", "한"}, {});
    // -tarvik-smoke switches the markers on, and a marker takes the place of the Korean fallback.
    EXPECT_TRUE(Loc::Markers());
    EXPECT_EQ(Loc::T("k"), "[!k]");
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Loc] missing key en:k"));
}

TEST_F(LocLanguageTest, FormatsAndPluralises) {
    UsePairs({"n.other", "{n}개 {0}"}, {"n.one", "{n} {0} left", "n.other", "{n} {0}s left", "p", "{0}+{1}={name}"});
    Loc::SetLanguage(GameLanguage::En, false);
    // The count fills {n}, and the further arguments start at {0}. For 1 the key n.one is read,
    // for 0 n.other with its added s; Korean reads n.other for 1 as well.
    EXPECT_EQ(Loc::Plural("n", 1, "shell"), "1 shell left");
    EXPECT_EQ(Loc::Plural("n", 0, "shell"), "0 shells left");
    EXPECT_EQ(Loc::F("p", 1, 2), "1+2={name}");
    EXPECT_EQ(Loc::FNamed("p", {{"name", LocArg(3)}}), "{0}+{1}=3");
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_EQ(Loc::Plural("n", 1, "탄"), "1개 탄");
}

TEST_F(LocLanguageTest, SettingTheCurrentLanguageSavesWithoutAChange) {
    UsePairs({}, {});
    int raised = 0;
    Subscription sub = Loc::Changed().Subscribe([&](GameLanguage) { ++raised; });
    const int version = Loc::Version();
    // Choosing the language already in use still counts as a choice: it is saved and the toast is
    // marked as seen, but listeners hear nothing and the version stands still.
    Loc::SetLanguage(Loc::Current(), true);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(Loc::Version(), version);
    EXPECT_EQ(Loc::Source(), LanguageSource::Saved);
    EXPECT_EQ(Preferences::GetString(LanguageSettings::PrefKey), "ko");
    EXPECT_EQ(Preferences::GetInt(LanguageSettings::ToastSeenKey), 1);
    Loc::SetLanguage(GameLanguage::En, false);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Loc::Version(), version + 1);
}

TEST_F(LocLanguageTest, RedetectKeepsAChosenLanguage) {
    LanguageSettings::SetSystemLanguageForTests("ko");
    EXPECT_EQ(Loc::Current(), GameLanguage::Ko);
    LanguageSettings::SetSystemLanguageForTests("en");
    Loc::Redetect();
    EXPECT_EQ(Loc::Current(), GameLanguage::En);
    EXPECT_EQ(Loc::Source(), LanguageSource::System);
    // The saved choice ranks above the device language, still en here, when Redetect decides
    // again.
    Loc::SetLanguage(GameLanguage::Ko, true);
    Loc::Redetect();
    EXPECT_EQ(Loc::Current(), GameLanguage::Ko);
}

TEST_F(LocLanguageTest, ToastIsPendingOnlyOnAFirstRunWithoutSwitches) {
    EXPECT_TRUE(LanguageSettings::ToastPending());
    CommandLine::SetArgs({"-tarvik-lang", "ko"});
    EXPECT_FALSE(LanguageSettings::ToastPending());
    CommandLine::SetArgs({"-tarvik-smoke"});
    EXPECT_FALSE(LanguageSettings::ToastPending());
    CommandLine::SetArgs({});
    // The switches are cleared first, so the seen mark alone keeps the toast away; the toast
    // switch then overrides the mark.
    LanguageSettings::MarkToastSeen();
    EXPECT_FALSE(LanguageSettings::ToastPending());
    CommandLine::SetArgs({"-tarvik-lang-toast"});
    EXPECT_TRUE(LanguageSettings::ToastPending());
}

}  // namespace
}  // namespace tarvik
