#pragma once

namespace tarvik {

class BuildInfo;

/// Puts the client's identity on every request to the game server as X-Tarvik-* headers.
namespace ClientIdentity {

/// Replaces the REST client's global headers with those of the record.
void Install(const BuildInfo& info);
/// Install(BuildInfo::Current()); run once at start-up, before the first scene loads.
void InstallOnLoad();

}  // namespace ClientIdentity
}  // namespace tarvik
