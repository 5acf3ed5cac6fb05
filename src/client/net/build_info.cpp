/*
 * Describes the running build and derives the label shown for it. The shared instance is loaded on
 * first use in layers, later ones replacing earlier: the package version, the JSON resource if it
 * reads as an object, the platform found at run time, then the command-line switches. Values that
 * don't fit are replaced or ignored rather than reported, so loading goes on when the resource is
 * absent or is not an object.
 */
#include "client/net/build_info.h"

#include <charconv>

#include "client/net/json_view.h"
#include "client/net/white_space.h"
#include "client/ui/loc/loc.h"
#include "core/contracts/chat_vocabulary.h"
#include "core/json/json_writer.h"
#include "core/text/ascii_blank.h"
#include "host/app/launch_options.h"
#include "host/system/resources.h"

namespace tarvik {

namespace {

std::optional<BuildInfo>& Loaded() {
    static std::optional<BuildInfo> loaded;
    return loaded;
}

// Narrowed as the resource format has always been read: the low 32 bits.
std::int32_t Narrow(std::int64_t value) {
    // 4294967297 comes out as 1 rather than as a failure.
    return static_cast<std::int32_t>(value);
}

// Decimal text as a 32-bit number: white space around it and one sign allowed, nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = AsciiBlank::Trim(text);
    // std::from_chars takes a leading minus but no plus, so the plus is removed here; "+-5" would
    // then pass as -5 and is refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end is checked because parsing stops at the first character that doesn't fit: "12x"
    // would read as 12. A number beyond 32 bits sets the error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

BuildInfo& BuildInfo::Current() {
    if (!Loaded()) {
        Loaded() = Load();
    }
    // A reference to the shared instance, so changes made through it are seen by later callers.
    return *Loaded();
}

void BuildInfo::SetCurrent(BuildInfo info) {
    Loaded() = std::move(info);
}

BuildInfo BuildInfo::Load() {
    BuildInfo info;
    info.Version = std::string(PackageVersion);
    if (std::optional<std::string> text = Resources::ReadText(ResourceName)) {
        if (std::optional<BuildInfo> read = FromJson(*text)) {
            info = std::move(*read);
        }
    }
    // Set after the resource, whose platform it replaces, even with none on a plain desktop.
    info.Platform = PlatformName(tarvik::Platform::Kind());
    info.ApplyCommandLine(CommandLine::Args());
    return info;
}

std::optional<BuildInfo> BuildInfo::FromJson(std::string_view json) {
    JsonView root = JsonView::Parse(std::optional<std::string_view>(json));
    if (!root.IsObject()) {
        return std::nullopt;
    }
    BuildInfo info;
    info.Version = root["version"].Str(info.Version);
    info.BuildNumber = Narrow(root["buildNumber"].Long(0));
    std::optional<std::string> channel = root["channel"].Str(std::nullopt);
    // An absent or unknown channel falls back to stable, so a misspelt one can't get into the
    // field.
    info.Channel = ClientPlatforms::IsChannel(channel) ? *channel : std::string(ClientPlatforms::Stable);
    info.Protocol = Narrow(root["protocol"].Long(1));
    info.Platform = root["platform"].Str(std::nullopt);
    info.BuiltAt = root["builtAt"].Str("");
    info.Commit = ShortCommit(root["commit"].Str(""));
    return info;
}

std::string BuildInfo::ToJson() const {
    JsonWriter writer;
    writer.BeginObject()
        .Prop("version", Version)
        .Prop("buildNumber", static_cast<std::int64_t>(BuildNumber))
        .Prop("channel", Channel)
        .Prop("protocol", static_cast<std::int64_t>(Protocol))
        .Prop("platform", Platform.value_or(""))
        .Prop("builtAt", BuiltAt)
        .Prop("commit", ShortCommit(Commit))
        .EndObject();
    return writer.ToString();
}

void BuildInfo::ApplyCommandLine(std::span<const std::string> args) {
    constexpr std::string_view BuildSwitch = "-tarvik-build=";
    constexpr std::string_view ChannelSwitch = "-tarvik-channel=";
    for (const std::string& arg : args) {
        if (arg.starts_with(BuildSwitch)) {
            // A number that doesn't parse leaves the field alone; among several valid switches the
            // last wins.
            if (std::optional<std::int32_t> number = ParseInt32(std::string_view(arg).substr(BuildSwitch.size()))) {
                BuildNumber = *number;
                continue;
            }
        }
        if (arg.starts_with(ChannelSwitch)) {
            std::string_view rest = std::string_view(arg).substr(ChannelSwitch.size());
            if (ClientPlatforms::IsChannel(rest)) {
                Channel = std::string(rest);
            }
        }
    }
}

std::optional<std::string> BuildInfo::PlatformName(PlatformKind platform) {
    switch (platform) {
        case PlatformKind::Windows:
            return std::string(ClientPlatforms::Windows);
        case PlatformKind::Android:
            return std::string(ClientPlatforms::Android);
        case PlatformKind::Web:
            return std::string(ClientPlatforms::WebGl);
        case PlatformKind::Desktop:
            break;
    }
    return std::nullopt;
}

std::string BuildInfo::ShortCommit(std::string_view commit) {
    // Build tools may hand over any white space around the hash, not only ASCII blanks.
    std::string trimmed = WhiteSpace::Trim(commit);
    std::string text;
    // Only the first 12 characters are kept and checked: "ABCDEF1234567890" gives "abcdef123456",
    // while one other character among them empties the result.
    for (char c : std::string_view(trimmed).substr(0, 12)) {
        char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (!((lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f'))) {
            return "";
        }
        text += lower;
    }
    return text;
}

std::string BuildInfo::Label() const {
    // Only numbers from 1 up count as a numbered build; 0, the value read when the resource has
    // none, is labelled as a development build, by its commit when there is one.
    if (BuildNumber > 0) {
        return Loc::F("update.build.label", Version, BuildNumber);
    }
    if (!Commit.empty()) {
        return Loc::F("update.build.dev", Commit);
    }
    return Loc::T("update.build.dev_plain");
}

}  // namespace tarvik
