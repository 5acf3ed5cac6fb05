/*
 * Gives each localisation test a known starting point and puts the process-wide settings back
 * afterwards. Folders, preferences, launch arguments, language hooks and the loaded texts are
 * static state shared by all tests in the process, so set-up and tear-down both reset them. A
 * derived fixture that overrides either method must call the one here as well.
 */
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "client/ui/loc/language_settings.h"
#include "client/ui/loc/loc.h"
#include "client/ui/loc/loc_table.h"
#include "host/app/launch_options.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"
#include "support/host_fixture.h"

namespace tarvik::test {

/// Client tests that read localised texts: a private data folder, no switches, the device language unknown, and a
/// fresh language decision in every test.
class LocTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-loc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run that ended before its tear-down may have left under the same
        // test name.
        std::filesystem::remove_all(_data);
        Folders::Override(_data, _data / "cache");
        // Must follow the folder override, so that preferences are read again from the private
        // folder.
        Preferences::Reload();
        CommandLine::SetArgs({});
        LanguageSettings::SetSystemLanguageForTests(std::nullopt);
        SteamLanguageHook::SetProvider({});
        Loc::ResetForTests();
    }
    void TearDown() override {
        Loc::ResetForTests();
        LanguageSettings::SetSystemLanguageForTests(std::nullopt, true);
        SteamLanguageHook::SetProvider({});
        CommandLine::SetArgs({});
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        std::filesystem::remove_all(_data);
        HostTest::TearDown();
    }
    /// Tables made of key, text pairs.
    static void UsePairs(std::initializer_list<std::string_view> ko, std::initializer_list<std::string_view> en) {
        // Each list alternates key and text, as in "ui.a.keys.p_twice", "P twice". Korean comes
        // first and English second.
        std::vector<std::string_view> k(ko);
        std::vector<std::string_view> e(en);
        Loc::UseTables(LocTable::FromPairs(k), LocTable::FromPairs(e));
    }

private:
    std::filesystem::path _data;
};

}  // namespace tarvik::test
